#pragma once

#include "ui/theme/theme.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace mp {

class ElidedLabel;

// A page's title in heavy type with an optional subtitle of up to two lines
// and a row of actions at the right. Sizes follow the window: narrower than
// 600, title 24 and padding 16, 12, 6, 8; else title 26 and padding 24, 20, 16, 8.
class PageHeader : public QWidget {
  Q_OBJECT

 public:
  PageHeader(const Theme& theme, const QString& title, const QString& subtitle = QString(),
             const QList<QWidget*>& actions = {}, std::optional<QMargins> padding = std::nullopt,
             QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setSubtitle(const QString& subtitle);
  // Applies the sizes for a window this wide.
  void adapt(double windowWidth);
  double titleSize() const { return _titleSize; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Theme _theme;
  std::optional<QMargins> _padding;
  ElidedLabel* _title;
  QLabel* _subtitle;
  double _titleSize = 0;
  QPointer<QWidget> _watched;
};

}  // namespace mp
