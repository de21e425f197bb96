#pragma once

#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/pages/phone/phone_page_snapshot.h"

#include <QCoroTask>

#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace mp {

class KeyedChildren;
class PhoneCardGrid;

// The Phone section: the phone's mirrored notifications, searched and
// narrowed to one app, as a grid or a list of cards; the state of the phone
// link as a banner; switches for reading them aloud and for the layout; a
// menu to clear them, choose the apps read aloud and open the phone settings.
// Refreshes in place: the cards are kept by item, the search field and the
// chips by key, so typing, focus and the scroll survive.
class PhoneInboxPage final : public ReactiveView {
  Q_OBJECT

 public:
  explicit PhoneInboxPage(PageContext context, QWidget* parent = nullptr);
  ~PhoneInboxPage() override;

  const PhonePageSnapshot& snapshot() const { return _snapshot; }
  const PhonePageFilter& filter() const { return _filter; }
  PhoneCardGrid* grid() const { return _grid; }
  QLineEdit* searchField() const { return _search; }
  QScrollArea* scroll() const { return _scroll; }

  void setSearch(const QString& text);
  void setApp(std::optional<QString> app);
  void toggleSpeak();
  void toggleLayout();
  QCoro::Task<> openMoreMenu();

 protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* headerButton(const QString& name, const QString& icon, const QString& tip);
  void applyBanner();
  void applyChips();
  void applyBody();
  void applyMargins();
  void openCard(qsizetype index);

  PageContext _context;
  PhonePageFilter _filter;
  PhonePageSnapshot _snapshot;
  int _margin = 20;
  QWidget* _content;
  QHBoxLayout* _header;
  QLabel* _count;
  QLabel* _cloud;
  QToolButton* _speak;
  QToolButton* _layoutToggle;
  QToolButton* _more;
  QWidget* _bannerSlot;
  QVBoxLayout* _bannerLayout;
  QWidget* _banner = nullptr;
  QString _bannerSignature;
  QWidget* _searchRow;
  QLineEdit* _search;
  QScrollArea* _chipsScroll;
  QHBoxLayout* _chipsLayout;
  std::unique_ptr<KeyedChildren> _chips;
  QStackedWidget* _body;
  QScrollArea* _scroll;
  PhoneCardGrid* _grid;
  QWidget* _emptySlot;
  QVBoxLayout* _emptyLayout;
  QWidget* _empty = nullptr;
  QString _emptySignature;
};

}  // namespace mp
