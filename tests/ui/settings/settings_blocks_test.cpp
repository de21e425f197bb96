// The settings building blocks on real widgets: placement by width, values
// kept while the user holds a control, and what a press hands back.
#include "core/records/alert_profile.h"
#include "core/state/app_state.h"
#include "support/view_fixture.h"
#include "support/fakes/fake_desktop_steps.h"
#include "ui/settings/blocks/display_picker.h"
#include "ui/settings/blocks/profile_picker.h"
#include "ui/settings/blocks/secret_field.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/time_btn.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace mp;

namespace {

// Exercises the settings controls one by one as real widgets, with theme, presenter and state from
// the view fixture. Values go in through setValues or setChosen, the test then acts as the user,
// and local lists record what the callbacks hand back. Two rules run through the tests: a refresh
// from code does not count as a user's choice, and it does not disturb a control in use. Presenter
// answers are queued before the press that asks for them, and nextTurn lets the handler finish
// before the checks.
class SettingsBlocksTest : public ::testing::Test, public test::ViewFixture {};

TEST_F(SettingsBlocksTest, ARowPutsItsControlUnderTheLabelBelow480) {
  SettingsRow row(theme, QStringLiteral("Theme"));
  // Made without a parent: the row takes it over, and below the limit its scroll area holds it.
  auto* control = new QPushButton(QStringLiteral("control"));
  row.setTrailing(control);
  // 479 and 480 are the two sides of the limit: the first stacks the control under the label, the
  // second already has room for both on one line.
  row.resize(479, 80);
  row.show();
  nextTurn();
  EXPECT_FALSE(row.inlineTrailing());
  EXPECT_EQ(row.findChild<QScrollArea*>(QStringLiteral("strip"))->widget(), control);
  row.resize(480, 80);
  nextTurn();
  EXPECT_TRUE(row.inlineTrailing());
  // Qt hides a widget when it gets a new parent, so the row has to show the control again after
  // moving it out of the strip.
  EXPECT_TRUE(control->isVisible());
  // Centres may differ by up to two pixels, which leaves room for rounding between unequal
  // heights.
  EXPECT_NEAR(control->geometry().center().y(), row.label()->geometry().center().y(), 2);
  EXPECT_GT(control->x(), row.label()->x());
}

// Below 480 the control stands in a strip as tall as the control: no gap
// under it while it fits.
TEST_F(SettingsBlocksTest, ARowsControlStripIsAsTallAsTheControl) {
  SettingsRow row(theme, QStringLiteral("Default alert style"));
  auto* control = new QComboBox;
  control->addItems({QStringLiteral("Standard"), QStringLiteral("Gentle")});
  row.setTrailing(control);
  row.resize(420, 120);
  row.show();
  nextTurn();
  auto* strip = row.findChild<QScrollArea*>(QStringLiteral("strip"));
  // The strip holds the control only in the stacked layout, so the height check means nothing if
  // this fails.
  ASSERT_FALSE(row.inlineTrailing());
  EXPECT_EQ(strip->height(), control->height());
  // The hint has to add up the stacked parts: top margin, label, spacing, control and bottom
  // margin. Too small a hint would squeeze the control, too large a one would leave the gap.
  EXPECT_EQ(row.sizeHint().height(), row.layout()->contentsMargins().top() + row.label()->sizeHint().height() +
                                         row.layout()->spacing() + control->sizeHint().height() +
                                         row.layout()->contentsMargins().bottom());
}

TEST_F(SettingsBlocksTest, ASliderAboveItsMaximumShowsTheThumbAtTheEndAndTheStoredValue) {
  QList<double> written;
  SettingsSlider slider(theme, {0, 100, 100}, [](double v) { return QString::number(v) + QStringLiteral(" %"); },
                        [&](double v) { written << v; });
  // 150 lies beyond the range of 0 to 100, so the thumb stops at the end while the text keeps the
  // stored number.
  slider.setValues(QStringLiteral("Volume"), 150);
  EXPECT_EQ(slider.slider()->value(), slider.slider()->maximum());
  EXPECT_EQ(slider.valueText(), "150 %");
  // Moving the thumb to the end must not count as a user's change, or merely showing the slider
  // would lower the stored 150 to 100.
  EXPECT_TRUE(written.isEmpty());
}

TEST_F(SettingsBlocksTest, AHeldSliderKeepsMovingWhileEachStepIsStoredAndNotified) {
  // Each step writes the setting, the state notifies and the owner refreshes
  // the slider from the stored value, as a section does.
  SettingsSlider* slider = nullptr;
  double stored = 0.2;
  QList<double> writes;
  SettingsSlider view(theme, {}, [](double v) { return QString::number(v, 'f', 3); }, [&](double v) {
    writes << v;
    stored = v;
    // Refreshes the slider from inside its own callback, so setValues must cope with being called
    // in the middle of a step.
    slider->setValues(QStringLiteral("Level"), stored);
  });
  // The callback reaches the slider through this pointer because view does not exist yet when the
  // lambda is written. It has to be set before the first step.
  slider = &view;
  view.setValues(QStringLiteral("Level"), stored);
  view.resize(500, 60);
  view.show();
  // Puts the slider in the state it has while the mouse holds the thumb, without sending mouse
  // events.
  view.slider()->setSliderDown(true);
  for (int step = 200; step <= 800; step += 50) view.slider()->setValue(step);
  // A late refresh from an older value does not pull the held thumb back.
  view.setValues(QStringLiteral("Level"), 0.2);
  EXPECT_EQ(view.slider()->value(), 800);
  view.slider()->setSliderDown(false);
  // The loop visits 13 positions, but the first, 200, is where 0.2 already put the thumb, so 12
  // changes are written.
  ASSERT_EQ(writes.size(), 12);
  EXPECT_DOUBLE_EQ(writes.last(), 0.8);
  EXPECT_EQ(view.slider()->maximum(), kSliderSteps);
}

TEST_F(SettingsBlocksTest, ATimeButtonShowsMidnightAndHandsBackMinutes) {
  QList<int> picked;
  TimeBtn button(presenter, [&](int m) { picked << m; });
  // Zero minutes is a real time, midnight, and not an empty value.
  button.setValues(0, false);
  EXPECT_EQ(button.text(), "12:00 AM");
  button.setValues(0, true);
  EXPECT_EQ(button.text(), "00:00");
  // Minutes past the end of the day wrap round: 1500 less 1440 is 60, one o'clock.
  button.setValues(1500, false);
  EXPECT_EQ(button.text(), "1:00 AM");
  // Two answers wait in order: the first click gets 7:05, which is 7 × 60 + 5 = 425 minutes, and
  // the second gets a dismissal that hands back nothing.
  presenter.answer(QTime(7, 5));
  presenter.dismiss();
  button.click();
  nextTurn();
  button.click();
  nextTurn();
  // The second question still starts at 01:00: the button does not take over the picked time
  // itself but waits for its owner to set it.
  EXPECT_EQ(presenter.asked(), (QStringList{"time: 01:00", "time: 01:00"}));
  EXPECT_EQ(picked, QList<int>{425});
}

TEST_F(SettingsBlocksTest, AProfilePickerShowsTheFirstForADeletedIdAndLeavesAnOpenListAlone) {
  QStringList picked;
  ProfilePicker picker([&](const QString& id) { picked << id; });
  const QList<AlertProfilePtr>& profiles = state().profiles();
  ASSERT_GE(profiles.size(), 2);
  picker.setValues(profiles, QStringLiteral("deleted"));
  // An id that is no longer in the list falls back to the first profile on screen only; the
  // callback stays silent, so the stored id is not replaced.
  EXPECT_EQ(picker.currentData().toString(), profiles.first()->id);
  EXPECT_TRUE(picked.isEmpty());

  picker.setValues(profiles, profiles[1]->id);
  picker.show();
  picker.showPopup();
  // This refresh arrives while the list is open and is passed over, so the entry under the user's
  // eyes does not change.
  picker.setValues(profiles, profiles.first()->id);
  EXPECT_EQ(picker.currentData().toString(), profiles[1]->id);
  picker.hidePopup();
  // With the list closed the same refresh takes effect.
  picker.setValues(profiles, profiles.first()->id);
  EXPECT_EQ(picker.currentData().toString(), profiles.first()->id);
}

TEST_F(SettingsBlocksTest, ADisplayNotConnectedShowsNoDisplayAndChoosingThatStoresNone) {
  test::FakeDesktopSteps desktop;
  desktop.displays = {{"DP-1", "Left  (1920×1080)", true}, {"HDMI-1", "Right  (2560×1440)", false}};
  QList<std::optional<QString>> picked;
  DisplayPicker picker(&desktop, true, [&](const std::optional<QString>& id) { picked << id; });
  // No display has this id, so the picker shows its first entry.
  picker.setChosen(QStringLiteral("gone"));
  picker.show();
  nextTurn();
  EXPECT_EQ(desktop.calls, QStringList{"refreshDisplays"});
  // Two displays plus the leading "Same as widget" entry, which shifts each display's index up by
  // one.
  ASSERT_EQ(picker.count(), 3);
  EXPECT_EQ(picker.currentText(), "Same as widget");
  EXPECT_EQ(picker.itemText(1), "Left  (1920×1080) · primary");
  // Entry 0 hands back no id at all; entry 2 is the second display, HDMI-1.
  emit picker.activated(0);
  emit picker.activated(2);
  EXPECT_EQ(picked, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("HDMI-1")}));
  // A refresh of the chosen id does not read the displays again.
  picker.setChosen(QStringLiteral("HDMI-1"));
  EXPECT_EQ(picker.currentText(), "Right  (2560×1440)");
  EXPECT_EQ(desktop.calls.size(), 1);
}

TEST_F(SettingsBlocksTest, SpacesSavedOverAStoredSecretAskFirstThenRemoveIt) {
  std::optional<QString> stored = QStringLiteral("sk-live");
  QStringList saves;
  // A coroutine that captures by reference: the closure and these locals must live until the save
  // has finished.
  SecretSlot slot{[&](QString text) -> QCoro::Task<> {
                    saves << text;
                    // Empty text is the request to remove the secret, so no separate call is
                    // needed for that.
                    stored = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
                    co_return;
                  },
                  [&] { return stored.has_value(); }};
  SecretField field(theme, presenter, QStringLiteral("API key (saved)"), slot);
  EXPECT_TRUE(field.edit()->text().isEmpty());
  EXPECT_EQ(field.edit()->echoMode(), QLineEdit::Password);

  // The user says no first, and nothing may be saved or removed.
  presenter.answer(false);
  field.edit()->setText(QStringLiteral("   "));
  field.saveButton()->click();
  nextTurn();
  EXPECT_TRUE(saves.isEmpty());
  EXPECT_TRUE(stored);

  presenter.answer(true);
  // The three spaces are still in the field after the refusal, so a second press asks the same
  // question again.
  field.saveButton()->click();
  nextTurn();
  EXPECT_EQ(presenter.asked(), (QStringList{"confirm: Remove the saved key?", "confirm: Remove the saved key?"}));
  // The spaces are trimmed before saving, so the slot gets an empty string and not blanks stored
  // as a key.
  EXPECT_EQ(saves, QStringList{""});
  EXPECT_FALSE(stored);
  EXPECT_TRUE(field.edit()->text().isEmpty());
}

TEST_F(SettingsBlocksTest, ASecretIsTrimmedSavedAndNeverShownAgain) {
  QStringList saves;
  SecretField field(theme, presenter, QStringLiteral("API key"),
                    {[&](QString text) -> QCoro::Task<> {
                       saves << text;
                       co_return;
                     },
                     [] { return false; }});
  // Revealing is a choice of the view, apart from the text: after the save the field is empty but
  // still set to reveal.
  field.eye()->click();
  EXPECT_TRUE(field.revealed());
  field.edit()->setText(QStringLiteral(" sk-1 "));
  // Return in the field saves just as the button does.
  QTest::keyClick(field.edit(), Qt::Key_Return);
  nextTurn();
  EXPECT_EQ(saves, QStringList{"sk-1"});
  EXPECT_TRUE(field.edit()->text().isEmpty());
  EXPECT_TRUE(field.revealed());
}

TEST_F(SettingsBlocksTest, AFailedSecretSaveKeepsTheTextAndSaysSo) {
  SecretField field(theme, presenter, QStringLiteral("API key"),
                    {[](QString) -> QCoro::Task<> {
                       throw std::runtime_error("disk full");
                       // Not reached, but it makes the lambda a coroutine. Without it the
                       // exception would leave the call itself and not the awaited task.
                       co_return;
                     },
                     [] { return false; }});
  presenter.dismiss();
  field.edit()->setText(QStringLiteral("sk-2"));
  field.saveButton()->click();
  nextTurn();
  EXPECT_EQ(presenter.asked(), QStringList{"snackbar: Could not save: disk full"});
  // The text stays so the user can try again without typing the key anew.
  EXPECT_EQ(field.edit()->text(), "sk-2");
}

TEST_F(SettingsBlocksTest, ATypedSecretAndAnOpenListSurviveARefreshOfTheirGroup) {
  SettingsGroup group(theme);
  auto makeSecret = [&] {
    return new SecretField(theme, presenter, QStringLiteral("API key"),
                           {[](QString) -> QCoro::Task<> { co_return; }, [] { return false; }});
  };
  auto makePicker = [] { return new ProfilePicker([](const QString&) {}); };
  // One refresh as a section does it: begin, ask for each control by key, set its values, end. The
  // factories are there for keys the group does not hold yet.
  auto refresh = [&](const QString& shownId) {
    group.children().begin();
    SecretField* secret = group.children().keep<SecretField>(QStringLiteral("secret"), makeSecret);
    ProfilePicker* picker = group.children().keep<ProfilePicker>(QStringLiteral("profile"), makePicker);
    picker->setValues(state().profiles(), shownId);
    group.children().end();
    return std::pair{secret, picker};
  };
  const QList<AlertProfilePtr>& profiles = state().profiles();
  ASSERT_GE(profiles.size(), 2);
  auto [secret, picker] = refresh(profiles[0]->id);
  group.show();
  secret->edit()->setText(QStringLiteral("sk-half-typed"));
  picker->showPopup();
  // Each change elsewhere refreshes the group.
  for (int i = 0; i < 3; ++i) {
    // Asks for another profile than the one shown, so the open list has something to resist.
    auto [again, samePicker] = refresh(profiles[1]->id);
    // The same widget coming back is what keeps the typed text; a rebuilt field would start empty.
    EXPECT_EQ(again, secret);
    EXPECT_EQ(samePicker, picker);
  }
  EXPECT_EQ(secret->edit()->text(), "sk-half-typed");
  EXPECT_TRUE(picker->isOpen());
  EXPECT_EQ(picker->currentData().toString(), profiles[0]->id);
  picker->hidePopup();
}

TEST_F(SettingsBlocksTest, AGroupKeepsItsControlsByKey) {
  SettingsGroup group(theme);
  group.children().begin();
  QPushButton* first = group.children().keep<QPushButton>(QStringLiteral("a"), [] { return new QPushButton; });
  group.children().end();
  group.children().begin();
  // The factory would make a different button, so getting the first one back shows that it was not
  // used.
  EXPECT_EQ(group.children().keep<QPushButton>(QStringLiteral("a"), [] { return new QPushButton; }), first);
  group.children().end();
  EXPECT_EQ(group.children().count(), 1);
}

}  // namespace
