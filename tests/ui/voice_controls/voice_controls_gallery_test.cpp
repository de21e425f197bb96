// Renders the voice controls and the suggestions card in both themes into
// PNGs under the build folder, for a person to look at.
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_advisor.h"
#include "support/view_fixture.h"
#include "ui/kit/qt_presenter.h"
#include "ui/theme/theme_style.h"
#include "ui/tips_card/habit_tips_card.h"
#include "ui/voice_controls/alerts_here_row.h"
#include "ui/voice_controls/read_aloud_dialog.h"
#include "ui/voice_controls/stop_talking_button.h"
#include "ui/voice_controls/voice_controls_snapshot.h"
#include "ui/voice_controls/voice_here_row.h"
#include "ui/voice_controls/voice_menu_button.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace mp;

namespace {

// The macro has to expand to a plain string literal, since it is joined with "/gallery" at compile
// time.
const QString kFolder = QStringLiteral(MP_TEST_BINARY_DIR "/gallery");

// A failed ASSERT leaves only this helper, so the test goes on to the next picture after reporting
// the path.
void save(QWidget* w, const QString& name) {
  const QString path = kFolder + QLatin1Char('/') + name + QStringLiteral(".png");
  ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

// The caller owns the returned window, and the window owns everything placed in it. The voice
// router is only referenced and must outlive it.
QWidget* rows(const ViewContext& context, int width, VoiceRouter& voice) {
  auto* window = new QWidget;
  window->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(14);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new VoiceMenuButton(context, 20));
  buttons->addWidget(new StopTalkingButton(*context.theme, voice, true));
  buttons->addWidget(new StopTalkingButton(*context.theme, voice, false));
  buttons->addStretch(1);
  // The buttons have no parent until this call, which hands them to the window.
  column->addLayout(buttons);
  column->addWidget(new VoiceHereRow(context));
  column->addWidget(new AlertsHereRow(context));
  column->addStretch(1);
  window->resize(width, 420);
  return window;
}

TEST(VoiceControlsGallery, BothThemes) {
  QDir().mkpath(kFolder);
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // A new fixture for each theme, so the quiet time and word limits set during the light pass
    // don't show in the dark pictures.
    test::ViewFixture v;
    v.theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, v.theme);
    QtPresenter presenter(v.theme);
    v.context.presenter = &presenter;
    // Speech has to be running, or the stop buttons would stay hidden.
    v.voice.startTalking();

    for (const int width : {620, 380}) {
      std::unique_ptr<QWidget> window(rows(v.context, width, v.voice.router));
      window->show();
      test::ViewFixture::nextTurn();
      save(window.get(), tag + QStringLiteral("_voice_rows_") + (width > 400 ? "wide" : "narrow"));
    }
    v.state().updateSettings([&](Settings& s) {
      s.voiceHere = VoiceHere::all;
      // Counted from the fixture's clock, as the texts are, and not from the real time.
      s.voiceQuietUntil = (v.f.time.now() + std::chrono::minutes(90)).ms();
      s.alertsHere = AlertsHere::gentle;
    });
    {
      std::unique_ptr<QWidget> window(rows(v.context, 620, v.voice.router));
      window->show();
      test::ViewFixture::nextTurn();
      save(window.get(), tag + QStringLiteral("_voice_rows_quiet"));

      auto* anchor = window->findChild<QToolButton*>("voiceMenu.button");
      // The result is held and not waited for, so the popup is still open when it is grabbed
      // below.
      auto menu = presenter.menu(anchor, voiceMenuEntries(v.settings()));
      auto* popup = anchor->findChild<QMenu*>();
      ASSERT_NE(popup, nullptr);
      save(popup, tag + QStringLiteral("_voice_menu"));
      // Closed, with a turn to finish, before the window that holds its anchor is destroyed at the
      // end of this block.
      popup->hide();
      test::ViewFixture::nextTurn();
    }

    v.state().updateSettings([](Settings& s) {
      s.voiceQuietUntil = 0;
      s.narrationEnabled = true;
      // 23 is not among the offered limits, so the phone row falls back to its first choice.
      s.readWordsPhone = 23;
      s.readWordsOther = 0;
    });
    std::unique_ptr<QDialog> dialog(makeReadAloudDialog(v.context, nullptr));
    dialog->show();
    test::ViewFixture::nextTurn();
    save(dialog.get(), tag + QStringLiteral("_read_aloud_dialog"));
    dialog.reset();

    test::FakeAdvisor advisor;
    advisor.tips = {test::FakeAdvisor::tip("brief:2", "Shorter phone read-outs", "phone"),
                    test::FakeAdvisor::tip("snooze:10", "Snooze for 10 minutes", "snooze")};
    advisor.noticed = {"You snooze most alerts for about 10 minutes.", "You stop 4 of 5 phone read-outs."};
    // Gives the habit record an entry, so the card has something to forget.
    v.state().habits->spoke("phone");
    HabitTipsCard card(v.context, advisor.source());
    card.resize(520, 10);
    card.show();
    test::ViewFixture::nextTurn();
    card.findChild<QPushButton*>("noticedButton")->click();
    test::ViewFixture::nextTurn();
    // Opening the list changed the content. The layout is brought up to date first, then asked how
    // tall it is at 520 pixels, or the starting height of 10 could cut the picture.
    card.layout()->activate();
    card.resize(520, card.layout()->totalHeightForWidth(520));
    test::ViewFixture::nextTurn();
    save(&card, tag + QStringLiteral("_tips_card"));
  }
  // The style sheet belongs to the whole application and would otherwise stay on for later tests
  // in the same program.
  qApp->setStyleSheet(QString());
}

}  // namespace
