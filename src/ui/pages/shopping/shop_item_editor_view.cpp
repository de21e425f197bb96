/*
 * Builds the sheet that edits one shopping item and runs it from opening to answer. The widget
 * holds working copies, and `save` writes them to whatever item is listed under the remembered id
 * at that moment. Its buttons report through `_choose`, which ends the wait in
 * `showShopItemEditor`. Saving is finished before the sheet closes, whereas removal happens after
 * it, in the coroutine, so that the undo bar can be offered over the host widget.
 */
#include "ui/pages/shopping/shop_item_editor_view.h"

#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "ui/kit/presenter.h"
#include "ui/kit/undo_bar.h"
#include "ui/pages/reminders/reminder_editor_parts.h"
#include "ui/pages/shopping/shop_item_editor_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr Argb kShopRemoveColor = 0xFFFF5C6C;

// The label text is also the accessible name, and the buddy link ties the caption to its field.
// The object name is how the field can be found from outside.
QLineEdit* shopEditorField(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& hint,
                           const QString& name, const QString& text) {
  auto* caption = new QLabel(label, parent);
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setPlaceholderText(hint);
  field->setAccessibleName(label);
  caption->setBuddy(field);
  column->addWidget(caption);
  column->addWidget(field);
  return field;
}

QPushButton* countButton(const Theme& t, const QString& icon, const QString& tip, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  b->setProperty("kind", QStringLiteral("tonal"));
  b->setIcon(materialIcon(icon, qcolor(t.colors.onPrimaryContainer), 20));
  b->setFixedSize(44, 40);
  return b;
}

}  // namespace

// Compares ids one by one and returns null when no shopping list is loaded or no id matches.
// Callers use it again after each wait, because an object found earlier may no longer be the
// listed one.
ShopItemPtr listedShopItem(const AppState& state, const QString& id) {
  if (!state.shopping) return nullptr;
  for (const ShopItemPtr& item : state.shopping->items())
    if (item->id == id) return item;
  return nullptr;
}

// Copies the id and category and fills the fields from `item`, keeping no reference to it. A later
// change to the listed item therefore does not alter what is being typed.
ShopItemEditor::ShopItemEditor(const ViewContext& context, const ShopItem& item,
                               std::function<void(const QString&)> choose, QWidget* parent)
    : QWidget(parent), _context(context), _id(item.id), _cat(item.cat), _choose(std::move(choose)) {
  setObjectName(QStringLiteral("shopItemEditor"));
  const Theme& t = *_context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(6);

  _name = shopEditorField(column, this, QStringLiteral("Item"), QString(), QStringLiteral("shopEditName"), item.name);
  auto* amountCaption = new QLabel(QStringLiteral("How much"), this);
  column->addWidget(amountCaption);
  auto* amountRow = new QHBoxLayout;
  amountRow->setSpacing(8);
  _amount = new QLineEdit(item.qty, this);
  _amount->setObjectName(QStringLiteral("shopEditQty"));
  _amount->setPlaceholderText(QStringLiteral("2, 1 kg, 6 pack…"));
  _amount->setAccessibleName(QStringLiteral("How much"));
  amountCaption->setBuddy(_amount);
  _less = countButton(t, QStringLiteral("remove"), QStringLiteral("One less"), QStringLiteral("shopQtyLess"), this);
  _more = countButton(t, QStringLiteral("add"), QStringLiteral("One more"), QStringLiteral("shopQtyMore"), this);
  amountRow->addWidget(_amount, 1);
  amountRow->addWidget(_less);
  amountRow->addWidget(_more);
  column->addLayout(amountRow);
  connect(_amount, &QLineEdit::textChanged, this, [this] { amountChanged(); });
  // Setting the text emits `textChanged`, so a click also runs `amountChanged`. From "2" this
  // leaves the field empty and "One less" disabled.
  connect(_less, &QPushButton::clicked, this, [this] { _amount->setText(shopOneLess(_amount->text())); });
  connect(_more, &QPushButton::clicked, this, [this] { _amount->setText(shopOneMore(_amount->text())); });

  _note = shopEditorField(column, this, QStringLiteral("Note (optional)"), QStringLiteral("brand, size, which shop…"),
                          QStringLiteral("shopEditNote"), item.note);

  auto* aisle = new QLabel(QStringLiteral("Aisle"), this);
  aisle->setFont(themeFont(t, 12.5, 600));
  aisle->setStyleSheet(QStringLiteral("color: %1; padding-top: 8px;").arg(cssColor(t.colors.muted)));
  column->addWidget(aisle);
  _aisles = new ChoiceChips(t, true, this);
  _aisles->setObjectName(QStringLiteral("shopEditAisles"));
  _aisles->setChoices(shopAisleChoices(_cat));
  connect(_aisles, &ChoiceChips::chosen, this, [this](const QString& cat) { chooseCategory(cat); });
  column->addWidget(_aisles);

  _gone = new QLabel(QStringLiteral("This item is no longer on the list."), this);
  _gone->setObjectName(QStringLiteral("shopEditGone"));
  _gone->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kShopRemoveColor)));
  // Stays hidden until a save finds the item gone.
  _gone->hide();
  column->addWidget(_gone);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 12, 0, 0);
  auto* remove = new QPushButton(QStringLiteral("Remove"), this);
  remove->setObjectName(QStringLiteral("shopEditRemove"));
  remove->setProperty("kind", QStringLiteral("text"));
  remove->setIcon(materialIcon(QStringLiteral("delete"), qcolor(kShopRemoveColor), 18));
  remove->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(kShopRemoveColor)));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("shopEditCancel"));
  cancel->setProperty("kind", QStringLiteral("text"));
  auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
  saveButton->setObjectName(QStringLiteral("shopEditSave"));
  saveButton->setDefault(true);
  buttons->addWidget(remove);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(saveButton);
  column->addLayout(buttons);
  connect(remove, &QPushButton::clicked, this, [this] { _choose(QStringLiteral("remove")); });
  connect(cancel, &QPushButton::clicked, this, [this] { _choose(QStringLiteral("cancel")); });
  // The sheet closes only after a successful save; a failed one leaves the typed values on screen
  // under the notice.
  connect(saveButton, &QPushButton::clicked, this, [this] {
    if (save()) _choose(QStringLiteral("save"));
  });
  // The opening amount was set before the signal was connected, so the buttons need this first
  // call to match it.
  amountChanged();
}

// With "1 kg" both buttons disappear; with "1" or an empty field both show but "One less" is
// disabled; from "2" on both work.
void ShopItemEditor::amountChanged() {
  const ShopCountSteps steps = shopCountSteps(_amount->text());
  _less->setVisible(steps.shown);
  _more->setVisible(steps.shown);
  _less->setEnabled(steps.lessEnabled);
}

// Changes the working category alone and redraws the chips from it, so the selected chip and the
// value `save` passes on stay the same.
void ShopItemEditor::chooseCategory(const QString& cat) {
  _cat = cat;
  _aisles->setChoices(shopAisleChoices(_cat));
}

bool ShopItemEditor::save() {
  // Looked up at the moment of saving, since the object the editor was opened with may have been
  // replaced.
  const ShopItemPtr live = listedShopItem(*_context.state, _id);
  if (!live) {
    _gone->show();
    return false;
  }
  _context.state->shopping->update(live, _name->text(), _amount->text(), _note->text(), _cat);
  return true;
}

// The parameters are taken by value because the coroutine goes on after its caller has returned.
// An id that is not listed ends it before a sheet opens.
QCoro::Task<> showShopItemEditor(ViewContext context, QWidget* over, QString itemId) {
  const ShopItemPtr item = listedShopItem(*context.state, itemId);
  if (!item) co_return;
  // A copy of the values, so that the content builder does not depend on the listed object.
  const ShopItem opened = *item;
  // The host may be destroyed while the sheet is open; this pointer then turns null.
  QPointer<QWidget> host(over);
  auto shown = context.presenter->sheet(
      over, SheetRequest{.content = [context, opened](std::function<void(const QString&)> choose) -> QWidget* {
        return new ShopItemEditor(context, opened, std::move(choose));
      }});
  const std::optional<QString> answer = co_await std::move(shown);
  // Save, cancel and a sheet closed without an answer all end here: an empty optional is not equal
  // to "remove".
  if (answer != QStringLiteral("remove")) co_return;
  // The item as it is stored now: the undo names it and puts that object back.
  const ShopItemPtr live = listedShopItem(*context.state, itemId);
  if (!live) co_return;
  // The undo action shares ownership of the list and the item, so both outlive this coroutine.
  std::shared_ptr<Shopping> shopping = context.state->shopping;
  shopping->remove(live);
  // The removal stands even when the host is gone; what falls away is the undo bar, which has
  // nothing to sit over.
  if (host) offerUndoBar(context.presenter, host, QStringLiteral("Removed ") + live->name, [shopping, live] {
    shopping->restore({live});
  });
}

}  // namespace mp
