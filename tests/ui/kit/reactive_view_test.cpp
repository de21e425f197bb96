/*
 * Exercises a view that gathers change signals into one refresh, a container that keeps child
 * widgets by key, and a text setter that stays silent, all on real Qt widgets. A matching signal
 * only leaves the view dirty. The refresh itself comes on a later event-loop turn, or straight
 * from show() if the view was hidden. The tests therefore emit, settle the turn and then count,
 * and the order of those steps is what they check.
 */
#include "ui/kit/keyed_children.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/reactive_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp {
namespace {

// Stands in for the state: a signal carrying which collections changed.
class Notifier : public QObject {
  Q_OBJECT
 signals:
  void changed(int collections);
};

// These are bits, so one signal can name several collections: kNotes | kReminders is 3, and 3 &
// kReminders is still non-zero.
constexpr int kNotes = 1;
constexpr int kReminders = 2;

class CountingView : public ReactiveView {
 public:
  explicit CountingView(Notifier* notifier, QWidget* parent = nullptr) : ReactiveView(parent) {
    // The filter sees the emitted value. With kNotes it computes 1 & 2 = 0, so the view stays
    // clean.
    watch(notifier, &Notifier::changed, [](int collections) { return (collections & kReminders) != 0; });
  }
  int refreshes = 0;
  bool inNotification = false;
  bool refreshedInsideNotification = false;

 protected:
  void refresh() override {
    ++refreshes;
    if (inNotification) refreshedInsideNotification = true;
  }
};

// Outside a running event loop this delivers posted events but not deferred deletes, which have to
// be sent explicitly.
void settleTurn() { QCoreApplication::processEvents(); }

TEST(ReactiveView, BurstOfNotificationsGivesOneRefreshOnTheNextTurn) {
  Notifier notifier;
  CountingView view(&notifier);
  view.show();
  ASSERT_EQ(view.refreshes, 1);  // built when first shown

  view.inNotification = true;
  for (int i = 0; i < 50; ++i) emit notifier.changed(kReminders);
  view.inNotification = false;
  EXPECT_EQ(view.refreshes, 1);
  settleTurn();
  EXPECT_EQ(view.refreshes, 2);
  EXPECT_FALSE(view.refreshedInsideNotification);
  // A second turn would expose a further refresh left over from the 50 signals.
  settleTurn();
  EXPECT_EQ(view.refreshes, 2);
}

TEST(ReactiveView, SkipsCollectionsItDoesNotRead) {
  Notifier notifier;
  CountingView view(&notifier);
  view.show();
  emit notifier.changed(kNotes);
  settleTurn();
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_FALSE(view.isDirty());
}

TEST(ReactiveView, HiddenViewRefreshesWhenShown) {
  Notifier notifier;
  CountingView view(&notifier);
  view.show();
  view.hide();
  // Neither signal may refresh a hidden view. The next show() makes up for both at once, before
  // any turn is settled.
  emit notifier.changed(kReminders);
  emit notifier.changed(kReminders);
  settleTurn();
  EXPECT_EQ(view.refreshes, 1);
  view.show();
  EXPECT_EQ(view.refreshes, 2);
  settleTurn();
  EXPECT_EQ(view.refreshes, 2);
}

TEST(ReactiveView, ViewDeletedWithRefreshPendingIsNeverTouched) {
  Notifier notifier;
  QPointer<CountingView> view = new CountingView(&notifier);
  view->show();
  emit notifier.changed(kReminders);
  delete view;
  settleTurn();  // the posted refresh goes with the view
  emit notifier.changed(kReminders);  // and so does the connection
  settleTurn();
  EXPECT_TRUE(view.isNull());
}

// A list of editable rows kept by key, plus a label rebuilt every time.
class DraftsView : public ReactiveView {
 public:
  DraftsView() {
    auto* layout = new QVBoxLayout(this);
    title = new QLabel(this);
    layout->addWidget(title);
    // Keyed rows start at layout index 1, because the title holds index 0.
    rows = std::make_unique<KeyedChildren>(layout, 1);
  }
  QStringList keys;
  QString heading;
  QLabel* title;
  std::unique_ptr<KeyedChildren> rows;

 protected:
  void refresh() override {
    setPlainText(title, heading);
    rows->begin();
    // The factory runs only for a key without a row. Keys not named between begin() and end() lose
    // theirs.
    for (const QString& key : keys) rows->keep<QLineEdit>(key, [] { return new QLineEdit; });
    rows->end();
  }
};

TEST(KeyedChildren, LineEditKeepsTextCursorAndFocusAcrossRefreshes) {
  DraftsView view;
  view.keys = {QStringLiteral("a"), QStringLiteral("b")};
  view.show();
  // Without an active window the later hasFocus() check could not hold.
  QApplication::setActiveWindow(&view);
  auto* edit = view.findChild<QLineEdit*>(QStringLiteral("b"));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  edit->setText(QStringLiteral("buy milk"));
  edit->setCursorPosition(3);

  view.heading = QStringLiteral("Changed");
  view.keys = {QStringLiteral("c"), QStringLiteral("b")};
  view.markDirty();
  settleTurn();

  EXPECT_EQ(view.title->text(), "Changed");
  EXPECT_EQ(view.findChild<QLineEdit*>(QStringLiteral("b")), edit);
  EXPECT_EQ(edit->text(), "buy milk");
  EXPECT_EQ(edit->cursorPosition(), 3);
  EXPECT_TRUE(edit->hasFocus());
  // Order follows the refresh; the row no longer listed is gone.
  auto* layout = static_cast<QVBoxLayout*>(view.layout());
  EXPECT_EQ(layout->itemAt(1)->widget()->objectName(), "c");
  EXPECT_EQ(layout->itemAt(2)->widget(), edit);
  // The dropped row "a" is still a child until its deferred delete is delivered.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(view.findChild<QLineEdit*>(QStringLiteral("a")), nullptr);
  EXPECT_EQ(view.rows->count(), 2);
}

TEST(QuietSet, NoSignalsAndNoChangeWhenEqual) {
  QLineEdit edit;
  int edits = 0;
  QObject::connect(&edit, &QLineEdit::textChanged, &edit, [&] { ++edits; });
  setQuietly(&edit, QStringLiteral("hello"));
  edit.setCursorPosition(2);
  // Setting the same text through QLineEdit itself would move the cursor to the end, 5, so staying
  // at 2 shows that equal text is left alone.
  setQuietly(&edit, QStringLiteral("hello"));
  EXPECT_EQ(edit.cursorPosition(), 2);
  EXPECT_EQ(edits, 0);
}

}  // namespace
}  // namespace mp

#include "reactive_view_test.moc"
