// The alert profiles section and its editor on a real state: the cards' lines,
// the list's buttons, the editor's presets and rules, the preview on the fake
// player, and Delete with its way back.
#include "ui/settings/profiles/profile_editor.h"
#include "ui/settings/profiles/profiles_snapshot.h"
#include "ui/settings/profiles/profiles_view.h"

#include "core/settings/settings.h"
#include "core/sound/sound_engine.h"
#include "core/sound/tone_library.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "support/await.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/switch_tile.h"
#include "ui/pages/reminders/reminder_editor_parts.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/settings_switch.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;

namespace {

// Checks the one-line profile texts and the intensity presets as plain functions, then drives
// ProfilesView and ProfileEditor on the fixture's real state. In the editor tests a callback works
// in the dialog while it is open, a queued presenter answer ends it, and the result is read back
// from the state. Cards follow the state only after a turn of the event loop, so nextTurn stands
// between a change and a look at the view. Two tests also flush and load a second AppState from
// the same folder to see what reached the store.
TEST(ProfilesSnapshot, CardLinesSayWhatEachProfileDoes) {
  // Built-in profiles are taken by position here: 4 is the violent one, 3 the loud one and 2 the
  // standard one, so reordering defaults() breaks these tests.
  const AlertProfile violent = AlertProfile::defaults()[4];
  AlertProfile capped = violent;
  // A cap of 3 adds "×3" to the nag part; the uncapped profile's line shows no count.
  capped.maxNags = 3;
  // Only the file name of a custom path reaches the line, and 0.5 is shown as 50%.
  AlertProfile custom{.sound = QStringLiteral("custom:/home/me/sounds/door.wav"), .volume = 0.5};
  AlertProfile neverGivesUp = AlertProfile::defaults()[3];
  const struct {
    // The table refers to the profiles and does not copy them, so the locals above must outlive
    // the loop.
    const AlertProfile& profile;
    const char* line;
  } cases[] = {
      {violent, "Violent · Klaxon (violent) · 100% · escalating · nags every 2 min · takeover"},
      {capped, "Violent · Klaxon (violent) · 100% · escalating · nags every 2 min ×3 · takeover"},
      {custom, "Standard · Custom: door.wav · 50%"},
      {neverGivesUp, "Loud · Digital alarm · 90% · nags every 5 min"},
  };
  for (const auto& c : cases) EXPECT_EQ(profileSubtitle(c.profile), QString::fromUtf8(c.line));
}

TEST(ProfilesSnapshot, PresetsSetOnlyTheirOwnFields) {
  // Starts with persistent off so that the loud preset turning it on can be seen.
  AlertProfile p{.persistent = false};
  applyIntensityPreset(p, AlertIntensity::loud);
  EXPECT_TRUE(p.persistent);
  EXPECT_EQ(p.sound, "alarm");
  // Gentle changes sound and volume but leaves persistent as loud set it: a preset does not reset
  // what it has no value for.
  applyIntensityPreset(p, AlertIntensity::gentle);
  EXPECT_TRUE(p.persistent);
  EXPECT_EQ(p.sound, "chime");
  EXPECT_DOUBLE_EQ(p.volume, 0.35);
  applyIntensityPreset(p, AlertIntensity::violent);
  // Silent goes on top of violent to show that escalate, persistent and takeover stay on while
  // sound and volume change.
  applyIntensityPreset(p, AlertIntensity::silent);
  EXPECT_TRUE(p.escalate && p.persistent && p.takeover);
  EXPECT_EQ(p.sound, "none");
  EXPECT_EQ(p.volume, 0.0);
}

TEST(ProfilesSnapshot, SavedNamesAndShownSounds) {
  const AlertProfile user;
  // A user profile's name is trimmed, and one that is blank after trimming becomes "Profile". A
  // built-in profile ignores the typed name altogether.
  EXPECT_EQ(savedProfileName(user, "  Night  "), "Night");
  EXPECT_EQ(savedProfileName(user, "   "), "Profile");
  EXPECT_EQ(savedProfileName(AlertProfile::defaults()[2], "Other"), "Standard");
  // A custom sound has no entry among the tones, so the bell's index is shown in its place.
  EXPECT_EQ(ToneLibrary::tones()[shownToneIndex("custom:/x/door.wav")].id, "bell");
  EXPECT_EQ(ToneLibrary::tones()[shownToneIndex("siren")].id, "siren");
  EXPECT_EQ(giveUpText(0), "Never");
  EXPECT_EQ(giveUpText(4), "4×");
}

// Adds lookups and editor steps to the view fixture. Widgets are found by object name, so renaming
// one in the view or the editor makes a lookup here return null.
class ProfilesViewTest : public ::testing::Test, public test::ViewFixture {
 protected:
  std::unique_ptr<ProfilesView> open() {
    auto view = std::make_unique<ProfilesView>(context);
    view->resize(700, 1000);
    view->show();
    nextTurn();
    return view;
  }
  // Gives null when the profile has no card, which the delete test relies on; the other callers
  // use the result directly.
  QWidget* card(ProfilesView& view, const QString& id) {
    return view.findChild<QWidget*>(QStringLiteral("profile:") + id);
  }
  // Finds profiles whose id the test cannot know beforehand, such as a fresh duplicate. The first
  // match wins, and null means there is none.
  AlertProfilePtr named(const QString& name) {
    for (const AlertProfilePtr& p : state().profiles())
      if (p->name == name) return p;
    return nullptr;
  }
  // Opens the editor on `profile`, lets `edit` work in it, then ends it with Save or Cancel.
  void inEditor(const AlertProfile& profile, const std::function<void(ProfileEditor&)>& edit, bool save) {
    // Must be set before the editor opens, because the edit has to run while the dialog exists.
    presenter.onDialog = [&](QDialog* dialog) {
      edit(*dialog->findChild<ProfileEditor*>());
      if (save) dialog->findChild<QPushButton*>(QStringLiteral("profileEditor.save"))->click();
    };
    // The queued result has to agree with the click above: Save goes with Accepted, and without a
    // click the dialog ends as Rejected.
    presenter.answer(save ? int(QDialog::Accepted) : int(QDialog::Rejected));
    test::await(editAlertProfile(context, profile, nullptr));
    // The callback holds references to this call's parameters, so it must not stay behind for a
    // later dialog.
    presenter.onDialog = nullptr;
  }
  static void tap(ProfileEditor& e, const char* intensity) {
    e.findChild<ChoiceChips*>(QStringLiteral("intensity"))->chip(QString::fromLatin1(intensity))->click();
  }
  // Toggles and does not set, so the outcome depends on the value the profile or preset gave the
  // switch before.
  static void flip(ProfileEditor& e, const char* name) {
    e.findChild<SettingsSwitch*>(QString::fromLatin1(name))->tile()->toggle()->click();
  }
};

TEST_F(ProfilesViewTest, BuiltInsHaveNoDeleteAndADuplicateIsStoredBeforeItsEditorCloses) {
  auto view = open();
  // Asks for visibility relative to the view, so the answer does not depend on the view's own
  // window being on screen.
  EXPECT_FALSE(card(*view, "p_standard")->findChild<QToolButton*>("delete")->isVisibleTo(view.get()));
  // Shows that the callback ran to its end. A failed ASSERT in a lambda leaves only the lambda,
  // and if no dialog opened the checks inside would not run at all.
  bool seen = false;
  presenter.onDialog = [&](QDialog*) {
    // The editor is still open here; the turn lets the view build a card for the copy that is
    // already in the state.
    nextTurn();
    const AlertProfilePtr copy = named("Standard copy");
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->builtIn);
    QWidget* shown = card(*view, copy->id);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->findChild<QToolButton*>("delete")->isVisibleTo(view.get()));
    seen = true;
  };
  // Closing the editor without saving must not take the copy away again, as the last check
  // confirms.
  presenter.dismiss();
  test::await(view->duplicate("p_standard"));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(named("Standard copy"));
}

// The profile is stored before its editor opens, so cancelling leaves one with the standard
// preset: bell at 0.7.
TEST_F(ProfilesViewTest, NewProfileCancelledKeepsMyProfile) {
  auto view = open();
  presenter.dismiss();
  test::await(view->addNew());
  const AlertProfilePtr made = named("My profile");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->intensity, AlertIntensity::standard);
  EXPECT_EQ(made->sound, "bell");
  EXPECT_DOUBLE_EQ(made->volume, 0.7);
  nextTurn();
  EXPECT_EQ(card(*view, made->id)->findChild<QLabel*>("name")->text(), "My profile");
}

TEST_F(ProfilesViewTest, PresetsBringTheNagRowsAndReTappingAppliesAgain) {
  // With persistent off the nag rows start hidden, so the first preset has something to reveal.
  AlertProfile p{.name = QStringLiteral("Work"), .persistent = false};
  state().upsertProfile(std::make_shared<AlertProfile>(p));
  inEditor(
      p,
      [&](ProfileEditor& e) {
        // Fetched once and used after the preset changes, so the row must be shown and hidden, not
        // rebuilt.
        auto* repeat = e.findChild<SettingsSlider*>("nagEveryMinutes");
        EXPECT_FALSE(repeat->isVisibleTo(&e));
        tap(e, "loud");
        EXPECT_TRUE(repeat->isVisibleTo(&e));
        EXPECT_TRUE(e.findChild<SettingsSlider*>("maxNags")->isVisibleTo(&e));
        tap(e, "gentle");
        EXPECT_TRUE(e.copy().persistent);
        tap(e, "loud");
        auto* sound = e.findChild<QComboBox*>("sound");
        // Sends the signal of a user's choice; setting the current index from code would not emit
        // activated.
        sound->activated(sound->findData("siren"));
        EXPECT_EQ(e.copy().sound, "siren");
        tap(e, "loud");  // already chosen: its preset again
        EXPECT_EQ(e.copy().sound, "alarm");
        EXPECT_DOUBLE_EQ(e.copy().volume, 0.9);
        EXPECT_EQ(sound->currentText(), "Digital alarm");
        auto* giveUp = e.findChild<SettingsSlider*>("maxNags");
        // Position 0 means no limit: the text reads "Never", 0 is stored, and the subtitle below
        // has no "×" count.
        giveUp->slider()->setValue(0);
        EXPECT_EQ(giveUp->valueText(), "Never");
        EXPECT_EQ(e.findChild<QLabel*>("intensityDescription")->text(), "Loud repeating sound until you respond.");
      },
      true);
  const AlertProfile stored = state().profile(p.id);
  EXPECT_EQ(stored.sound, "alarm");
  EXPECT_TRUE(stored.persistent);
  EXPECT_EQ(stored.maxNags, 0);
  EXPECT_EQ(profileSubtitle(stored), "Loud · Digital alarm · 90% · nags every 5 min");
}

TEST_F(ProfilesViewTest, SaveTrimsTheNameKeepsACustomSoundAndCancelStoresNothing) {
  AlertProfile p{.name = QStringLiteral("My profile"), .sound = QStringLiteral("custom:/home/me/door.wav")};
  state().upsertProfile(std::make_shared<AlertProfile>(p));
  inEditor(
      p,
      [](ProfileEditor& e) {
        // Bell is only what the box shows for a custom sound. Saving must not write it back unless
        // the user picks a tone, which the check after the second edit covers.
        EXPECT_EQ(e.findChild<QComboBox*>("sound")->currentText(), "Bell");
        e.findChild<QLineEdit*>("profileName")->setText("Changed");
        flip(e, "escalate");
      },
      false);
  // Compares the whole record, so neither the new name nor the flipped escalate may have leaked
  // into the state.
  EXPECT_EQ(state().profile(p.id), p);
  // p still holds the original record, so this edit and the next both start from it and not from
  // what was stored last.
  inEditor(p, [](ProfileEditor& e) { e.findChild<QLineEdit*>("profileName")->setText("  Night  "); }, true);
  EXPECT_EQ(state().profile(p.id).name, "Night");
  EXPECT_EQ(state().profile(p.id).sound, "custom:/home/me/door.wav");
  inEditor(p, [](ProfileEditor& e) { e.findChild<QLineEdit*>("profileName")->setText("   "); }, true);
  EXPECT_EQ(state().profile(p.id).name, "Profile");
  // A built-in profile keeps its name; the rest of the change is stored.
  inEditor(
      state().profile("p_gentle"),
      [](ProfileEditor& e) {
        EXPECT_FALSE(e.findChild<QLineEdit*>("profileName")->isEnabled());
        // Takeover starts off for this profile, so finding it on afterwards proves that the save
        // went through.
        flip(e, "takeover");
      },
      true);
  EXPECT_EQ(state().profile("p_gentle").name, "Gentle");
  EXPECT_TRUE(state().profile("p_gentle").takeover);
}

TEST_F(ProfilesViewTest, EveryEditorFieldRoundTripsARestart) {
  AlertProfile p{.name = QStringLiteral("Night")};
  state().upsertProfile(std::make_shared<AlertProfile>(p));
  inEditor(
      p,
      [](ProfileEditor& e) {
        // The preset comes first because it sets sound and volume itself and would overwrite the
        // choices below.
        tap(e, "violent");
        auto* sound = e.findChild<QComboBox*>("sound");
        sound->activated(sound->findData("buzzer"));
        // Slider positions are thousandths of full volume: 550 is stored as 0.55 and shown as
        // "55%".
        e.findChild<SettingsSlider*>("volume")->slider()->setValue(550);
        e.findChild<SettingsSlider*>("ringSeconds")->slider()->setValue(9);  // 45 s
        e.findChild<SettingsSlider*>("nagEveryMinutes")->slider()->setValue(6);  // 7 min
        // Here position and value agree: 4 is stored as 4 and shown as "4×".
        e.findChild<SettingsSlider*>("maxNags")->slider()->setValue(4);
        flip(e, "vibrate");
        // The violent preset turned escalate on, so turning it off tells the user's own change
        // apart from the preset.
        flip(e, "escalate");
      },
      true);
  // Pending writes must reach the folder before a second store opens it.
  f.flush();
  auto store = test::await(Store::at(f.folder()));
  auto again = test::await(AppState::loadFrom(store, f.desktop.ports(), &f.http));
  const AlertProfile stored = again->profile(p.id);
  EXPECT_EQ(stored.intensity, AlertIntensity::violent);
  EXPECT_EQ(stored.sound, "buzzer");
  EXPECT_DOUBLE_EQ(stored.volume, 0.55);
  EXPECT_EQ(stored.ringSeconds, 45);
  EXPECT_EQ(stored.nagEveryMinutes, 7);
  EXPECT_EQ(stored.maxNags, 4);
  EXPECT_FALSE(stored.vibrate);
  EXPECT_FALSE(stored.escalate);
  EXPECT_TRUE(stored.persistent && stored.takeover);
  ViewContext restarted = context;
  // Only the state pointer is swapped, so the editor reads the reloaded state, which must outlive
  // it.
  restarted.state = again.get();
  ProfileEditor shown(restarted, editorCopy(stored));
  EXPECT_EQ(shown.findChild<QComboBox*>("sound")->currentText(), "Buzzer (violent)");
  EXPECT_EQ(shown.findChild<SettingsSlider*>("ringSeconds")->valueText(), "45s");
  EXPECT_EQ(shown.findChild<SettingsSlider*>("nagEveryMinutes")->valueText(), "7 min");
  EXPECT_EQ(shown.findChild<SettingsSlider*>("maxNags")->valueText(), "4×");
  EXPECT_EQ(shown.findChild<SettingsSlider*>("volume")->valueText(), "55%");
  EXPECT_FALSE(shown.findChild<SettingsSwitch*>("vibrate")->isOn());
  test::await(again->flush());
}

TEST_F(ProfilesViewTest, PreviewPlaysTheUnsavedCopyAndStopsWhenTheEditorCloses) {
  // A master volume other than 1 makes its factor visible in what the player receives.
  state().updateSettings([](Settings& s) { s.masterVolume = 0.4; });
  AlertProfile p{.name = QStringLiteral("Quiet"), .volume = 0.3};
  state().upsertProfile(std::make_shared<AlertProfile>(p));
  test::FakeAudioPlayer& player = f.desktop.audio.fake(SoundEngine::kPlayerId);
  inEditor(
      p,
      [&](ProfileEditor& e) {
        e.findChild<SettingsSlider*>("volume")->slider()->setValue(650);
        e.findChild<QPushButton*>("preview")->click();
        EXPECT_TRUE(state().sound().isPlaying());
        // Guards back(), which must not be called on an empty list.
        ASSERT_FALSE(player.volumes().empty());
        // The unsaved 0.65 times the master 0.4 gives 0.26; the stored 0.3 would have given 0.12.
        EXPECT_DOUBLE_EQ(player.volumes().back(), 0.65 * 0.4);
      },
      false);
  EXPECT_FALSE(state().sound().isPlaying());
  EXPECT_DOUBLE_EQ(state().profile(p.id).volume, 0.3);
}

TEST_F(ProfilesViewTest, TestRaisesTheStoredProfilesAlert) {
  auto view = open();
  card(*view, "p_loud")->findChild<QToolButton*>("test")->click();
  nextTurn();
  ASSERT_EQ(state().active().size(), 1);
  EXPECT_EQ(state().active()[0]->alert.title, "Test: Loud & persistent");
  EXPECT_EQ(state().active()[0]->alert.subtitle, "Loud repeating sound until you respond.");
}

TEST_F(ProfilesViewTest, DeleteThenUndoStoresTheSameProfileAgain) {
  AlertProfile p{.name = QStringLiteral("Night"), .intensity = AlertIntensity::loud};
  state().upsertProfile(std::make_shared<AlertProfile>(p));
  auto view = open();
  // Keeps the snackbar up so the state between Delete and Undo can be checked.
  presenter.holdSnackbar();
  // Not awaited yet: the task waits for the snackbar, which is pressed further down.
  auto removing = view->remove(p.id);
  nextTurn();
  EXPECT_FALSE(named("Night"));
  EXPECT_FALSE(card(*view, p.id));
  EXPECT_EQ(presenter.asked().last(), "snackbar: Deleted Night");
  EXPECT_TRUE(presenter.snackbarShowing());
  presenter.pressSnackbar();
  test::await(std::move(removing));
  // Undo brings back the same id and fields, so whatever refers to the profile by id still finds
  // it.
  EXPECT_EQ(state().profile(p.id), p);
  nextTurn();
  EXPECT_TRUE(card(*view, p.id));
  f.flush();
  auto store = test::await(Store::at(f.folder()));
  auto again = test::await(AppState::loadFrom(store, f.desktop.ports(), &f.http));
  EXPECT_EQ(again->profile(p.id), p);
  test::await(again->flush());
}

}  // namespace
