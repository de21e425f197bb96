/*
 * Draws today's doses as rows of widgets and passes presses back to the app state. Each refresh of
 * the section takes a new snapshot, rebuilds the heading if its text or colour changed, and then
 * lays out rows by key, up to a row budget, with a blank spacer standing for the rest. A row
 * compares the new values with those it last showed and creates its answer widgets and buttons on
 * first need. A press looks the reminder up again and acts only if it still matches the row.
 */
#include "ui/pages/medications/medications_section_view.h"

#include "core/state/app_state.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/section_label.h"
#include "ui/kit/state_reads.h"
#include "ui/kit/watch_state.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QVBoxLayout>

namespace mp {

// Qt delivers the second press of a double click as this event, and the default handling would
// treat it as another press. Swallowing it leaves the button up, so the release that follows emits
// no click.
void SinglePressButton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

namespace {

// Rows share their icons: each colour and size is drawn once with the icon
// font, not once per row.
QPixmap iconPixmap(const QString& name, Argb color, double size) {
  // The size is rounded before it enters the key, so 20 and 20.4 share one pixmap. The pixel ratio
  // is in the key as well, because a pixmap drawn for one ratio would look wrong at another.
  const int px = qRound(size);
  const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  const QString key = QStringLiteral("mp.dose/%1/%2/%3/%4").arg(name).arg(color).arg(px).arg(dpr);
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    pixmap = materialIcon(name, qcolor(color), px).pixmap(px, px);
    QPixmapCache::insert(key, pixmap);
  }
  return pixmap;
}

// Buttons take their size from the style sheet, so the text size goes there too.
QString buttonSheet(double textSize) { return QStringLiteral("QPushButton { %1 }").arg(cssFontSize(textSize + 0.5)); }

// The answer's and the wait's colour, and their size: the rows' other text, not the title's.
QString labelSheet(Argb color, double textSize) {
  return QStringLiteral("color: %1; %2").arg(cssColor(color), cssFontSize(textSize));
}

}  // namespace

// Creates only what every row has. The icon takes layout index 0 and the texts index 1, which is
// why made() starts counting at 2. The row has no content until setRow is called.
DoseRow::DoseRow(const ViewContext& context, std::function<void(const QString&)> onTap, QWidget* parent)
    : QWidget(parent), _context(context), _onTap(std::move(onTap)) {
  const Theme& t = *_context.theme;
  setCursor(Qt::PointingHandCursor);
  _layout = new QHBoxLayout(this);
  _layout->setContentsMargins(0, 6, 0, 6);
  _layout->setSpacing(10);
  _icon = new QLabel(this);
  _icon->setObjectName(QStringLiteral("dose.icon"));
  _layout->addWidget(_icon, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(1);
  _title = new ElidedLabel(QString(), this);
  _title->setObjectName(QStringLiteral("dose.title"));
  _title->setColor(qcolor(t.colors.text));
  _detail = new ElidedLabel(QString(), this);
  _detail->setObjectName(QStringLiteral("dose.detail"));
  texts->addWidget(_title);
  texts->addWidget(_detail);
  _layout->addLayout(texts, 1);
}

// The answer's and the buttons' widgets are made when a row first shows them:
// most rows show two of the six, and a row is built per dose in sight.
template <class W, class Make>
W* DoseRow::made(W*& slot, bool needed, Make make) {
  if (!slot && needed) {
    // `slot` refers to the member itself, so once it is assigned, ends() contains the new widget
    // and the loop can stop at it. With the answer icon and the answer already made, a new "Take
    // now" button goes to index 4.
    slot = make();
    // In the row's order: after the texts, each where it stands among those made.
    int at = 2;
    for (QWidget* w : ends()) {
      if (w == slot) break;
      if (w) ++at;
    }
    _layout->insertWidget(at, slot, 0, Qt::AlignVCenter);
  }
  return slot;
}

// This order is the order on screen: made() counts the widgets before a new one here, so a new
// kind of end widget must be added at its visual place.
std::array<QWidget*, 6> DoseRow::ends() const {
  return {_answerIcon, _answer, _wait, _skip, _taken, _takeNow};
}

QLabel* DoseRow::makeLabel(const char* name) {
  auto* label = new QLabel(this);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QPushButton* DoseRow::makeButton(const char* text, const char* kind, bool take) {
  auto* button = new SinglePressButton(QString::fromLatin1(text), this);
  button->setProperty("kind", QString::fromLatin1(kind));
  // The click carries only take or skip. The reminder is read from `_row` at that moment, so a
  // reused row needs no new connection.
  connect(button, &QPushButton::clicked, this, [this, take] { answer(take); });
  return button;
}

void DoseRow::setRow(const DoseRowSnapshot& s) {
  // `_built` is checked first because a fresh row holds default values, and a snapshot equal to
  // them would otherwise never be drawn.
  if (_built && s == _row) return;
  const Theme& t = *_context.theme;
  // Fonts and the icon are set again only when their inputs differ from `_row`, which still holds
  // the previous values until the end of this method.
  const bool sized = !_built || s.titleSize != _row.titleSize || s.textSize != _row.textSize;
  if (sized) {
    _title->setFont(themeFont(t, s.titleSize, 700));
    _detail->setFont(themeFont(t, s.textSize, 400));
  }
  if (!_built || s.iconColor != _row.iconColor || s.iconSize != _row.iconSize)
    _icon->setPixmap(iconPixmap(QStringLiteral("medication"), s.iconColor, s.iconSize));
  _title->setText(s.title);
  _detail->setText(s.detail);
  _detail->setColor(qcolor(s.detailWarning ? kDoseWarningColor : t.colors.muted));
  _detail->setVisible(!s.detail.isEmpty());

  const bool taken = s.state == DoseState::taken;
  // Called even when the state is not taken: made() then returns an icon from an earlier state so
  // that it can be hidden, or null if there never was one.
  if (QLabel* icon = made(_answerIcon, taken, [this] { return makeLabel(""); })) {
    if (taken) icon->setPixmap(iconPixmap(QStringLiteral("check"), kDoseDoneColor, s.textSize * 1.3));
    icon->setVisible(taken);
  }
  if (QLabel* answer = made(_answer, !s.answer.isEmpty(), [this] { return makeLabel("dose.answer"); })) {
    setPlainText(answer, s.answer);
    answer->setStyleSheet(labelSheet(taken ? kDoseDoneColor : t.colors.muted, s.textSize));
    answer->setVisible(!s.answer.isEmpty());
  }
  if (QLabel* wait = made(_wait, !s.wait.isEmpty(), [this] { return makeLabel("dose.wait"); })) {
    setPlainText(wait, s.wait);
    wait->setStyleSheet(labelSheet(kDoseWarningColor, s.textSize));
    wait->setVisible(!s.wait.isEmpty());
  }

  struct Button {
    // A reference to the member pointer, so that made() stores the new button in the row and not
    // in this temporary table.
    QPushButton*& slot;
    const char* text;
    const char* kind;
    bool take;
    const char* key;
    bool shown;
  };
  const Button buttons[] = {
      {_skip, "Skip", "text", false, "skipdose-", s.skipAndTaken},
      {_taken, "Taken", "tonal", true, "taken-", s.skipAndTaken},
      {_takeNow, "Take now", "tonal", true, "take-", s.takeNow},
  };
  const QString sheet = buttonSheet(s.textSize);
  for (const Button& b : buttons) {
    QPushButton* button = made(b.slot, b.shown, [&] { return makeButton(b.text, b.kind, b.take); });
    if (!button) continue;
    // Setting a style sheet makes Qt restyle the widget, so an unchanged sheet is not set again.
    if (button->styleSheet() != sheet) button->setStyleSheet(sheet);
    // The name carries the reminder's id and is renewed here in case the row now shows another
    // reminder.
    button->setObjectName(QLatin1String(b.key) + s.target.id);
    button->setVisible(b.shown);
  }
  // Stored last, since the comparisons above need the previous values. From here on a press acts
  // on the new target.
  _row = s;
  _built = true;
}

void DoseRow::answer(bool take) {
  AppState& state = *_context.state;
  // Fetched at the time of the press, not kept from the last redraw; a reminder no longer found
  // fails the check below.
  const ReminderPtr live = reads::reminderById(state, _row.target.id);
  if (!stillAsShown(_row.target, live.get())) return;
  if (take) {
    state.takeDose(live);
  } else {
    state.skipDose(live);
  }
}

void DoseRow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // The release must end inside the row, so dragging off it before letting go cancels the tap.
  if (rect().contains(event->position().toPoint()) && _onTap) _onTap(_row.group);
  event->accept();
}

// Sets up an empty, hidden box. The heading is left null until the first refresh, and setRowBudget
// uses that to tell whether there is a snapshot to draw from.
MedicationsSection::MedicationsSection(const ViewContext& context, MedicationsSectionHooks hooks, bool compact,
                                       double fontScale, QWidget* parent)
    : ReactiveView(parent), _context(context), _hooks(std::move(hooks)), _compact(compact), _fontScale(fontScale) {
  setObjectName(QStringLiteral("medicationsSection"));
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  if (_compact) {
    _box = new QWidget(this);
  } else {
    auto* card = new QFrame(this);
    card->setProperty("card", true);
    _box = card;
  }
  _box->setObjectName(QStringLiteral("medicationsSection.rows"));
  auto* rows = new QVBoxLayout(_box);
  rows->setContentsMargins(_compact ? QMargins(0, 0, 0, 0) : QMargins(14, 6, 14, 6));
  rows->setSpacing(0);
  _rows = std::make_unique<KeyedChildren>(rows);
  _pending = new QWidget(_box);
  _pending->hide();
  rows->addWidget(_pending);
  _column->addWidget(_box);
  _box->hide();
  watchAppState(this, *_context.state);
}

MedicationsSection::~MedicationsSection() = default;

void MedicationsSection::refresh() {
  const Theme& t = *_context.theme;
  MedicationsSectionSnapshot s = medicationsSectionSnapshot(*_context.state, _compact, _fontScale);
  const bool was = _snapshot.present;
  // The comparison needs the old snapshot, so it has to run before `_snapshot` is replaced below.
  // A change of title or colour replaces the whole heading together with its "All" button.
  if (!_label || s.title != _snapshot.title || s.titleColor != _snapshot.titleColor) {
    delete _label;
    auto* all = new QPushButton(QStringLiteral("All"));
    all->setObjectName(QStringLiteral("allMeds"));
    all->setProperty("kind", QStringLiteral("text"));
    all->setFont(themeFont(t, 12.5 * _fontScale, 600));
    connect(all, &QPushButton::clicked, this, [this] {
      if (_hooks.openPage) _hooks.openPage();
    });
    _label = new SectionLabel(t, s.title, all, s.titleColor, this);
    _label->setObjectName(QStringLiteral("medicationsSection.label"));
    // Index 0 puts the new heading back above the box.
    _column->insertWidget(0, _label);
  }
  _label->setVisible(s.present);
  _box->setVisible(s.present);
  _snapshot = std::move(s);
  applyRows();
  // Emitted last, so a listener that reads the snapshot or the row count gets the new ones. The
  // starting value is false, so a first refresh without medications emits nothing.
  if (was != _snapshot.present) emit presentChanged(_snapshot.present);
}

// Each row that should stay has to be passed to keep() between begin() and end(), in display
// order. It reads only `_snapshot` and `_budget`, so it can run again without asking the state.
void MedicationsSection::applyRows() {
  const Theme& t = *_context.theme;
  const MedicationsSectionSnapshot& s = _snapshot;
  _rows->begin();
  // A negative budget means no limit. A budget of 20 with 50 doses builds 20 and leaves 30
  // waiting; a budget above the number of rows builds them all.
  const qsizetype built = _budget < 0 ? s.rows.size() : std::min(_budget, s.rows.size());
  for (qsizetype i = 0; i < built; ++i) {
    const DoseRowSnapshot& row = s.rows[i];
    auto* view = _rows->keep<DoseRow>(row.key, [&] {
      return new DoseRow(_context, [this](const QString& group) {
        if (_hooks.openMedication) _hooks.openMedication(group);
      }, _box);
    });
    // Runs for kept rows as well as new ones; setRow returns early when nothing changed.
    view->setRow(row);
  }
  if (!s.emptyLine.isEmpty()) {
    auto* line = _rows->keep<QLabel>(QStringLiteral("medicationsSection.empty"), [&] {
      auto* made = new QLabel(_box);
      made->setStyleSheet(QStringLiteral("color: %1; padding: 8px 0;").arg(cssColor(t.colors.muted)));
      return made;
    });
    line->setFont(themeFont(t, s.emptySize, 400));
    setPlainText(line, s.emptyLine);
  }
  _rows->end();
  _built = built;
  const qsizetype waiting = s.rows.size() - built;
  if (waiting > 0) {
    // As tall as the built rows suggest, so what lies below sits where it will.
    const QWidget* first =
        built > 0 ? _box->findChild<QWidget*>(s.rows.front().key, Qt::FindDirectChildrenOnly) : nullptr;
    // The first row's size hint stands for all the others, with 48 when no row is found. For 30
    // waiting rows of 52 the spacer is 1560 high.
    const int rowHeight = first && first->sizeHint().height() > 0 ? first->sizeHint().height() : 48;
    // The product is computed in qsizetype and capped at Qt's largest widget size before it is
    // narrowed to int.
    _pending->setFixedHeight(static_cast<int>(std::min<qsizetype>(waiting * rowHeight, QWIDGETSIZE_MAX)));
  }
  _pending->setVisible(waiting > 0);
}

// A new budget builds from the snapshot held: the doses have not changed.
void MedicationsSection::setRowBudget(qsizetype rows) {
  _budget = rows;
  // Before the first refresh the budget is only stored, and that refresh will apply it.
  if (_label) applyRows();
}

void MedicationsSection::raiseBudget(qsizetype more) {
  // Unlimited stays unlimited: adding 10 to -1 would give 9 and cut the list down.
  if (_budget < 0) return;
  _budget += more;
  applyRows();
}

int MedicationsSection::pendingTop() const {
  // The spacer's top edge in this section's coordinates, or -1 when no rows wait. isVisibleTo
  // ignores whether the section's own parents are shown, so the answer also holds while the page
  // is hidden.
  return _pending->isVisibleTo(this) ? _pending->mapTo(this, QPoint(0, 0)).y() : -1;
}

}  // namespace mp
