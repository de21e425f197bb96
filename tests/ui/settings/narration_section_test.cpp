// The narration section: its labels and samples as tables, then the view on
// real widgets over a real state and the real voice router, every control read
// back after a restart.
#include "ui/settings/narration/narration_snapshot.h"
#include "ui/settings/narration/narration_view.h"

#include "core/format/date_time_format.h"
#include "core/readout/mail_read_out.h"
#include "core/readout/pause_mark.h"
#include "core/readout/phone_read_out.h"
#include "core/readout/spoken_mail.h"
#include "core/readout/spoken_note.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "support/await.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/nav_row.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/switch_tile.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/time_btn.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;

namespace {

// The labels are tested in the order of the choices, because the interval box is driven by index:
// index 1 is 30 minutes and index 4 is 90.
TEST(NarrationSnapshot, IntervalsReadAsTheClockSaysThem) {
  QStringList labels;
  for (const int m : narrationIntervals()) labels << narrationIntervalLabel(m);
  EXPECT_EQ(labels, (QStringList{"15 min", "30 min", "45 min", "1 h", "1 h 30 min", "2 h", "3 h", "4 h"}));
  // A stored value that is not a choice is not rounded to the nearest one. 20 lies between 15 and
  // 30 and still shows 60, as do zero, negative and too large values.
  const std::pair<std::int64_t, int> shown[] = {{15, 15}, {240, 240}, {20, 60}, {0, 60}, {-5, 60}, {600, 60}};
  for (const auto& [stored, expected] : shown) EXPECT_EQ(shownNarrationInterval(stored), expected) << stored;
}

TEST(NarrationSnapshot, EachDetailLevelHasItsSample) {
  const std::pair<ReadOutDetail, const char*> samples[] = {
      {ReadOutDetail::heads, "\"New email from Dan.\""},
      {ReadOutDetail::brief, "\"Email from Dan: Kitchen quote.\""},
      {ReadOutDetail::detailed,
       "\"Email from Dan: Kitchen quote. Hi Mia, the quote for the kitchen rewire is attached, can you…\""},
      {ReadOutDetail::full, "\"Reads the whole email or notification.\""},
  };
  // The samples hold an ellipsis outside ASCII, so the bytes are read as UTF-8 before they are
  // compared.
  for (const auto& [level, sample] : samples) EXPECT_EQ(readOutSample(level), QString::fromUtf8(sample));
  QStringList names;
  // The selected segment gets a star, so one comparison covers the names, their order and the fact
  // that no other segment is selected.
  for (const Segment& s : readOutDetailSegments(ReadOutDetail::detailed))
    names << s.label + (s.selected ? "*" : "");
  EXPECT_EQ(names, (QStringList{"Heads-up", "Brief", "Detailed*", "Everything"}));
}

TEST(NarrationSnapshot, TheTrialIsAMailThenAPhoneNoteAtTheSameLevel) {
  const SpokenMail mail{"Dan", "Kitchen quote",
                        "Hi Mia, the quote for the kitchen rewire is attached. Let me know if Thursday still works for "
                        "the site visit and I will bring the parts list."};
  const SpokenNote note{"eufy Security", "Front Door", "Someone is at your front door."};
  for (const ReadOutDetail level :
       {ReadOutDetail::heads, ReadOutDetail::brief, ReadOutDetail::detailed, ReadOutDetail::full}) {
    // The read-out functions take the detail level as its settings text, not as the enum.
    const QString name = settingText(level);
    // The expected text is put together from the real mail and phone read-outs, so the trial must
    // change along with them. The pause mark keeps the two apart.
    EXPECT_EQ(readOutTrial(level), mailReadOut({mail}, name) + kPauseMark + phoneReadOut({note}, name)) << name.toStdString();
  }
  // Thursday stands in the mail's second sentence, so it is missing if the body is cut short at
  // this level.
  EXPECT_TRUE(readOutTrial(ReadOutDetail::full).contains("Thursday")) << "no word limit";
}

TEST(NarrationSnapshot, BackupVoicesShowTheStoredOneOnlyWhileInstalled) {
  const QStringList installed{"Alice", "Bob"};
  // The system default takes index 0, which moves every installed voice up by one: Bob is at 1 in
  // the installed list and at 2 here.
  auto c = backupVoiceChoices(installed, QString("Bob"));
  EXPECT_EQ(c.labels, (QStringList{"System default", "Alice", "Bob"}));
  EXPECT_EQ(c.shown, 2);
  // A stored voice that is no longer installed selects index 0. It gets no entry of its own, as
  // the next check shows with nothing installed.
  EXPECT_EQ(backupVoiceChoices(installed, QString("Gone")).shown, 0);
  EXPECT_EQ(backupVoiceChoices({}, QString("Bob")).labels, QStringList{"System default"});
  EXPECT_EQ(rateLabel(1.0), "1.0×");
  EXPECT_EQ(volumeLabel(0.9), "90%");
  // Hours and item counts are rounded to the nearest whole number: 2.6 reads as 3 h, and 4.4 items
  // as 4.
  EXPECT_EQ(soonHoursLabel(2.6), "3 h");
  EXPECT_EQ(itemsLabel(4.4), "4");
}

// Each test gets a fresh state, clock, presenter and voice from ViewFixture. Tests change the
// state, open a view on it, act on the widgets by object name, and then read the settings back.
class NarrationViewTest : public ::testing::Test, public test::ViewFixture {
 protected:
  // Set before any view is opened, so the backup voice list and the trial speech both go to the
  // recording system voice.
  NarrationViewTest() { context.services.systemVoice = &voice.system; }
  // The context is a parameter so that the restart test can open a second view over a reloaded
  // state.
  std::unique_ptr<NarrationView> open(const ViewContext& c) {
    auto view = std::make_unique<NarrationView>(c, SettingsWrite(c));
    // Tests look up rows below the picker as soon as this returns, so the view is made very tall
    // and given a turn after it is shown.
    view->resize(900, 4000);
    view->show();
    nextTurn();
    return view;
  }
  template <typename W>
  static W* find(QWidget& view, const char* name) {
    // A missing widget fails the test with its name, but the null pointer is still returned,
    // because a helper that returns a value cannot use ASSERT. Callers rely on the name being
    // there.
    auto* w = view.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static SettingsSwitch* sw(QWidget& view, const char* key) { return find<SettingsSwitch>(view, key); }
  QStringList spokenBySystem() const { return voice.system.spoken; }
};

TEST_F(NarrationViewTest, AnIntervalOutsideTheChoicesShowsAnHourAndStaysStored) {
  state().updateSettings([](Settings& s) { s.narrationEvery = 20; });
  auto view = open(context);
  auto* every = find<QComboBox>(*view, "narrationEvery");
  EXPECT_EQ(every->currentText(), "1 h");
  // Showing the fallback hour must not write it back: the stored 20 stays until the user picks
  // something.
  EXPECT_EQ(settings().narrationEvery, 20);
  // Qt sends activated for a choice made by the user and not for setCurrentIndex, so the test
  // emits it to stand for a pick. Index 4 is 1 h 30 min, stored as 90.
  emit every->activated(4);
  nextTurn();
  EXPECT_EQ(settings().narrationEvery, 90);
  EXPECT_EQ(every->currentText(), "1 h 30 min");
}

TEST_F(NarrationViewTest, TheSwitchTellsTheNextUpdateOrOff) {
  auto view = open(context);
  SettingsSwitch* enabled = sw(*view, "narrationEnabled");
  EXPECT_FALSE(enabled->isOn());
  enabled->tile()->toggle()->click();
  nextTurn();
  ASSERT_TRUE(settings().narrationEnabled);
  // The next slot is optional, so it is asserted before it is dereferenced below.
  const std::optional<Time> next = state().nextNarration();
  ASSERT_TRUE(next) << "09:00 on a day from 08:00 to 21:00 has a slot";
  const QString expected = "Next update at " + fmtDue(*next, settings());
  // The labels are collected anew at every call, because the text under the switch changes during
  // the test.
  auto texts = [&] {
    QStringList out;
    for (QLabel* l : enabled->findChildren<QLabel*>()) out << l->text();
    return out;
  };
  EXPECT_TRUE(texts().contains(expected)) << texts().join(" | ").toStdString();

  // From after Until: no slot today or tomorrow.
  presenter.answer(QTime(22, 0));
  // The presenter's answer is set before the click, since the click is what asks for a time.
  find<TimeBtn>(*view, "narrationFrom")->click();
  presenter.answer(QTime(7, 0));
  find<TimeBtn>(*view, "narrationTo")->click();
  nextTurn();
  // Times of day are stored as minutes after midnight, so 22:00 is 1320 and 07:00 is 420.
  EXPECT_EQ(settings().narrationFrom, 22 * 60);
  EXPECT_EQ(settings().narrationTo, 7 * 60);
  EXPECT_FALSE(state().nextNarration());
  // The narration setting itself was not touched since it was turned on. The text says Off because
  // there is no next slot to name.
  EXPECT_TRUE(texts().contains("Off")) << texts().join(" | ").toStdString();
}

TEST_F(NarrationViewTest, TryItSpeaksTheSampleWhenAskedAndNotWithTheVoiceOff) {
  state().updateSettings([](Settings& s) { s.readOutDetail = ReadOutDetail::heads; });
  auto view = open(context);
  auto* tryIt = find<QPushButton>(*view, "tryIt");
  struct Case {
    VoiceHere here;
    bool spoken;
  };
  // Pressing the button counts as asking, so the asked setting is enough to speak. With the voice
  // off even a direct press stays silent.
  const Case cases[] = {{VoiceHere::off, false}, {VoiceHere::asked, true}, {VoiceHere::all, true}};
  for (const Case& c : cases) {
    // Cleared in every round, so that the size of one below counts this press alone.
    voice.system.spoken.clear();
    state().updateSettings([&](Settings& s) { s.voiceHere = c.here; });
    tryIt->click();
    nextTurn();
    if (c.spoken) {
      ASSERT_EQ(spokenBySystem().size(), 1) << settingText(c.here).toStdString();
      EXPECT_EQ(spokenBySystem()[0], readOutTrial(ReadOutDetail::heads));
    } else {
      EXPECT_TRUE(spokenBySystem().isEmpty());
    }
    // The clock moves on between rounds, so the next press does not fall at the same moment as
    // this one.
    f.time.advance(seconds(5));
    nextTurn();
  }
  // A second press interrupts the first.
  voice.system.spoken.clear();
  // The last case left the voice on, and the clock stands still between these two presses. Both
  // texts reach the speaker, and at least one stop is recorded.
  tryIt->click();
  nextTurn();
  tryIt->click();
  nextTurn();
  EXPECT_EQ(spokenBySystem().size(), 2);
  EXPECT_GE(voice.stops(), 1);
}

TEST_F(NarrationViewTest, PhoneReadOutsOffHidesTheAppsRow) {
  auto view = open(context);
  auto* apps = find<NavRow>(*view, "phoneApps");
  EXPECT_TRUE(apps->isVisible());
  sw(*view, "phoneSpeak")->tile()->toggle()->click();
  nextTurn();
  EXPECT_FALSE(settings().phoneSpeak);
  EXPECT_FALSE(apps->isVisible());
  // Switching back on must bring the row back in the same view, without opening the section again.
  sw(*view, "phoneSpeak")->tile()->toggle()->click();
  nextTurn();
  EXPECT_TRUE(apps->isVisible());
}

TEST_F(NarrationViewTest, AnUninstalledBackupVoiceShowsSystemDefaultAndStaysStored) {
  voice.system.installed = {"Alice", "Bob"};
  state().updateSettings([](Settings& s) { s.narrationVoice = QStringLiteral("Gone"); });
  auto view = open(context);
  auto* backup = find<QComboBox>(*view, "narrationVoice");
  // The installed voices arrive after the view is shown. Three entries mean the system default
  // plus Alice and Bob, and before that the indexes used below would not fit.
  ASSERT_TRUE(QTest::qWaitFor([&] { return backup->count() == 3; }, 5000));
  EXPECT_EQ(backup->currentText(), "System default");
  // Showing the system default for a missing voice leaves the stored name alone, so the choice
  // survives if the voice is installed again.
  EXPECT_EQ(settings().narrationVoice, QString("Gone"));
  emit backup->activated(2);
  nextTurn();
  EXPECT_EQ(settings().narrationVoice, QString("Bob"));
  EXPECT_EQ(backup->currentText(), "Bob");
  emit backup->activated(0);
  nextTurn();
  // Picking the first entry clears the setting. The label "System default" is not stored as a
  // voice name.
  EXPECT_EQ(settings().narrationVoice, std::nullopt);
}

TEST_F(NarrationViewTest, TheNewMailSwitchAsksForAnAccountFirst) {
  auto view = open(context);
  QStringList texts;
  for (QLabel* l : sw(*view, "emailSpeakNew")->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("Add an email account in Settings → Email first.")) << texts.join("|").toStdString();
  sw(*view, "emailSpeakNew")->tile()->toggle()->click();
  nextTurn();
  // With no mail account the click is refused: the setting stays off and the text on the switch
  // says what to do first.
  EXPECT_FALSE(settings().emailSpeakNew);
}

TEST_F(NarrationViewTest, TheRowsUnderThePickerFollowTheFirstScreenOrComeWhenAsked) {
  // 30 is one of the choices, so the box can read 30 min only if the late rows were filled from
  // the state and not with the fallback hour.
  state().updateSettings([](Settings& s) { s.narrationEvery = 30; });
  // As the page shows it: in a scroll area whose first screen is the picker.
  QScrollArea scroll;
  scroll.setWidgetResizable(true);
  // The view starts without a parent. The scroll area takes ownership in setWidget and deletes it.
  auto* view = new NarrationView(context, SettingsWrite(context));
  // The constructor leaves the rows under the picker unbuilt, so nothing outside the picker can be
  // looked up yet.
  EXPECT_FALSE(view->restBuilt());
  scroll.setWidget(view);
  scroll.resize(780, 600);
  scroll.show();
  // Nobody calls buildRest here: showing the view is enough to bring the rows, some turns later.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->restBuilt(); }, 10000)) << "the rows under the picker never came";
  nextTurn();
  auto* every = find<QComboBox>(*view, "narrationEvery");
  EXPECT_EQ(every->currentText(), "30 min");
  EXPECT_TRUE(every->isVisibleTo(view));
  // mapTo gives the row's top in the view's coordinates, so it can be compared with the picker's
  // bottom edge.
  EXPECT_GT(every->mapTo(view, QPoint(0, 0)).y(), view->picker()->geometry().bottom());
  EXPECT_GE(view->height(), every->mapTo(view, QPoint(0, every->height())).y()) << "the section grew to hold them";

  // Asked for before the section is shown: made and refreshed at once, and only once.
  NarrationView early(context, SettingsWrite(context));
  early.buildRest();
  early.buildRest();
  EXPECT_EQ(find<QComboBox>(early, "narrationEvery")->currentText(), "30 min");
  // A second set of rows would carry the same object names, so counting the boxes by name shows
  // that the repeated call added nothing.
  EXPECT_EQ(early.findChildren<QComboBox*>(QStringLiteral("narrationEvery")).size(), 1);
}

TEST_F(NarrationViewTest, EveryControlRoundTripsARestart) {
  voice.system.installed = {"Alice", "Bob"};
  {
    auto view = open(context);
    // Each switch is flipped once from its default, so the values expected after the restart are
    // the opposites of the defaults. The exception is emailSpeakNew, which refuses the click
    // without an account.
    for (const char* key : {"narrationEnabled", "narrationEvents", "narrationReminders", "narrationOverdue",
                            "narrationSkipIfEmpty", "narrationSpeakAlerts", "emailSpeakNew", "phoneSpeak",
                            "narrationChime", "narrationSkipInGame"}) {
      sw(*view, key)->tile()->toggle()->click();
      nextTurn();
    }
    emit find<QComboBox>(*view, "narrationEvery")->activated(1);
    presenter.answer(QTime(7, 15));
    find<TimeBtn>(*view, "narrationFrom")->click();
    presenter.answer(QTime(20, 45));
    find<TimeBtn>(*view, "narrationTo")->click();
    emit find<SegmentedChoice>(*view, "narrationScope")->chosen("week");
    emit find<SegmentedChoice>(*view, "readOutDetail")->chosen("full");
    find<SettingsSlider>(*view, "narrationSoonHours")->slider()->setValue(5);   // 1 + 5 = 6 h
    find<SettingsSlider>(*view, "narrationMaxItems")->slider()->setValue(6);    // 7 items
    // The slider moves in whole positions, so 500 is a place on its track and not a rate. The
    // setting it leads to is 1.2.
    find<SettingsSlider>(*view, "narrationRate")->slider()->setValue(500);      // 1.2
    find<SettingsSlider>(*view, "narrationVolume")->slider()->setValue(1000);   // 1.0
    auto* backup = find<QComboBox>(*view, "narrationVoice");
    // The voices must be in the box before index 1 means Alice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backup->count() == 3; }, 5000));
    emit backup->activated(1);
    nextTurn();
  }
  // Pending changes have to be on disk before the folder is read again.
  f.flush();

  auto store = test::await(Store::at(f.folder()));
  // A separate state is loaded from the same folder, so a setting that lived only in the first
  // state's memory would show up as lost.
  auto again = test::await(AppState::loadFrom(store, f.desktop.ports(), &f.http));
  const Settings& s = again->settings();
  EXPECT_TRUE(s.narrationEnabled);
  EXPECT_FALSE(s.narrationEvents);
  EXPECT_FALSE(s.narrationReminders);
  EXPECT_FALSE(s.narrationOverdue);
  EXPECT_FALSE(s.narrationSkipIfEmpty);
  EXPECT_TRUE(s.narrationSpeakAlerts);
  EXPECT_FALSE(s.emailSpeakNew);
  EXPECT_FALSE(s.phoneSpeak);
  EXPECT_FALSE(s.narrationChime);
  EXPECT_FALSE(s.narrationSkipInGame);
  EXPECT_EQ(s.narrationEvery, 30);
  EXPECT_EQ(s.narrationFrom, 7 * 60 + 15);
  EXPECT_EQ(s.narrationTo, 20 * 60 + 45);
  EXPECT_EQ(s.narrationScope, NarrationScope::week);
  EXPECT_EQ(s.readOutDetail, ReadOutDetail::full);
  EXPECT_EQ(s.narrationSoonHours, 6);
  EXPECT_EQ(s.narrationMaxItems, 7);
  // The rate and volume are floating point values worked out from slider positions, so they are
  // compared with a small tolerance.
  EXPECT_NEAR(s.narrationRate, 1.2, 1e-9);
  EXPECT_NEAR(s.narrationVolume, 1.0, 1e-9);
  EXPECT_EQ(s.narrationVoice, QString("Alice"));

  ViewContext restarted = context;
  // Only the state is swapped; presenter and voice stay shared. The reloaded state is declared
  // before the view and so outlives it.
  restarted.state = again.get();
  auto view = open(restarted);
  EXPECT_TRUE(sw(*view, "narrationEnabled")->isOn());
  EXPECT_FALSE(sw(*view, "phoneSpeak")->isOn());
  EXPECT_EQ(find<QComboBox>(*view, "narrationEvery")->currentText(), "30 min");
  EXPECT_EQ(find<TimeBtn>(*view, "narrationFrom")->minutes(), 7 * 60 + 15);
  EXPECT_TRUE(find<SegmentedChoice>(*view, "narrationScope")->button("week")->isChecked());
  EXPECT_TRUE(find<SegmentedChoice>(*view, "readOutDetail")->button("full")->isChecked());
  EXPECT_EQ(find<SettingsSlider>(*view, "narrationSoonHours")->valueText(), "6 h");
  EXPECT_EQ(find<SettingsSlider>(*view, "narrationRate")->valueText(), "1.2×");
  EXPECT_EQ(find<SettingsSlider>(*view, "narrationVolume")->valueText(), "100%");
  auto* backup = find<QComboBox>(*view, "narrationVoice");
  ASSERT_TRUE(QTest::qWaitFor([&] { return backup->count() == 3; }, 5000));
  EXPECT_EQ(backup->currentText(), "Alice");
}

}  // namespace
