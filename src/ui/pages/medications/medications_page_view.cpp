#include "ui/pages/medications/medications_page_view.h"

#include "core/state/app_state.h"
#include "ui/kit/column_layout.h"
#include "ui/kit/full_window_form.h"
#include "ui/kit/section_label.h"
#include "ui/kit/watch_state.h"
#include "ui/openers/openers.h"
#include "ui/pages/medications/medications_page_parts.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

MedicationsPage* MedicationsPage::open(const ViewContext& context, Openers& openers, QWidget* over) {
  auto* form = new FullWindowForm(over, *context.theme, QStringLiteral("Medications"));
  form->hideFooter();
  auto* page = new MedicationsPage(context, openers, form);
  form->setBody(page);
  page->refreshIfDirty();
  return page;
}

MedicationsPage::MedicationsPage(const ViewContext& context, Openers& openers, FullWindowForm* form)
    : _context(context), _openers(openers), _form(form) {
  setObjectName(QStringLiteral("medicationsPage"));
  const Theme& t = *_context.theme;
  _addIcon = _form->addHeaderButton(QStringLiteral("add"), QStringLiteral("Add a medication"), QStringLiteral("addMed"));
  _addText = _form->addHeaderTextButton(QStringLiteral("add"), QStringLiteral("Add a medication"), QStringLiteral("addMedText"));
  for (QPushButton* add : {_addIcon, _addText})
    connect(add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 4, 16, 20);
  column->setSpacing(0);

  _empty = new QWidget(this);
  auto* empty = columnOf(_empty, 8);
  empty->addStretch(1);
  empty->addWidget(new EmptyHint(t, QStringLiteral("medication"), QStringLiteral("No medications yet"),
                                 QStringLiteral("Any schedule: every day, certain days, every few hours, as needed…"), _empty),
                   0, Qt::AlignHCenter);
  auto* first = new QPushButton(QStringLiteral("Add a medication"), _empty);
  first->setObjectName(QStringLiteral("addFirstMed"));
  first->setIcon(materialIcon(QStringLiteral("add"), qcolor(t.colors.onPrimary), 18));
  connect(first, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
  empty->addWidget(first, 0, Qt::AlignHCenter);
  empty->addStretch(2);
  column->addWidget(_empty, 1);

  _list = new QWidget(this);
  auto* list = columnOf(_list, 0);
  auto* cards = new QWidget(_list);
  _cards = std::make_unique<KeyedChildren>(columnOf(cards, 10));
  list->addWidget(cards);
  _recentLabel = new SectionLabel(t, QStringLiteral("Recent doses"), nullptr, std::nullopt, _list);
  list->addWidget(_recentLabel);
  auto* recentCard = new QFrame(_list);
  recentCard->setProperty("card", true);
  recentCard->setObjectName(QStringLiteral("recentDoses"));
  auto* recent = new QVBoxLayout(recentCard);
  recent->setContentsMargins(14, 6, 14, 6);
  recent->setSpacing(0);
  _recentBox = recentCard;
  _recent = std::make_unique<KeyedChildren>(recent);
  list->addWidget(recentCard);
  list->addStretch(1);
  column->addWidget(_list, 1);
  watchAppState(this, *_context.state);
}

int MedicationsPage::windowWidth() const { return _form->parentWidget()->width(); }

void MedicationsPage::openEditor(const std::optional<QString>& group) {
  _openers.openMedicationEditor(_form->parentWidget(), group);
}

void MedicationsPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  if (_drawn && (windowWidth() < 480) != _snapshot.iconAdd) markDirty();
}

void MedicationsPage::refresh() {
  if (_form->isClosed()) return;
  const Theme& t = *_context.theme;
  MedicationsPageSnapshot s = medicationsPageSnapshot(*_context.state, windowWidth());
  _addIcon->setVisible(s.iconAdd);
  _addText->setVisible(!s.iconAdd);
  _empty->setVisible(s.empty);
  _list->setVisible(!s.empty);

  _cards->begin();
  for (const MedCardSnapshot& card : s.cards) {
    auto* view = _cards->keep<MedCard>(QStringLiteral("med.") + card.group, [&] {
      return new MedCard(t, [this, group = card.group] { openEditor(group); }, this);
    });
    view->setCard(card);
  }
  _cards->end();

  _recent->begin();
  for (qsizetype i = 0; i < s.recent.size(); ++i)
    _recent->keep<RecentDoseLine>(QStringLiteral("recent.%1").arg(i), [&] { return new RecentDoseLine(t, _recentBox); })
        ->setDose(s.recent[i]);
  _recent->end();
  _recentLabel->setVisible(!s.recent.isEmpty());
  _recentBox->setVisible(!s.recent.isEmpty());
  _snapshot = std::move(s);
  _drawn = true;
}

}  // namespace mp
