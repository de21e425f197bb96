// Renders the refresh buttons (tonal, plain, compact) idle, after a good run
// and after a failed one, in both themes, into PNGs under the build folder.
#include "core/refresh/refresher.h"
#include "support/view_fixture.h"
#include "ui/kit/refresh_button.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace mp;

namespace {

const QString kFolder = QStringLiteral(MP_TEST_BINARY_DIR "/gallery");

TEST(RefreshButtonGallery, ThreeLooksInBothThemes) {
  QDir().mkpath(kFolder);
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    test::ViewFixture v;
    // The theme is built and applied before any widget exists, so each pass of the loop draws
    // wholly in its own brightness.
    v.theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, v.theme);
    QStringList problems;
    // The task reads problems by reference, so this one refresher reports success while the list
    // is empty and failure once it is filled below.
    Refresher refresher([&problems]() -> QCoro::Task<QStringList> { co_return problems; }, nullptr, nullptr);
    // This must come before the buttons are made, since they copy the context.
    v.context.services.refresher = &refresher;
    QWidget window;
    window.setAutoFillBackground(true);
    auto* rows = new QVBoxLayout(&window);
    QList<RefreshButton*> buttons;
    for (int row = 0; row < 3; ++row) {
      auto* line = new QHBoxLayout;
      for (const auto& [size, compact, tonal] : {std::tuple{20, false, true}, {20, false, false}, {17, true, false}}) {
        auto* button = new RefreshButton(v.context, size, compact, tonal, &window);
        line->addWidget(button);
        // One button is enough to start a run. The others follow the same refresher, so each
        // picture shows all nine in the same state.
        if (row == 0) buttons.append(button);
      }
      line->addStretch(1);
      rows->addLayout(line);
    }
    window.resize(220, 160);
    window.show();
    test::ViewFixture::nextTurn();
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    ASSERT_TRUE(window.grab().save(kFolder + "/" + tag + "_refresh_idle.png"));
    // Each run ends in a snack bar question, so an answer is queued before each click. False
    // leaves its action unpressed.
    v.presenter.answer(false);
    buttons.first()->button()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refresher.refreshing(); }));
    test::ViewFixture::nextTurn();
    ASSERT_TRUE(window.grab().save(kFolder + "/" + tag + "_refresh_ok.png"));
    problems = {QStringLiteral("Work: HTTP 500"), QStringLiteral("Family: HTTP 503")};
    // Three seconds of virtual time end the success look before the failing run starts.
    v.f.time.advance(seconds(3));
    v.presenter.answer(false);
    buttons.first()->button()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refresher.refreshing(); }));
    test::ViewFixture::nextTurn();
    ASSERT_TRUE(window.grab().save(kFolder + "/" + tag + "_refresh_problem.png"));
  }
}

}  // namespace
