#include "ui/widget/inline_event_editor_view.h"

#include "core/async/spawn.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {

QLabel* inlineEventIcon(const QString& name, const QColor& color) {
  auto* icon = new QLabel;
  icon->setPixmap(materialIcon(name, color, 15).pixmap(15, 15));
  return icon;
}

}  // namespace

InlineEventEditor::InlineEventEditor(const ViewContext& ctx, const CalendarEventPtr& event,
                                     InlineEditorActions actions, QWidget* parent)
    : InlineEditFrame(ctx, std::move(actions), parent), _id(event->id), _opened(*event),
      _edits(EventEdits::of(*event)) {
  setObjectName(QStringLiteral("inlineEventEditor"));
  const Theme& t = *ctx.theme;
  _snapshot = inlineEventSnapshot(_opened, _edits, now(), ctx.state->settings());

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(6);
  _title = field(QStringLiteral("inlineEventTitle"), QStringLiteral("Event"), 13.5, 500);
  _title->setText(_edits.title);
  _title->selectAll();
  connect(_title, &QLineEdit::textChanged, this, [this](const QString& text) { _edits.title = text; });
  connect(_title, &QLineEdit::returnPressed, this, [this] { save(); });
  titleRow->addWidget(inlineEventIcon(QStringLiteral("event"), qcolor(t.colors.primary)));
  titleRow->addWidget(_title, 1);
  titleRow->addWidget(saveButton(QStringLiteral("Save (Enter)")));
  column()->addLayout(titleRow);

  _chips = new InlineChipRow(t, [this](const QString& key) { chipTapped(key); });
  _chips->tabAfter(_title);
  column()->addWidget(_chips);

  auto* placeRow = new QHBoxLayout;
  placeRow->setSpacing(6);
  _where = field(QStringLiteral("inlineEventPlace"), QStringLiteral("Where (optional)"), 12.5, 400);
  _where->setText(_edits.where);
  connect(_where, &QLineEdit::textChanged, this, [this](const QString& text) { _edits.where = text; });
  connect(_where, &QLineEdit::returnPressed, this, [this] { save(); });
  placeRow->addWidget(inlineEventIcon(QStringLiteral("place"), qcolor(t.colors.muted)));
  placeRow->addWidget(_where, 1);
  column()->addLayout(placeRow);

  _repeats = new QLabel(_snapshot.repeatsLine);
  _repeats->setObjectName(QStringLiteral("inlineRepeats"));
  _repeats->setFont(themeFont(t, 11, 400));
  _repeats->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(t.colors.muted)));
  _repeats->setVisible(!_snapshot.repeatsLine.isEmpty());
  column()->addWidget(_repeats);

  QPushButton* remove = smallButton(QStringLiteral("inlineDelete"), _snapshot.deleteLabel, QStringLiteral("delete"),
                                    kInlineDeleteColor);
  connect(remove, &QPushButton::clicked, this, [this] { leaveBy(_actions.remove); });
  column()->addWidget(actionRow({remove}));

  focusFirst(_title);
  redraw();
}

CalendarEventPtr InlineEventEditor::stored() const {
  for (const CalendarEventPtr& e : _ctx.state->events())
    if (e->id == _id) return e;
  return nullptr;
}

void InlineEventEditor::redraw() {
  _snapshot = inlineEventSnapshot(_opened, _edits, now(), _ctx.state->settings());
  _chips->setChips(_snapshot.chips);
}

void InlineEventEditor::chipTapped(const QString& key) {
  if (closed()) return;
  if (key == QLatin1String("chipToday"))
    _edits.setDay(0, now());
  else if (key == QLatin1String("chipTomorrow"))
    _edits.setDay(1, now());
  else if (key == QLatin1String("chipAllDay"))
    _edits.setAllDay();
  else if (key == QLatin1String("chipDate"))
    spawn(pickDay(_edits.start.date(),
                  [this](const QDate& day) {
                    _edits.setDate(day);
                    redraw();
                  }),
          QStringLiteral("inline event date"));
  else if (key == QLatin1String("inlineTime"))
    spawn(pickClock(_edits.pickerTime(),
                    [this](const QTime& time) {
                      _edits.setTime(time);
                      redraw();
                    }),
          QStringLiteral("inline event time"));
  redraw();
}

void InlineEventEditor::save() {
  if (!closeOnce()) return;
  // Over what is stored now; an event removed meanwhile stays removed.
  if (const CalendarEventPtr current = stored(); current && !current->deleted) {
    if (std::optional<CalendarEvent> saved = savedEvent(*current, _edits))
      _ctx.state->upsertEvent(std::make_shared<CalendarEvent>(std::move(*saved)));
  }
  if (_actions.close) _actions.close();
}

}  // namespace mp
