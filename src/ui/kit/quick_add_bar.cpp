/*
 * Takes a line of free text, shows what was understood as a row of pills and turns it into a
 * reminder. Each edit parses the text for the preview and rebuilds the pills. Enter or the plus
 * parses it again and saves the result to the app state, while the more action hands an unsaved
 * reminder to its callback. Both paths then empty the field and the preview.
 */
#include "ui/kit/quick_add_bar.h"

#include "core/state/app_state.h"
#include "ui/kit/state_reads.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAction>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace mp {

namespace {

// A capsule with an icon and semi-bold text in one colour, on that colour at 14 %.
class PreviewPill : public QWidget {
 public:
  PreviewPill(const Theme& t, const QuickAddPill& pill)
      : _pill(pill), _color(pill.color.value_or(t.colors.primary)) {
    setObjectName(pill.key);
    setFont(themeFont(t, 11.5, 600));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QString text() const { return _pill.text; }
  Argb color() const { return _color; }

  QSize sizeHint() const override {
    const QFontMetricsF fm(font());
    // Left padding 8, icon 12, gap 4 and right padding 8 add 32 to the text: an advance of 40.3
    // gives 73. Painting uses the same numbers, so change both together.
    return {static_cast<int>(std::ceil(8 + 12 + 4 + fm.horizontalAdvance(_pill.text) + 8)),
            static_cast<int>(std::ceil(std::max(12.0, fm.height()) + 6))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(withOpacity(_color, 0.14)));
    const QRectF box(rect());
    // Half the height gives a full capsule, and the cap of 20 matters only above a height of 40.
    p.drawRoundedRect(box, std::min(20.0, box.height() / 2), std::min(20.0, box.height() / 2));
    drawMaterialIcon(p, QRectF(8, (box.height() - 12) / 2, 12, 12), _pill.icon, qcolor(_color));
    p.setPen(qcolor(_color));
    p.drawText(box.adjusted(8 + 12 + 4, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, _pill.text);
  }

 private:
  QuickAddPill _pill;
  Argb _color;
};

}  // namespace

QuickAddBar::QuickAddBar(const ViewContext& ctx, QuickAddOptions options, QWidget* parent)
    : QWidget(parent), _ctx(ctx), _options(std::move(options)) {
  const Theme& t = *_ctx.theme;
  const bool compact = _options.compact;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  _field = new QLineEdit;
  _field->setObjectName(QStringLiteral("quickAddField"));
  _field->setPlaceholderText(compact ? QStringLiteral("Add… e.g. \"gym 6pm\"")
                                     : QStringLiteral("Add a reminder…  try \"Pay rent friday 9am !!\""));
  _field->setFont(themeFont(t, compact ? 13 : 14, 400));
  const int plus = compact ? 18 : 22;
  _field->setAccessibleName(QStringLiteral("Add a reminder"));
  QAction* addAction =
      _field->addAction(materialIcon(QStringLiteral("add"), qcolor(t.colors.primary), plus), QLineEdit::LeadingPosition);
  // The plus adds what is typed, as Enter does.
  addAction->setToolTip(QStringLiteral("Add"));
  connect(addAction, &QAction::triggered, this, &QuickAddBar::submit);
  _field->setStyleSheet(QStringLiteral("QLineEdit { padding: %1px 8px; }").arg(compact ? 8 : 12));
  // Without a callback the action is not added at all, so the field shows no button that does
  // nothing.
  if (_options.onMore) {
    QAction* moreAction =
        _field->addAction(materialIcon(QStringLiteral("tune"), qcolor(t.colors.muted), 18), QLineEdit::TrailingPosition);
    moreAction->setObjectName(QStringLiteral("quickAddMore"));
    moreAction->setToolTip(QStringLiteral("More options"));
    connect(moreAction, &QAction::triggered, this, &QuickAddBar::more);
  }
  connect(_field, &QLineEdit::textChanged, this, &QuickAddBar::textChanged);
  connect(_field, &QLineEdit::returnPressed, this, &QuickAddBar::submit);
  column->addWidget(_field);
  _previewRow = new QWidget;
  _previewRow->setObjectName(QStringLiteral("quickAddPreview"));
  _previewLayout = new QHBoxLayout(_previewRow);
  _previewLayout->setContentsMargins(4, 0, 0, 0);
  _previewLayout->setSpacing(6);
  // This stretch pushes the pills to the left and has to stay the last item, as the rebuilding of
  // the row counts on it.
  _previewLayout->addStretch(1);
  column->addWidget(_previewRow);
  _previewRow->hide();
}

void QuickAddBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show may take the focus, so coming back to the page does not pull it from
  // another widget.
  if (_focusedOnce) return;
  _focusedOnce = true;
  if (_options.autofocus) _field->setFocus(Qt::OtherFocusReason);
}

void QuickAddBar::textChanged(const QString& text) {
  _preview = quickAddPreview(text);
  showPills();
  if (_options.onChanged) _options.onChanged(text);
}

void QuickAddBar::showPills() {
  _pills = quickAddPills(_preview, reads::settings(*_ctx.state));
  // Removes everything but the stretch. Taking an item from the layout does not delete its widget,
  // so both are deleted here.
  while (_previewLayout->count() > 1) {
    QLayoutItem* item = _previewLayout->takeAt(0);
    delete item->widget();
    delete item;
  }
  // Inserting at index i keeps the order and leaves the stretch at the end: three pills take 0 to
  // 2 and the stretch moves to 3.
  for (qsizetype i = 0; i < _pills.size(); ++i)
    _previewLayout->insertWidget(static_cast<int>(i), new PreviewPill(*_ctx.theme, _pills[i]));
  _previewRow->setVisible(!_pills.isEmpty());
}

void QuickAddBar::submit() {
  const QString text = _field->text();
  // Text of spaces alone adds nothing and stays in the field.
  if (text.trimmed().isEmpty()) return;
  auto reminder = std::make_shared<Reminder>(quickParse(text));
  // The state is updated before the callback runs, and the field is cleared only after it, so the
  // callback still finds the typed text there.
  _ctx.state->upsertReminder(reminder);
  if (_options.onAdded) _options.onAdded(*reminder);
  // Clearing emits textChanged, so `onChanged` also hears of the empty text.
  _field->clear();
  _preview.reset();
  showPills();
  // Keeps the cursor in the field so that several reminders can be typed in a row, also after a
  // click on the plus.
  _field->setFocus(Qt::OtherFocusReason);
}

void QuickAddBar::more() {
  const QString text = _field->text();
  // Parsed before the field is cleared; blank text gives a default reminder, so the action works
  // on an empty field too.
  const Reminder reminder = text.trimmed().isEmpty() ? Reminder{} : quickParse(text);
  _field->clear();
  _preview.reset();
  showPills();
  // Runs last, when the bar is already empty, and nothing has been saved to the state here.
  if (_options.onMore) _options.onMore(reminder);
}

}  // namespace mp
