/*
 * Fills a full-window form with either an empty hint or a lazily built list of medicine cards
 * followed by the recent doses. Each refresh takes a new snapshot of the state, switches between
 * hint and list, and hands the list one key per row. The list then calls back with an index to
 * make or update a row, and those callbacks read the snapshot just stored. Adding and tapping a
 * card both lead to the medication editor, opened over the same window that the form covers.
 */
#include "ui/pages/medications/medications_page_view.h"

#include "core/state/app_state.h"
#include "ui/kit/column_layout.h"
#include "ui/kit/full_window_form.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/section_label.h"
#include "ui/kit/watch_state.h"
#include "ui/openers/openers.h"
#include "ui/pages/medications/medications_page_parts.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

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
  // With a stretch of 1 above and 2 below, the hint and its button sit a third of the way down the
  // spare height.
  empty->addStretch(2);
  column->addWidget(_empty, 1);

  _rows = new LazyRows([this](int index) { return makeRow(index); },
                       [this](QWidget* row, int index) { updateRow(row, index); }, this);
  _rows->setObjectName(QStringLiteral("medicationsList"));
  _rows->setSpacing(10);
  column->addWidget(_rows, 1);
  watchAppState(this, *_context.state);
}

// Measures the widget the form lies over, not the page itself, so the width that picks the add
// button is the one the snapshot was made with.
int MedicationsPage::windowWidth() const { return _form->parentWidget()->width(); }

void MedicationsPage::openEditor(const std::optional<QString>& group) {
  _openers.openMedicationEditor(_form->parentWidget(), group);
}

void MedicationsPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  // Only crossing the 480 limit needs a redraw: going from 500 to 470 flips the comparison, 470 to
  // 460 does not. Until the first refresh the snapshot holds defaults, hence the check of
  // `_drawn`.
  if (_drawn && (windowWidth() < 480) != _snapshot.iconAdd) markDirty();
}

namespace {
const QString kCardKey = QStringLiteral("med.");
const QString kRecentLabelKey = QStringLiteral("recentDoses.label");
const QString kRecentKey = QStringLiteral("recentDoses");
}  // namespace

QWidget* MedicationsPage::makeRow(int index) {
  const Theme& t = *_context.theme;
  const QString& key = _rows->keys()[index];
  QWidget* row = nullptr;
  if (key == kRecentLabelKey)
    row = new SectionLabel(t, QStringLiteral("Recent doses"));
  else if (key == kRecentKey)
    row = new RecentDosesCard(t);
  else
    row = new MedCard(t, [this, group = key.mid(kCardKey.size())] { openEditor(group); });
  updateRow(row, index);
  return row;
}

// Card keys come first in the list, so a card's row index is also its index in `_snapshot.cards`.
// The label row matches neither cast and stays as made.
void MedicationsPage::updateRow(QWidget* row, int index) {
  if (auto* card = qobject_cast<MedCard*>(row))
    card->setCard(medCardText(_snapshot.cards[index], _context.state->settings()));
  else if (auto* recent = qobject_cast<RecentDosesCard*>(row))
    recent->setDoses(_snapshot.recent);
}

void MedicationsPage::refresh() {
  if (_form->isClosed()) return;
  // Must be replaced before setKeys, since the row callbacks index into `_snapshot` by the new
  // keys' positions.
  _snapshot = medicationsPageSnapshot(*_context.state, windowWidth());
  const MedicationsPageSnapshot& s = _snapshot;
  _addIcon->setVisible(s.iconAdd);
  _addText->setVisible(!s.iconAdd);
  _empty->setVisible(s.empty);
  _rows->setVisible(!s.empty);

  QStringList keys;
  keys.reserve(s.cards.size() + 2);
  for (const MedGroupSnapshot& card : s.cards) keys.append(kCardKey + card.group);
  // The label and the recent card come as a pair, and only after all the cards, which keeps the
  // card indexes aligned.
  if (!s.recent.isEmpty()) keys << kRecentLabelKey << kRecentKey;
  _rows->setKeys(std::move(keys));
  _drawn = true;
}

}  // namespace mp
