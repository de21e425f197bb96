#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

namespace mp {

// A long list of rows of differing heights in which only the rows in view
// exist as widgets, kept by key: a refresh hands over the keys in order, the
// rows still in view get new values in place and keep their state (focus, a
// swipe, an open menu), and the scroll position stays where it was. Heights
// are measured as rows come into view; unmeasured rows count as the last
// measured height.
class LazyRows : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Makes the row at `index` (its key is keys()[index]).
  using Make = std::function<QWidget*(int index)>;
  // Gives a kept row the values of the row now at `index`.
  using Update = std::function<void(QWidget* row, int index)>;

  LazyRows(Make make, Update update, QWidget* parent = nullptr);

  void setKeys(QStringList keys);
  const QStringList& keys() const { return _keys; }
  void setSpacing(int pixels);

  // The row widget of `key` while it is made (in view), else null.
  QWidget* row(const QString& key) const;
  // How many row widgets exist now.
  int madeCount() const { return int(_made.size()); }
  // The whole height of all rows as now measured or estimated.
  int contentHeight() const { return _tops.empty() ? 0 : _tops.back(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void place();
  void computeTops();
  int heightAt(int index) const;

  Make _make;
  Update _update;
  QStringList _keys;
  // Measured heights by index; -1 while unmeasured.
  std::vector<int> _heights;
  std::vector<int> _tops;
  QHash<QString, int> _measured;
  QHash<QString, QPointer<QWidget>> _made;
  int _spacing = 0;
  int _width = -1;
  int _estimate = 56;
  bool _placing = false;
};

}  // namespace mp
