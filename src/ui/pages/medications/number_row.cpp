/*
 * Draws a stepper from a snapshot and reports presses. A press leaves the shown number alone: it
 * emits the key with a value one off the last snapshot, and the screen follows when the owner
 * calls setRow with a new one. The snapshot kept in _row is thus what both buttons count from.
 */
#include "ui/pages/medications/number_row.h"

#include "ui/kit/quiet_set.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace mp {

NumberRow::NumberRow(const Theme& theme, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  _label = new QLabel(this);
  _label->setWordWrap(true);
  row->addWidget(_label, 1);
  auto button = [&](const QString& icon, const QString& name, const QString& accessible) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    b->setProperty("kind", QStringLiteral("text"));
    b->setIcon(materialIcon(icon, qcolor(theme.colors.primary), 20));
    b->setAccessibleName(accessible);
    b->setCursor(Qt::PointingHandCursor);
    return b;
  };
  _minus = button(QStringLiteral("remove"), QStringLiteral("minus"), QStringLiteral("Less"));
  _value = new QLabel(this);
  _value->setObjectName(QStringLiteral("value"));
  _value->setFont(themeFont(theme, 15, 700));
  _value->setAlignment(Qt::AlignCenter);
  _value->setMinimumWidth(34);
  _plus = button(QStringLiteral("add"), QStringLiteral("plus"), QStringLiteral("More"));
  row->addWidget(_minus);
  row->addWidget(_value);
  row->addWidget(_plus);
  // Counts from _row at the time of the press: with 3 shown, two presses on plus before the next
  // setRow both report 4.
  connect(_minus, &QPushButton::clicked, this, [this] { emit changed(_row.key, _row.value - 1); });
  connect(_plus, &QPushButton::clicked, this, [this] { emit changed(_row.key, _row.value + 1); });
}

void NumberRow::setRow(const NumberRowSnapshot& row) {
  setObjectName(row.key);
  setPlainText(_label, row.label);
  _value->setText(QString::number(row.value));
  // The click handlers add or subtract without checking, so the disabled button is what stops a
  // press at a limit.
  _minus->setEnabled(row.canLower());
  _plus->setEnabled(row.canRaise());
  _row = row;
}

}  // namespace mp
