#include "support/fakes/scripted_presenter.h"
#include "support/qstring_printer.h"
#include "ui/kit/guarded_task.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace mp {
namespace {

// A view's flow as screens write it: ask, then act only if still shown.
struct DeleteFlow {
  QWidget view;
  Presenter& presenter;
  QStringList done;

  void start() {
    runGuarded(&view, presenter.menu(&view, {{.key = QStringLiteral("edit")}, {.key = QStringLiteral("delete")}}),
               [this](std::optional<QString> key) {
                 if (key != QStringLiteral("delete")) return;
                 runGuarded(&view, presenter.confirm(&view, {.title = QStringLiteral("Delete?")}), [this](bool yes) {
                   if (yes) done << QStringLiteral("deleted");
                 }, "confirm");
               }, "menu");
  }
};

TEST(ScriptedPresenter, AnswersInOrderAndRecordsTheQuestions) {
  test::ScriptedPresenter presenter;
  presenter.answer(QStringLiteral("delete"));
  presenter.answer(true);
  DeleteFlow flow{.presenter = presenter};
  flow.start();
  QCoreApplication::processEvents();
  EXPECT_EQ(flow.done, QStringList{QStringLiteral("deleted")});
  EXPECT_EQ(presenter.asked(), (QStringList{QStringLiteral("menu: edit, delete"), QStringLiteral("confirm: Delete?")}));
  EXPECT_TRUE(presenter.scriptDone());
}

TEST(ScriptedPresenter, DismissedMenuAsksNothingMore) {
  test::ScriptedPresenter presenter;
  presenter.dismiss();
  DeleteFlow flow{.presenter = presenter};
  flow.start();
  EXPECT_TRUE(flow.done.isEmpty());
  EXPECT_EQ(presenter.asked().size(), 1);
}

}  // namespace
}  // namespace mp
