/*
 * Shows one checklist item and passes the user's input on through four callbacks, each given the
 * item's id. The row stores nothing but that id and its widgets; the owner changes the item and
 * calls setItem to show the result. Updates by setItem must not come back as input, so they go
 * through quiet setters.
 */
#include "ui/pages/notes/checklist_row.h"

#include "ui/kit/quiet_set.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace mp {

ChecklistRow::ChecklistRow(const Theme& theme, const ChecklistItem& item, Actions actions, QWidget* parent)
    : QWidget(parent), _id(item.id) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  _done = new QCheckBox(this);
  _done->setObjectName(QStringLiteral("done"));
  _done->setAccessibleName(QStringLiteral("Done"));
  row->addWidget(_done);
  _text = new QLineEdit(this);
  _text->setObjectName(QStringLiteral("text"));
  _text->setPlaceholderText(QStringLiteral("List item"));
  _text->setFrame(false);
  _text->setFont(themeFont(theme, theme.text.bodyLarge));
  _text->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 2px 0; }"));
  row->addWidget(_text, 1);
  _remove = new QToolButton(this);
  _remove->setObjectName(QStringLiteral("remove"));
  _remove->setToolTip(QStringLiteral("Remove item"));
  _remove->setIcon(materialIcon(QStringLiteral("close"), qcolor(theme.colors.muted), 18));
  _remove->setIconSize(QSize(18, 18));
  row->addWidget(_remove);
  // Fills the widgets before the connections below exist, so the first values can't call tick or
  // edit.
  setItem(item);

  connect(_done, &QCheckBox::toggled, this, [this, tick = actions.tick](bool on) { tick(_id, on); });
  // textEdited is sent for the user's typing and not for setText, unlike textChanged, so an update
  // from the owner is no edit.
  connect(_text, &QLineEdit::textEdited, this, [this, edit = actions.edit](const QString& text) { edit(_id, text); });
  connect(_text, &QLineEdit::returnPressed, this, [this, enter = actions.enter] { enter(_id); });
  connect(_remove, &QToolButton::clicked, this, [this, remove = actions.remove] { remove(_id); });
}

void ChecklistRow::setItem(const ChecklistItem& item) {
  setQuietly(_done, item.done);
  setQuietly(_text, item.text);
  // The owner calls setItem again for rows that haven't changed, so the font is replaced only when
  // the strike-through really flips.
  if (_text->font().strikeOut() != item.done) {
    QFont font = _text->font();
    font.setStrikeOut(item.done);
    _text->setFont(font);
  }
}

}  // namespace mp
