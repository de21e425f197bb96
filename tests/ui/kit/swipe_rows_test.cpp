// The kit's swipe row and its lazily made long list, as a page uses them.
#include "support/qstring_printer.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/swipe_row.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace mp;

namespace {

void drag(QWidget* target, int dx) {
  const QPointF from(150, 15);
  // The finger's place on the screen; the row moves under it.
  const QPointF screen = target->mapToGlobal(QPointF(0, 0));
  auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, screen + at, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, from + QPointF(dx / 2.0, 1), Qt::LeftButton);
  send(QEvent::MouseMove, from + QPointF(dx, 2), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, from + QPointF(dx, 2), Qt::NoButton);
}

struct SwipeFixture {
  QPushButton* button = new QPushButton(QStringLiteral("Row"));
  SwipeRow row{button};
  QStringList ran;
  SwipeFixture() {
    row.resize(300, 40);
    row.setTowardsEnd({.color = 0xFF3DD68C, .icon = QStringLiteral("check"), .run = [this] { ran << "end"; }});
  }
};

TEST(SwipeRow, PastTheThresholdRunsOnceAndNeverTapsTheRow) {
  SwipeFixture f;
  QSignalSpy clicked(f.button, &QPushButton::clicked);
  drag(f.button, f.row.threshold() + 5);
  EXPECT_EQ(f.ran, QStringList{"end"});
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_EQ(f.row.offset(), 0) << "springs back";
  // Short of it: nothing runs; a plain press and release is the row's own tap.
  drag(f.button, f.row.threshold() - 5);
  EXPECT_EQ(f.ran.size(), 1);
  drag(f.button, 0);
  EXPECT_EQ(clicked.count(), 1);
}

TEST(SwipeRow, ADirectionWithoutAnActionDoesNotMoveAndRightToLeftMirrors) {
  SwipeFixture f;
  f.row.swipe(-200);
  EXPECT_TRUE(f.ran.isEmpty());
  f.row.setLayoutDirection(Qt::RightToLeft);
  f.row.swipe(-200);
  EXPECT_EQ(f.ran, QStringList{"end"});
}

struct ListFixture {
  int made = 0;
  QStringList updated;
  LazyRows list{[this](int index) {
                  ++made;
                  auto* label = new QLabel(QStringLiteral("Row %1").arg(index));
                  label->setFixedHeight(30);
                  return label;
                },
                [this](QWidget* row, int index) {
                  updated << row->objectName();
                  static_cast<QLabel*>(row)->setText(QStringLiteral("Row %1").arg(index));
                }};
  static QStringList keys(int from, int to) {
    QStringList out;
    for (int i = from; i < to; ++i) out << QStringLiteral("k%1").arg(i);
    return out;
  }
  ListFixture() {
    list.resize(200, 300);
    list.show();
    list.setKeys(keys(0, 1000));
  }
};

TEST(LazyRows, MakesOnlyTheRowsInViewAndKeepsThemByKey) {
  ListFixture f;
  EXPECT_LE(f.list.madeCount(), 11);
  EXPECT_EQ(f.list.contentHeight(), 30000);
  QWidget* first = f.list.row(QStringLiteral("k0"));
  ASSERT_NE(first, nullptr);

  // A refresh with one row gone above: kept rows are the same widgets, told their new place.
  f.made = 0;
  f.list.setKeys(ListFixture::keys(1, 1000).mid(0, 0) + QStringList{QStringLiteral("k0")} + ListFixture::keys(2, 1000));
  EXPECT_EQ(f.list.row(QStringLiteral("k0")), first);
  EXPECT_EQ(f.list.row(QStringLiteral("k1")), nullptr);
  EXPECT_TRUE(f.updated.contains("k0"));
  EXPECT_EQ(f.made, 1) << "only the row that came into view is made";

  // Scrolled to the end: the last rows exist, the first ones went.
  f.list.verticalScrollBar()->setValue(f.list.verticalScrollBar()->maximum());
  EXPECT_NE(f.list.row(QStringLiteral("k999")), nullptr);
  EXPECT_EQ(f.list.row(QStringLiteral("k0")), nullptr);
  EXPECT_LE(f.list.madeCount(), 11);
}

}  // namespace
