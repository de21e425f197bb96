// The notes voice section over a real state whose speaker records what is
// said, and a dictation over a scripted recogniser.
#include "ui/settings/notes_voice/notes_voice_snapshot.h"
#include "ui/settings/notes_voice/notes_voice_view.h"

#include "core/dictation/dictation.h"
#include "core/records/note.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "support/await.h"
#include "support/fakes/fake_recogniser.h"
#include "support/gallery.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/switch_tile.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/frame/settings_page.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;

namespace {

// The speaker is replaced by a recorder that appends each text to spoken, and the recogniser
// offers two scripted languages. Tests open the view, press its buttons by object name, and
// compare what was said or stored.
class NotesVoiceSectionTest : public ::testing::Test, public test::ViewFixture {
 protected:
  NotesVoiceSectionTest() {
    // The replacement speaker notes the text and finishes at once, so a read-out takes no real
    // time and the next press finds nothing still talking.
    f.desktop.speaker.onSpeak = [this](QString text, QString, bool) -> QCoro::Task<> {
      spoken << text;
      co_return;
    };
    recogniser.scriptLocales({{QStringLiteral("en-GB"), QStringLiteral("English (United Kingdom)")},
                              {QStringLiteral("de-DE"), QStringLiteral("Deutsch (Deutschland)")}});
    // Members are built before the constructor body runs, so dictation already exists when its
    // address is handed to the views.
    context.services.dictation = &dictation;
  }
  std::unique_ptr<NotesVoiceView> open(const ViewContext& c) {
    auto view = std::make_unique<NotesVoiceView>(c, SettingsWrite(c));
    view->resize(760, 1400);
    view->show();
    // The languages are fetched after the view is shown. Waiting here means that every test sees a
    // complete language box.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->localesKnown(); }, 10000));
    nextTurn();
    return view;
  }
  // The caller passes how many texts had been said before the press. The wait ends when one more
  // has come, so spoken.last() belongs to this press and not to an earlier one.
  void press(NotesVoiceView& view, const char* name, int saidBefore) {
    view.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return spoken.size() > saidBefore; }, 10000));
  }
  static QStringList entries(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }

  test::FakeRecogniser recogniser;
  // It holds on to the recogniser above, so the order matters: members are built from top to
  // bottom and destroyed in reverse.
  Dictation dictation{recogniser};
  QStringList spoken;
};

TEST_F(NotesVoiceSectionTest, TheButtonsReadWhatThereIsAndChangedFindsNothingTheSecondTime) {
  auto view = open(context);
  press(*view, "readAll", 0);
  // Having nothing to read is spoken as a sentence and not passed over in silence. The press
  // helper depends on that, as it waits for a new text.
  EXPECT_EQ(spoken.last(), "You have no notes yet.");
  press(*view, "readPinned", 1);
  EXPECT_EQ(spoken.last(), "You have no pinned notes.");

  f.time.advance(std::chrono::minutes(1));  // written after the last read-out
  auto note = std::make_shared<Note>();
  note->title = QStringLiteral("Boiler service");
  state().upsertNote(note);
  // Two texts have been said so far, hence the 2. This read-out also moves the point that changes
  // are counted from, so the next press finds nothing new.
  press(*view, "readChanged", 2);
  EXPECT_TRUE(spoken.last().contains("Boiler service")) << spoken.last().toStdString();
  press(*view, "readChanged", 3);
  EXPECT_EQ(spoken.last(), "No notes have changed since last time.");
}

TEST_F(NotesVoiceSectionTest, StopIsAStopByTheUser) {
  auto view = open(context);
  // The voice must be talking first, so that the button has something to cut off.
  voice.startTalking();
  view->findChild<QPushButton*>(QStringLiteral("stopReading"))->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !voice.cutOffs.isEmpty(); }, 10000));
  // The whole list is compared, so a second cut-off from the same click would fail the test.
  EXPECT_EQ(voice.cutOffs, QStringList{"phone"});
}

TEST_F(NotesVoiceSectionTest, LanguagesComeFromTheRecogniserAndAnUnknownStoredOneShowsTheDeviceLanguage) {
  // French is not among the two scripted languages. The box falls back to its first entry, while
  // the stored code stays as it is.
  state().updateSettings([](Settings& s) { s.dictationLocale = QStringLiteral("fr-FR"); });
  auto view = open(context);
  auto* language = view->findChild<QComboBox*>(QStringLiteral("dictationLocale"));
  EXPECT_EQ(entries(language),
            (QStringList{"Device language", "English (United Kingdom)", "Deutsch (Deutschland)"}));
  EXPECT_EQ(language->currentIndex(), 0);
  EXPECT_EQ(settings().dictationLocale, QStringLiteral("fr-FR"));
  // Index 0 is the device language, so the recogniser's languages start at 1 and German is at 2.
  language->activated(2);
  nextTurn();
  EXPECT_EQ(settings().dictationLocale, QStringLiteral("de-DE"));
  EXPECT_EQ(language->currentIndex(), 2);
  language->activated(0);
  nextTurn();
  // The device language is stored as no value at all, not as a language code.
  EXPECT_EQ(settings().dictationLocale, std::nullopt);
}

TEST_F(NotesVoiceSectionTest, WithoutRecognitionOnlyTheDeviceLanguageIsOffered) {
  // A copy of the context is changed, so the fixture's own keeps its dictation. With none to ask,
  // the view must still report its languages as known, or open would time out.
  ViewContext none = context;
  none.services.dictation = nullptr;
  auto view = open(none);
  EXPECT_EQ(entries(view->findChild<QComboBox*>(QStringLiteral("dictationLocale"))), QStringList{"Device language"});
  EXPECT_EQ(entries(view->findChild<QComboBox*>(QStringLiteral("dictationEngine"))),
            (QStringList{"Best for this device", "System voice typing (not on this desktop)", "Built-in recogniser"}));
}

TEST_F(NotesVoiceSectionTest, PauseTexts) {
  // Milliseconds are shown as seconds with one decimal. 1249 rounds down to 1.2, while 1250 lies
  // exactly halfway and must go up to 1.3.
  const std::pair<double, QString> cases[] = {{900, "0.9 s"}, {0, "0.0 s"}, {3000, "3.0 s"}, {1249, "1.2 s"},
                                              {1250, "1.3 s"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(notesPauseText(ms), text) << ms;
}

TEST_F(NotesVoiceSectionTest, EveryControlRoundTripsARestart) {
  {
    auto view = open(context);
    view->findChild<SegmentedChoice*>(QStringLiteral("noteReadMode"))->button(QStringLiteral("summary"))->click();
    // This slider's positions are the milliseconds themselves: 1500 is stored as 1500 and reads as
    // 1.5 s after the restart.
    view->findChild<SettingsSlider*>(QStringLiteral("noteReadPauseMs"))->slider()->setValue(1500);
    // One click flips each switch from its default. The mix of true and false expected below
    // therefore also pins down the defaults.
    for (const char* key : {"noteReadChecklist", "noteReadDoneItems", "noteReadOnClose", "narrationPinnedNotes",
                            "dictationCommands", "dictationContinuous", "dictationAutoPunctuation"})
      view->findChild<SettingsSwitch*>(QString::fromLatin1(key))->tile()->toggle()->click();
    // Index 2 is the built-in recogniser, and index 1 of the language box is the first scripted
    // language, en-GB.
    view->findChild<QComboBox*>(QStringLiteral("dictationEngine"))->activated(2);
    view->findChild<QComboBox*>(QStringLiteral("dictationLocale"))->activated(1);
    nextTurn();
  }
  // The changes must reach the disk before a second state is loaded from the same folder.
  f.flush();
  auto store = test::await(Store::at(f.folder()));
  auto again = test::await(AppState::loadFrom(store, f.desktop.ports(), &f.http));
  const Settings& s = again->settings();
  EXPECT_EQ(s.noteReadMode, NoteReadMode::summary);
  EXPECT_EQ(s.noteReadPauseMs, 1500);
  EXPECT_FALSE(s.noteReadChecklist);
  EXPECT_TRUE(s.noteReadDoneItems);
  EXPECT_TRUE(s.noteReadOnClose);
  EXPECT_TRUE(s.narrationPinnedNotes);
  EXPECT_FALSE(s.dictationCommands);
  EXPECT_FALSE(s.dictationContinuous);
  EXPECT_FALSE(s.dictationAutoPunctuation);
  EXPECT_EQ(s.dictationEngine, DictationEngine::builtIn);
  EXPECT_EQ(s.dictationLocale, QStringLiteral("en-GB"));

  ViewContext restarted = context;
  // The new view reads the reloaded state but uses the same dictation, so the stored en-GB can be
  // matched to its label again.
  restarted.state = again.get();
  {
    auto view = open(restarted);
    EXPECT_TRUE(view->findChild<SegmentedChoice*>(QStringLiteral("noteReadMode"))
                    ->button(QStringLiteral("summary"))
                    ->isChecked());
    EXPECT_EQ(view->findChild<SettingsSlider*>(QStringLiteral("noteReadPauseMs"))->valueText(), "1.5 s");
    EXPECT_TRUE(view->findChild<SettingsSwitch*>(QStringLiteral("noteReadOnClose"))->isOn());
    EXPECT_FALSE(view->findChild<SettingsSwitch*>(QStringLiteral("dictationCommands"))->isOn());
    EXPECT_EQ(view->findChild<QComboBox*>(QStringLiteral("dictationEngine"))->currentIndex(), 2);
    EXPECT_EQ(view->findChild<QComboBox*>(QStringLiteral("dictationLocale"))->currentText(),
              "English (United Kingdom)");
  }
  // The view is gone by now. Writes still pending in the reloaded state are finished before that
  // state is destroyed.
  test::await(again->flush());
}

TEST_F(NotesVoiceSectionTest, Gallery) {
  ViewContext shown;
  test::inBothPalettes(theme, shown, context, [&](const QString& tag) {
    for (const int width : {1360, 420}) {
      auto page = std::make_unique<SettingsPage>(PageContext{.view = shown}, QStringLiteral("notesvoice"));
      page->setAutoFillBackground(true);
      // The narrow page gets more height, since the same rows need more room when their texts
      // wrap.
      page->resize(width, width > 820 ? 1100 : 1500);
      page->show();
      // The cast checks that the section name led to the notes voice view. It also gives access to
      // localesKnown, which must be true before the picture is taken, or the language box could be
      // incomplete.
      auto* view = qobject_cast<NotesVoiceView*>(page->body());
      ASSERT_TRUE(view);
      ASSERT_TRUE(QTest::qWaitFor([&] { return view->localesKnown(); }, 10000));
      nextTurn();
      test::saveToGallery(page.get(), QStringLiteral("settings_notesvoice_%1_%2").arg(width).arg(tag));
    }
  });
}

}  // namespace
