#pragma once

#include "core/shopping/shop_item.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mp {

class ChoiceChips;

// The item editor's content, inside the sheet: name, amount with "One less"
// and "One more", note, the aisle chips, and Remove, Cancel and Save. It works
// on values of its own taken from the item when it opens; only Save reaches
// the list, and it saves onto the item listed under the same id now (a synced
// change replaces the item's object). When that item is gone, Save says so
// and the sheet stays open.
class ShopItemEditor : public QWidget {
  Q_OBJECT

 public:
  // `choose` closes the sheet with an answer: "save", "remove" or "cancel".
  ShopItemEditor(const ViewContext& context, const ShopItem& item, std::function<void(const QString&)> choose,
                 QWidget* parent = nullptr);

  const QString& itemId() const { return _id; }
  QString category() const { return _cat; }
  // Hands the working values to the listed item; false when it is no longer listed.
  bool save();

 private:
  void amountChanged();
  void chooseCategory(const QString& cat);

  ViewContext _context;
  QString _id;
  QString _cat;
  std::function<void(const QString&)> _choose;
  QLineEdit* _name;
  QLineEdit* _amount;
  QPushButton* _less;
  QPushButton* _more;
  QLineEdit* _note;
  ChoiceChips* _aisles;
  QLabel* _gone;
};

// Opens the editor sheet for the item with this id over `over`; completes when
// the sheet closes. "Remove" removes the item and offers its undo, naming the
// item as it was stored.
QCoro::Task<> showShopItemEditor(ViewContext context, QWidget* over, QString itemId);

// The listed item with this id, or null.
ShopItemPtr listedShopItem(const AppState& state, const QString& id);

}  // namespace mp
