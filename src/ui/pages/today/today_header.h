#pragma once

#include "ui/kit/view_context.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace mp {

class FitLabel;
class RefreshButton;
class VoiceMenuButton;

// The Today page's header: the greeting (small, muted), the date in large
// bold type that shrinks to fit, and the read-out controls. Compact, the
// greeting and the controls share a row above the date; otherwise greeting
// and date stand on the left and the controls on the right.
class TodayHeader final : public QWidget {
  Q_OBJECT

 public:
  explicit TodayHeader(const ViewContext& ctx, QWidget* parent = nullptr);

  void setTexts(const QString& greeting, const QString& date, const QString& controlsTip);
  void setCompact(bool compact);
  bool compact() const { return _compact; }
  QToolButton* readOut() const { return _readOut; }
  QToolButton* moreReadOuts() const { return _more; }
  QWidget* controls() const { return _controls; }

 private:
  void arrange(bool compact);
  void chooseReadOut();

  ViewContext _ctx;
  bool _compact = false;
  QLabel* _greeting;
  FitLabel* _date;
  QWidget* _controls;
  QToolButton* _readOut;
  QToolButton* _more;
};

// One line of text in a font that shrinks (down to 60 %) to fit the width.
class FitLabel final : public QWidget {
  Q_OBJECT

 public:
  explicit FitLabel(QFont font, QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const { return _text; }
  void setColor(const QColor& color);
  // The point size the text is drawn with at the present width.
  double fittedSize() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont _font;
  QString _text;
  QColor _color;
};

}  // namespace mp
