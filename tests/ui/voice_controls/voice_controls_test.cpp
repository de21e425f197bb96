/*
 * Checks the voice and alert controls at two levels: the snapshot functions, which turn settings
 * into labels, icons and ticks, and the widgets, which turn clicks into settings and stopped
 * speech. For a menu or dialog the test queues an answer on the scripted presenter first, then
 * clicks, then lets a turn pass before it reads the settings. A fixed clock makes quiet times
 * exact, and the fake voice counts stops apart from the cuts reported as the user's own.
 */
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/view_fixture.h"
#include "ui/voice_controls/alerts_here_row.h"
#include "core/phone/phone_choices.h"
#include "ui/voice_controls/read_aloud_dialog.h"
#include "ui/voice_controls/read_words_row_view.h"
#include "ui/voice_controls/stop_talking_button.h"
#include "ui/voice_controls/voice_controls_snapshot.h"
#include "ui/voice_controls/voice_here_row.h"
#include "ui/voice_controls/voice_menu_button.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace mp;

namespace {

class VoiceControlsTest : public ::testing::Test, public test::ViewFixture {
 protected:
  // Sets the quiet time directly, counted from the fixture's clock, without passing through a
  // control that would also stop speech.
  void quietFor(Duration d) {
    state().updateSettings([&](Settings& s) { s.voiceQuietUntil = (f.time.now() + d).ms(); });
  }
  // Keeps menu order, so a comparison checks both which entries are ticked and where they stand.
  static QStringList checkedKeys(const QList<MenuEntry>& entries) {
    QStringList keys;
    for (const MenuEntry& e : entries)
      if (e.checked) keys << e.key;
    return keys;
  }
};

TEST_F(VoiceControlsTest, WhileQuietTheMenuButtonSaysSoAndEverythingIsUnticked) {
  // The clock stands at 9:00, so 90 minutes end at 10:30, the time expected in the tooltip and in
  // the menu.
  quietFor(std::chrono::minutes(90));
  const VoiceButtonLook look = voiceButtonLook(settings());
  EXPECT_EQ(look.icon, "volume_mute");
  EXPECT_TRUE(look.error);
  EXPECT_EQ(look.tooltip, "Quiet until 10:30 AM");
  const QList<MenuEntry> entries = voiceMenuEntries(settings());
  // No voice mode is ticked during quiet time, since none of them applies just then. The alert
  // choice has its own tick and keeps it.
  EXPECT_EQ(checkedKeys(entries), (QStringList{"a_asSet"}));
  QStringList keys;
  for (const MenuEntry& e : entries) keys << e.key;
  // Voice entries come first and alert entries after the one with an empty key. "talk" stands here
  // where the quiet choices would otherwise be, and its label is checked by position below.
  EXPECT_EQ(keys, (QStringList{"all", "asked", "off", "talk", "what", "", "a_asSet", "a_gentle", "a_silent", "a_off"}));
  EXPECT_EQ(entries[3].label, "Talk again now (quiet until 10:30 AM)");

  // Choosing "Read everything aloud" ends the quiet time.
  VoiceMenuButton button(context);
  button.show();
  EXPECT_EQ(button.button()->toolTip(), "Quiet until 10:30 AM");
  // Queued before the click, because the menu takes its answer as soon as it asks.
  presenter.answer(QStringLiteral("all"));
  button.button()->click();
  nextTurn();
  EXPECT_EQ(settings().voiceQuietUntil, 0);
  EXPECT_EQ(settings().voiceHere, VoiceHere::all);
  // The tooltip follows the settings without the button being built again.
  EXPECT_EQ(button.button()->toolTip(), "Sound & voice");
}

TEST_F(VoiceControlsTest, MenuLooksByVoiceMode) {
  struct Row {
    QString here;
    QString icon, tooltip;
    QStringList checked, keys;
  };
  const std::vector<Row> rows = {
      {"all", "volume_up", "Sound & voice", {"all", "a_asSet"}, {"hour", "morning"}},
      {"asked", "volume_mute", "Voice: only when you ask", {"asked", "a_asSet"}, {"hour", "morning"}},
      {"off", "volume_off", "Voice is muted here. Sound & voice options", {"off", "a_asSet"}, {"hour", "morning"}},
  };
  for (const Row& r : rows) {
    // The text must name a known mode, as the optional is read without a check.
    state().updateSettings([&](Settings& s) { s.voiceHere = *settingFromText<VoiceHere>(r.here); });
    EXPECT_EQ(voiceButtonLook(settings()).icon, r.icon);
    EXPECT_EQ(voiceButtonLook(settings()).tooltip, r.tooltip);
    EXPECT_EQ(checkedKeys(voiceMenuEntries(settings())), r.checked);
  }
}

TEST_F(VoiceControlsTest, EachControlStopsSpeechAsItShould) {
  VoiceMenuButton button(context);
  AlertsHereRow alerts(context);
  QWidget bar;
  // Owned by the bar, which deletes it. The reference stays good for the whole test.
  auto& stop = *new StopTalkingButton(theme, voice.router, true, &bar);
  button.show();
  alerts.show();
  bar.show();
  // The bar is shown, so only the lack of speech can be hiding the button.
  EXPECT_FALSE(stop.isVisible());

  // The menu's "off" and "Quiet for 1 hour" stop without reporting a cut.
  voice.startTalking("phone");
  EXPECT_TRUE(stop.isVisible());
  presenter.answer(QStringLiteral("off"));
  button.button()->click();
  nextTurn();
  EXPECT_EQ(settings().voiceHere, VoiceHere::off);
  // The count runs on through the test: one stop here, two after the quiet hour.
  EXPECT_EQ(voice.stops(), 1);
  EXPECT_FALSE(stop.isVisible());

  // Set to "asked", and not the default, so that ending the quiet time later can be seen to leave
  // the mode alone.
  state().updateSettings([](Settings& s) { s.voiceHere = VoiceHere::asked; });
  voice.startTalking("email");
  alerts.findChild<QPushButton*>("quietHour")->click();
  nextTurn();
  EXPECT_EQ(voice.stops(), 2);
  EXPECT_EQ(settings().voiceQuietUntil, (f.time.now() + std::chrono::hours(1)).ms());
  // Both stops came from changing a setting. Neither may be recorded as the user cutting off that
  // kind of read-out.
  EXPECT_TRUE(voice.cutOffs.isEmpty());

  // "End now" shows while quiet and leaves "asked".
  EXPECT_EQ(alerts.findChild<QLabel*>("quietText")->text(), "Quiet until 10 AM");
  alerts.findChild<QPushButton*>("endNow")->click();
  nextTurn();
  EXPECT_EQ(settings().voiceQuietUntil, 0);
  EXPECT_EQ(settings().voiceHere, VoiceHere::asked);

  // Only "Stop talking" is the user's own stop.
  voice.startTalking("phone");
  // Stops the test here if the button is hidden, since the steps below are about a press the user
  // could make.
  ASSERT_TRUE(stop.isVisible());
  stop.button()->click();
  nextTurn();
  // The kind that was being read is reported, "phone" here, and only for this last stop.
  EXPECT_EQ(voice.cutOffs, QStringList{"phone"});
  EXPECT_FALSE(stop.isVisible());
  EXPECT_EQ(stop.button()->toolTip(), "Stop talking");
}

TEST_F(VoiceControlsTest, MenuAlertChoicesAndQuietEntries) {
  VoiceMenuButton button(context);
  button.show();
  for (const auto& [answer, alerts] :
       std::vector<std::pair<QString, AlertsHere>>{{"a_silent", AlertsHere::silent}, {"a_off", AlertsHere::off}}) {
    presenter.answer(answer);
    button.button()->click();
    nextTurn();
    EXPECT_EQ(settings().alertsHere, alerts);
  }
  presenter.answer(QStringLiteral("morning"));
  button.button()->click();
  nextTurn();
  // At 9:00 today's 7:00 has passed, so "morning" means 7:00 on the following day.
  EXPECT_EQ(settings().voiceQuietUntil, Time::fromLocal(2026, 12, 17, 7, 0).ms());
  presenter.answer(QStringLiteral("talk"));
  button.button()->click();
  nextTurn();
  EXPECT_EQ(settings().voiceQuietUntil, 0);
  // Closing the menu without a choice must change nothing, so "a_off" from the loop above is still
  // set.
  presenter.dismiss();
  button.button()->click();
  nextTurn();
  EXPECT_EQ(settings().alertsHere, AlertsHere::off);
  // Every queued answer was used, so no click failed to open its menu.
  EXPECT_TRUE(presenter.scriptDone());
}

TEST_F(VoiceControlsTest, RowsShowTheirModeAndTheDefaultForAnUnknownOne) {
  const auto selected = [](const QList<Segment>& segments) {
    QStringList out;
    for (const Segment& x : segments)
      if (x.selected) out << x.value;
    return out;
  };
  // Width may change labels and icons, but not the selected segment or the line below it, so both
  // widths expect the same.
  for (const bool narrow : {false, true}) {
    // Neither word is a known mode. Reading them gives the defaults, "all" and "asSet", and
    // doesn't fail or leave a row with nothing selected.
    const Settings s = Settings::fromJson(parseJson(std::string(R"({"voiceHere":"loud","alertsHere":"sometimes"})")));
    const VoiceHereSnapshot v = voiceHereSnapshot(s, narrow);
    EXPECT_EQ(selected(v.segments), QStringList{"all"});
    EXPECT_EQ(v.line, "Read-outs, spoken alerts and updates all play here.");
    const AlertsHereSnapshot a = alertsHereSnapshot(s, narrow);
    EXPECT_EQ(selected(a.segments), QStringList{"asSet"});
    EXPECT_EQ(a.line, "Each alert sounds the way it is set (Gentle, Standard, Loud…). Quiet hours still apply.");
  }
  Settings s;
  s.voiceHere = VoiceHere::off;
  EXPECT_EQ(voiceHereSnapshot(s, false).line, "This computer never talks. Your phone keeps reading things out as usual.");
  s.alertsHere = AlertsHere::silent;
  EXPECT_EQ(alertsHereSnapshot(s, false).line,
            "Alerts show here without sound or vibration. your phone still rings as set.");
}

TEST_F(VoiceControlsTest, NarrowRowsShowShortLabelsWithoutIcons) {
  VoiceHereRow row(context);
  row.resize(600, 120);
  row.show();
  nextTurn();
  auto* asked = row.findChild<QPushButton*>("asked");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->text(), "Only when I ask");
  EXPECT_FALSE(asked->icon().isNull());
  EXPECT_TRUE(row.findChild<QPushButton*>("all")->isChecked());
  // 600 pixels gives the full label with its icon, 419 the short one without. The same button is
  // read before and after, so the row has to relabel it in place; replacing it would leave this
  // pointer dangling.
  row.resize(419, 120);
  nextTurn();
  EXPECT_EQ(asked->text(), "When I ask");
  EXPECT_TRUE(asked->icon().isNull());

  // A choice clears the quiet time and stops speech.
  quietFor(std::chrono::hours(1));
  // Speech runs during the quiet time here so that one click can show both effects: the quiet time
  // ends and the speech stops.
  voice.startTalking();
  asked->click();
  nextTurn();
  EXPECT_EQ(settings().voiceHere, VoiceHere::asked);
  EXPECT_EQ(settings().voiceQuietUntil, 0);
  EXPECT_TRUE(asked->isChecked());
  EXPECT_EQ(voice.stops(), 1);
  EXPECT_TRUE(voice.cutOffs.isEmpty());
}

TEST_F(VoiceControlsTest, WordLimits) {
  state().updateSettings([](Settings& s) {
    s.readWordsPhone = 23;
    s.readWordsAlert = 0;
  });
  // Writes out the settings made above and then forgets them, so that documents seen later can
  // only come from opening the rows.
  f.flush();
  f.clearDocuments();
  ReadWordsRowView phone(context, "phone");
  ReadWordsRowView alert(context, "alert");
  phone.show();
  alert.show();
  nextTurn();
  // 23 is not an offered limit. The box shows its first choice, but the stored 23 must stay until
  // the user picks something.
  EXPECT_EQ(phone.box()->currentIndex(), 0);
  EXPECT_EQ(phone.box()->currentText(), "As the level says");
  EXPECT_EQ(alert.box()->currentText(), "No limit");
  // The first choice plus 28 limits, from 1 word at index 1 to 100 words at index 28.
  EXPECT_EQ(phone.box()->count(), 29);
  EXPECT_EQ(phone.box()->itemText(1), "1 word");
  EXPECT_EQ(phone.box()->itemText(28), "100 words");
  f.flush();
  EXPECT_EQ(settings().readWordsPhone, 23);
  EXPECT_TRUE(f.documentKeys().isEmpty());  // nothing written until the user chooses

  // The first choice reads differently by kind: phone and mail fall back to the level, alerts and
  // other read-outs have no limit.
  for (const auto& [which, zero] : std::vector<std::pair<QString, QString>>{
           {"phone", "As the level says"}, {"email", "As the level says"}, {"alert", "No limit"}, {"other", "No limit"}})
    EXPECT_EQ(readWordsSnapshot(settings(), which).choices.front().second, zero);
  EXPECT_EQ(readWordsSnapshot(settings(), "other").sublabel, "Updates about your day, AI answers, notes");

  phone.box()->setCurrentIndex(21);  // 25 words
  // Qt sends this signal only when a user picks an entry, not when code sets the index, so the
  // test has to send it itself.
  emit phone.box()->activated(21);
  EXPECT_EQ(settings().readWordsPhone, 25);
}

TEST_F(VoiceControlsTest, ReadAloudDialog) {
  state().updateSettings([](Settings& s) {
    s.narrationEnabled = true;
    s.narrationEvery = 45;
    // Five apps, of which the summary names three and counts the other two.
    s.phoneQuietApps = {"chat", "games", "news", "shop", "bank"};
  });
  // Made without a parent, so the pointer here is what deletes it.
  std::unique_ptr<QDialog> dialog(makeReadAloudDialog(context, nullptr));
  dialog->show();
  nextTurn();
  auto* turnAllOff = dialog->findChild<QPushButton*>("turnAllOff");
  EXPECT_TRUE(turnAllOff->isVisible());
  EXPECT_TRUE(dialog->findChild<QPushButton*>("phoneApps")->isVisible());
  const ReadAloudSnapshot r = readAloudSnapshot(settings(), phoneReadOutSummary(settings()));
  EXPECT_EQ(r.switches[0].subtitle, "Every 45 minutes");
  EXPECT_EQ(r.switches[3].subtitle, "Every app except chat, games, news and 2 more");
  // Only the difference matters, as the settings made above have already sent notifications.
  const int notified = f.notifications;
  turnAllOff->click();
  nextTurn();
  // All the switches go off in a single update. Writing them one by one would notify once for
  // each.
  EXPECT_EQ(f.notifications, notified + 1);
  const Settings& s = settings();
  EXPECT_FALSE(s.narrationEnabled || s.narrationSpeakAlerts || s.emailSpeakNew || s.phoneSpeak || s.aiSpeakReplies ||
               s.noteReadOnClose);
  // With nothing left on there is nothing to turn off, so the button goes, and so does the one for
  // choosing phone apps.
  EXPECT_FALSE(turnAllOff->isVisible());
  EXPECT_FALSE(dialog->findChild<QPushButton*>("phoneApps")->isVisible());
  EXPECT_TRUE(dialog->isVisible());  // stays open
  EXPECT_EQ(phoneReadOutSummary(s), "Not read out");
}

TEST_F(VoiceControlsTest, TheMenuOpensTheDialogThroughThePresenter) {
  VoiceMenuButton button(context);
  button.show();
  presenter.answer(QStringLiteral("what"));
  // The second answer is for the dialog. Answers are used in the order they were queued, so the
  // menu's "what" has to come first.
  presenter.answer(int(QDialog::Accepted));
  button.button()->click();
  nextTurn();
  EXPECT_EQ(presenter.asked().last(), "dialog: readAloudDialog");
}

}  // namespace
