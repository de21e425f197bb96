#include "ui/pages/reminders/reminder_editor_parts.h"

#include "ui/kit/flow_layout.h"
#include "ui/kit/quiet_set.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

ChoiceChips::ChoiceChips(const Theme& theme, bool checks, QWidget* parent)
    : QWidget(parent), _theme(theme), _checks(checks) {
  new FlowLayout(this, 8, 8);
}

QPushButton* ChoiceChips::chip(const QString& key) const {
  for (QPushButton* b : _buttons)
    if (b->objectName() == key) return b;
  return nullptr;
}

void ChoiceChips::setChoices(const QList<EditorChoice>& choices) {
  bool sameKeys = choices.size() == _choices.size();
  for (qsizetype i = 0; sameKeys && i < choices.size(); ++i) sameKeys = choices[i].key == _choices[i].key;
  if (!sameKeys) {
    qDeleteAll(_buttons);
    _buttons.clear();
    for (const EditorChoice& c : choices) {
      auto* b = new QPushButton(this);
      b->setObjectName(c.key);
      b->setProperty("chip", true);
      b->setCheckable(_checks);
      b->setCursor(Qt::PointingHandCursor);
      const QString key = c.key;
      connect(b, &QPushButton::clicked, this, [this, key] { emit chosen(key); });
      layout()->addWidget(b);
      _buttons << b;
    }
  }
  for (qsizetype i = 0; i < choices.size(); ++i)
    if (sameKeys && choices[i] == _choices[i]) continue;
    else restyle(_buttons[i], choices[i]);
  _choices = choices;
}

void ChoiceChips::restyle(QPushButton* b, const EditorChoice& c) {
  b->setText(QString(c.label).replace(QLatin1Char('&'), QStringLiteral("&&")));  // no shortcut marks
  if (_checks) b->setChecked(c.selected);
  if (!c.icon.isEmpty()) {
    const Argb tint = c.color ? *c.color : (c.selected ? _theme.colors.chipCheck : _theme.colors.muted);
    b->setIcon(materialIcon(c.icon, qcolor(tint), 16));
  }
  // A coloured choice that is selected is filled with its colour at 20 % and outlined at 70 %.
  if (c.color && c.selected && _checks)
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; }")
                         .arg(cssColor(withOpacity(*c.color, 0.2)), cssColor(withOpacity(*c.color, 0.7))));
  else
    b->setStyleSheet(QString());
}

SectionHeader::SectionHeader(const Theme& theme, const QString& title, QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("section.") + title);
  setTextFormat(Qt::PlainText);
  setText(title.toUpper());
  QFont f = themeFont(theme, 11, 700);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  setFont(f);
  setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.primary)));
  setContentsMargins(0, 20, 0, 8);
}

ColorSwatch::ColorSwatch(const Theme& theme, QWidget* parent) : QWidget(parent), _theme(theme) {
  setFixedSize(32, 32);
  setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setChoice(const EditorChoice& choice) {
  if (choice == _choice) return;
  _choice = choice;
  setObjectName(QStringLiteral("swatch.") + choice.key);
  setAccessibleName(choice.color ? QStringLiteral("Colour #") + choice.key.right(6) : QStringLiteral("No colour"));
  update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(3, 3, 26, 26);
  p.setBrush(_choice.color ? QBrush(qcolor(*_choice.color)) : QBrush(Qt::transparent));
  const double width = _choice.selected ? 2.5 : 1.0;
  p.setPen(QPen(qcolor(_choice.selected ? _theme.colors.text : _theme.colors.outline), width));
  p.drawEllipse(circle.adjusted(width / 2, width / 2, -width / 2, -width / 2));
  if (!_choice.color)
    materialIcon(QStringLiteral("format_color_reset"), qcolor(_theme.colors.muted), 16).paint(&p, QRect(8, 8, 16, 16));
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
  if (rect().contains(event->position().toPoint())) emit tapped(_choice.key);
}

// The drag handle of a step row: a press starts the drag, a release drops the step.
class StepHandle : public QWidget {
 public:
  StepHandle(const Theme& theme, StepsList* list, int index, QWidget* parent) : QWidget(parent), _list(list), _index(index) {
    setFixedSize(24, 24);
    setCursor(Qt::OpenHandCursor);
    setObjectName(QStringLiteral("step.handle"));
    setAccessibleName(QStringLiteral("Drag to reorder"));
    _icon = materialIcon(QStringLiteral("drag_indicator"), qcolor(theme.colors.muted), 20);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    _icon.paint(&p, QRect(2, 2, 20, 20));
  }
  void mousePressEvent(QMouseEvent*) override { setCursor(Qt::ClosedHandCursor); }
  void mouseMoveEvent(QMouseEvent* event) override {
    const int y = mapTo(_list, event->position().toPoint()).y();
    _list->dragTo(_list->dropIndexAt(y), y);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    setCursor(Qt::OpenHandCursor);
    const int y = mapTo(_list, event->position().toPoint()).y();
    _list->dropAt(_index, y);
  }

 private:
  StepsList* _list;
  int _index;
  QIcon _icon;
};

StepsList::StepsList(const Theme& theme, QWidget* parent) : QWidget(parent), _theme(theme) {
  _rows = new QVBoxLayout(this);
  _rows->setContentsMargins(0, 0, 0, 0);
  _rows->setSpacing(2);
}

void StepsList::setSteps(const QList<SubTask>& steps) {
  if (steps == _steps && !_rowWidgets.isEmpty()) return;
  _steps = steps;
  // Rows are rebuilt on the next turn's redraw only, never inside their own signal.
  for (QWidget* w : std::as_const(_rowWidgets)) w->deleteLater();
  for (QWidget* w : std::as_const(_rowWidgets)) w->hide();
  _rowWidgets.clear();
  for (int i = 0; i < steps.size(); ++i) {
    const SubTask& s = steps[i];
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("step.") + s.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("step.done"));
    box->setChecked(s.done);
    box->setAccessibleName(s.text);
    auto* text = new QLabel(row);
    text->setObjectName(QStringLiteral("step.text"));
    setPlainText(text, s.text);
    text->setWordWrap(true);
    QFont f = themeFont(_theme, _theme.text.bodyMedium);
    f.setStrikeOut(s.done);
    text->setFont(f);
    if (s.done) text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(_theme.colors.muted)));
    auto* remove = new QPushButton(row);
    remove->setObjectName(QStringLiteral("step.remove"));
    remove->setProperty("kind", QStringLiteral("icon"));
    remove->setFlat(true);
    remove->setIcon(materialIcon(QStringLiteral("close"), qcolor(_theme.colors.muted), 18));
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setAccessibleName(QStringLiteral("Remove"));
    remove->setStyleSheet(QStringLiteral("QPushButton { background: transparent; padding: 4px; }"));
    line->addWidget(box);
    line->addWidget(text, 1);
    line->addWidget(remove);
    line->addWidget(new StepHandle(_theme, this, i, row));
    const QString id = s.id;
    connect(box, &QCheckBox::toggled, this, [this, id](bool done) { emit ticked(id, done); });
    connect(remove, &QPushButton::clicked, this, [this, id] { emit removed(id); });
    _rows->addWidget(row);
    _rowWidgets << row;
  }
}

int StepsList::dropIndexAt(int y) const {
  for (int i = 0; i < _rowWidgets.size(); ++i)
    if (y < _rowWidgets[i]->geometry().center().y()) return i;
  return static_cast<int>(_rowWidgets.size());
}

void StepsList::dragTo(int index, int) {
  _dropLine = index < _rowWidgets.size() ? _rowWidgets[index]->geometry().top() - 1
                                         : (_rowWidgets.isEmpty() ? 0 : _rowWidgets.last()->geometry().bottom() + 1);
  update();
}

void StepsList::dropAt(int from, int y) {
  _dropLine = -1;
  update();
  const int to = dropIndexAt(y);
  if (to != from && to != from + 1) emit moved(from, to);
}

StepsEditor::StepsEditor(const Theme& theme, const QString& header, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(new SectionHeader(theme, header, this));
  _list = new StepsList(theme, this);
  column->addWidget(_list);
  _entry = editWithIcon(theme, QStringLiteral("add"), QStringLiteral("Add a step"), this);
  _entry->setObjectName(QStringLiteral("steps.entry"));
  column->addWidget(_entry);
}

QLineEdit* editWithIcon(const Theme& theme, const QString& icon, const QString& hint, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setPlaceholderText(hint);
  edit->setAccessibleName(hint);
  if (!icon.isEmpty()) edit->addAction(materialIcon(icon, qcolor(theme.colors.muted), 18), QLineEdit::LeadingPosition);
  return edit;
}

void StepsList::paintEvent(QPaintEvent*) {
  if (_dropLine < 0) return;
  QPainter p(this);
  p.fillRect(QRect(0, _dropLine - 1, width(), 2), qcolor(_theme.colors.primary));
}

}  // namespace mp
