// The voice picker and the voice pack card on real widgets: the real voice
// router over the real cloud voice, which reaches only a loopback fake of the
// voice services, and the real offline voice fetching a small pack from loopback.
#include "ui/settings/narration/voice_pack_card.h"
#include "ui/settings/narration/voice_picker_snapshot.h"
#include "ui/settings/narration/voice_picker_view.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/secrets.h"
#include "core/voice/local_voice.h"
#include "support/await.h"
#include "support/fakes/fake_neural_voice_engine.h"
#include "support/loopback_http_server.h"
#include "support/loopback_voices.h"
#include "support/qstring_printer.h"
#include "support/tar_builder.h"
#include "support/view_fixture.h"
#include "ui/kit/segmented_choice.h"
#include "ui/settings/blocks/secret_field.h"
#include "ui/settings/narration/voice_card.h"
#include "ui/settings/narration/voice_card_run.h"
#include "ui/settings/narration/voice_gallery.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace mp;

namespace {

// Covers choosing and previewing a narration voice, first as pure snapshots made from plain
// values, then on a VoicePickerView, and last on the card that downloads the offline voices. In
// the view a tap on a card goes into the settings, and after nextTurn() the view shows what the
// settings now hold. A voice key starts with its provider, as in "openai:nova:", and that part
// also names the gallery the card is in. Keys, servers and playback come from fakes on loopback,
// and previews finish only when the virtual clock is moved.
TEST(VoicePickerSnapshot, GalleriesSplitByGenderAndStyleInCatalogueOrder) {
  const VoiceGallerySnapshot builtin =
      voiceGallerySnapshot("builtin", "Natural voices (free, on this device)", false, catalogueVoices("builtin"));
  // Five female, five male and one special voice make the 11 that the pack card advertises.
  ASSERT_EQ(builtin.groups.size(), 3);
  EXPECT_EQ(builtin.groups[0].name, "Female");
  EXPECT_EQ(builtin.groups[0].voices.size(), 5);
  EXPECT_EQ(builtin.groups[1].voices.size(), 5);
  EXPECT_EQ(builtin.groups[2].name, "Special");
  EXPECT_EQ(builtin.groups[2].voices[0].name, "Silk");
  EXPECT_EQ(builtin.lockNote, "download them above to unlock");
  // The note depends on the provider: voices on this device ask for a download, cloud voices for a
  // key.
  EXPECT_EQ(voiceGallerySnapshot("gemini", "Gemini voices", false, {}).lockNote,
            "add a key in AI connections to unlock");
  // An unlocked gallery with no voices has no groups at all, so no empty "Female" or "Male"
  // heading appears.
  EXPECT_TRUE(voiceGallerySnapshot("elevenlabs", "ElevenLabs voices", true, {}).groups.isEmpty());
}

TEST(VoicePickerSnapshot, TheSourceChoiceAndWhatItStores) {
  // Adds a star to the selected label, so one list checks the wording and the selection together.
  auto selected = [](const QString& provider, bool narrow) {
    QStringList out;
    for (const Segment& s : voiceSourceSegments(provider, narrow)) out << s.label + (s.selected ? "*" : "");
    return out;
  };
  EXPECT_EQ(selected("auto", false), (QStringList{"Best available*", "Only my pick", "Device voice"}));
  // "gemini" is neither "auto" nor "system"; a provider's own name reads as the user's pick.
  EXPECT_EQ(selected("gemini", true), (QStringList{"Best", "My pick*", "Device"}));
  EXPECT_EQ(selected("system", true), (QStringList{"Best", "My pick", "Device*"}));
  // "chosen" is never stored itself. It is replaced by the part of the voice key before the first
  // colon, while "system" passes through whatever the key is.
  EXPECT_EQ(voiceProviderFor("chosen", "openai:nova:"), "openai");
  EXPECT_EQ(voiceProviderFor("chosen", "elevenlabs:abc:"), "elevenlabs");
  EXPECT_EQ(voiceProviderFor("system", "openai:nova:"), "system");
}

TEST(VoicePickerSnapshot, ThePackCardFollowsEachStatus) {
  using S = LocalVoiceStatus;
  // Half of 333 is 166.5, shown as 167.
  EXPECT_EQ(voicePackSnapshot(S::downloading, 0.5, {}, 333).text, "Downloading the natural voices… 167 of 333 MB");
  // While unpacking the bar is there but has no share, since how far it has got is not known.
  EXPECT_FALSE(voicePackSnapshot(S::unpacking, 1, {}, 333).progress);
  EXPECT_TRUE(voicePackSnapshot(S::unpacking, 1, {}, 333).bar);
  EXPECT_EQ(voicePackSnapshot(S::failed, 0, QString("No room."), 333).text, "The download stopped: No room.");
  EXPECT_EQ(voicePackSnapshot(S::failed, 0, QString("No room."), 333).button, "Try again");
  EXPECT_EQ(voicePackSnapshot(S::missing, 0, {}, 333).button, "Download");
  EXPECT_EQ(voicePackSnapshot(S::ready, 1, {}, 333).button, "Remove");
  EXPECT_TRUE(voicePackSnapshot(S::missing, 0, {}, 333).text.contains("One download of 333 MB"));
}

class VoicePickerTest : public ::testing::Test, public test::ViewFixture {
 protected:
  // Puts the fake voice services into the context before open() hands it to a view.
  VoicePickerTest() { voices.into(context); }
  std::unique_ptr<VoicePickerView> open(int width = 900) {
    auto view = std::make_unique<VoicePickerView>(context, SettingsWrite(context));
    // At this height cards far down the list have room without scrolling, which matters because
    // taps are sent to a card's coordinates.
    view->resize(width, 3000);
    view->show();
    nextTurn();
    return view;
  }
  static VoiceCard card(VoicePickerView& view, const QString& key) {
    // The part before the first colon selects the gallery: "builtin:bf_emma:" is looked up in
    // "builtin".
    const std::optional<VoiceCard> c = view.gallery(key.section(':', 0, 0))->card(key);
    EXPECT_TRUE(c.has_value()) << key.toStdString();
    // value() throws when there is no such card, which ends the test right after the key has been
    // printed.
    return c.value();
  }
  // A click on the card, clear of its play button, or on its play button.
  static void tapCard(const VoiceCard& c) {
    // Cards are not widgets of their own. They share the run that draws them, so the click goes to
    // the run at a point inside the card's rectangle.
    QTest::mouseClick(c.run(), Qt::LeftButton, {}, c.rect().topLeft() + QPoint(20, 20));
  }
  static void tapPlay(const VoiceCard& c) { QTest::mouseClick(c.run(), Qt::LeftButton, {}, c.playRect().center()); }
  // Lets virtual time run until `done`, so the fake voices finish playing.
  bool runUntil(const std::function<bool()>& done) {
    return QTest::qWaitFor([&] {
      // Each poll moves the virtual clock by one second, while the limit of 10,000 ms is real
      // time.
      f.time.advance(seconds(1));
      return done();
    }, 10000);
  }

  // Must stay above the three references below, which point into it.
  test::LoopbackVoices voices;
  std::shared_ptr<Secrets>& secrets = voices.secrets;
  test::LoopbackHttpServer& server = voices.server;
  test::FakeSystemVoice& system = voices.system;
};

TEST_F(VoicePickerTest, TheDevicePolicyTurnsAutoWhenACardIsTapped) {
  state().updateSettings([](Settings& s) { s.voiceProvider = "system"; });
  auto view = open();
  EXPECT_EQ(view->headerTitle()->text(), "Using the device voice for now");
  EXPECT_EQ(view->headerSubtitle()->text(),
            "Get the free natural voices below: no account or key, and they work offline.");
  // Taken after the view is up, so that only changes caused by the tap are counted.
  const int before = f.notifications;
  tapCard(card(*view, "builtin:bf_emma:"));
  nextTurn();
  EXPECT_EQ(settings().voiceKey, "builtin:bf_emma:");
  EXPECT_EQ(settings().voiceName, card(*view, "builtin:bf_emma:").voice().name);
  EXPECT_EQ(settings().voiceProvider, "auto");
  // Three separate writes would give 3 here, and listeners would see a key whose name or policy
  // did not match yet.
  EXPECT_EQ(f.notifications - before, 1) << "key, name and policy in one change";
  EXPECT_TRUE(card(*view, "builtin:bf_emma:").selected());
  EXPECT_FALSE(card(*view, "builtin:af_heart:").selected());
}

TEST_F(VoicePickerTest, OnlyMyPickStoresTheChosenVoicesProvider) {
  // The stored key decides what "chosen" turns into below, here "openai".
  state().updateSettings([](Settings& s) { s.voiceKey = "openai:nova:"; });
  auto view = open();
  auto* source = view->findChild<SegmentedChoice*>("voiceSource");
  // Emits the signal directly, so this tests what the view does with a choice, not the clicking of
  // a segment.
  emit source->chosen("chosen");
  nextTurn();
  EXPECT_EQ(settings().voiceProvider, "openai");
  // The stored value is "openai", yet the "chosen" segment is checked, so the mapping works in
  // both directions.
  EXPECT_TRUE(source->button("chosen")->isChecked());
  emit source->chosen("system");
  nextTurn();
  EXPECT_EQ(settings().voiceProvider, "system");
}

TEST_F(VoicePickerTest, LockedCardsCanBeChosenButNotPreviewed) {
  auto view = open();
  // These two handles are kept through the changes below and report the current state: nova cannot
  // play now but can once its key is saved.
  const VoiceCard heart = card(*view, "builtin:af_heart:");
  const VoiceCard nova = card(*view, "openai:nova:");
  EXPECT_FALSE(heart.canPlay());
  EXPECT_EQ(heart.playTip(), "Download the voices first");
  EXPECT_FALSE(nova.canPlay());
  EXPECT_EQ(nova.playTip(), "Add the key first");
  tapPlay(heart);
  nextTurn();
  EXPECT_TRUE(system.spoken.isEmpty()) << "a locked card's play button does nothing";
  // The click was not lost: on a locked card the play button counts as part of the card and
  // chooses the voice.
  EXPECT_EQ(settings().voiceKey, "builtin:af_heart:");
  EXPECT_EQ(view->gallery("openai")->lockNote()->text(), "add a key in AI connections to unlock");
  tapCard(nova);
  nextTurn();
  EXPECT_EQ(settings().voiceKey, "openai:nova:");
  EXPECT_EQ(view->headerTitle()->text(), "Using the device voice for now") << "nothing it could fall back to speaks";

  test::await(secrets->set("ai:openai", QString("sk-test")));
  // The key was written straight to the store, not through the picker's own field, so the view is
  // told to refresh.
  view->markDirty();
  nextTurn();
  EXPECT_TRUE(nova.canPlay());
  EXPECT_EQ(nova.playTip(), "Preview");
  EXPECT_TRUE(view->gallery("openai")->lockNote()->isHidden());
  EXPECT_EQ(view->headerTitle()->text(), "Using " + nova.voice().name + " (OpenAI)");
}

TEST_F(VoicePickerTest, ARefusedPreviewSaysWhatWentWrong) {
  test::await(secrets->set("ai:openai", QString("sk-refused")));
  // The saved key makes the card playable, and the refusal comes only when the server is asked.
  server.route("/v1/audio/speech", {.status = 401});
  auto view = open();
  const VoiceCard nova = card(*view, "openai:nova:");
  ASSERT_TRUE(nova.canPlay());
  tapPlay(nova);
  // The note is set by the click itself, before any answer from the server.
  EXPECT_EQ(view->voiceNote(), "Playing " + nova.voice().name + "…");
  // Also stops if the note disappears, so a lost message fails at the next check and not through a
  // timeout.
  ASSERT_TRUE(runUntil([&] { return !view->voiceNote() || view->voiceNote()->startsWith("Voice problem"); }));
  EXPECT_EQ(view->voiceNote(),
            QString("Voice problem: OpenAI rejected the API key. (the device voice was used instead)."));
  ASSERT_EQ(system.spoken.size(), 1) << "the device voice spoke instead";
  // The device voice says the same preview sentence, with the name of the voice that was picked.
  EXPECT_EQ(system.spoken[0], previewText(nova.voice().name));
  nextTurn();
  EXPECT_TRUE(view->headerSubtitle()->text().endsWith(*view->voiceNote()));
  // One request in all: a refused key is not tried again.
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].header("authorization"), QByteArray("Bearer sk-refused"));
}

TEST_F(VoicePickerTest, TheElevenLabsKeyLoadsThatAccountsVoices) {
  auto view = open();
  auto* load = view->findChild<QPushButton*>("loadVoices");
  auto* field = view->findChild<SecretField*>("elevenKey");
  EXPECT_FALSE(load->isEnabled());
  EXPECT_EQ(field->edit()->placeholderText(), "ElevenLabs API key (optional, the most lifelike voices)");

  // The spaces around the key are typed on purpose; the stored value below has none.
  QTest::keyClicks(field->edit(), "  xi-secret  ");
  test::await(field->save());
  nextTurn();
  EXPECT_EQ(secrets->get("tts:elevenlabs"), QString("xi-secret"));
  EXPECT_TRUE(field->edit()->text().isEmpty()) << "a key is never shown again";
  EXPECT_EQ(field->edit()->placeholderText(), "ElevenLabs key saved");
  ASSERT_TRUE(load->isEnabled());

  server.route("/v1/voices", {.body = R"({"voices":[
      {"voice_id":"v1","name":"Rachel <b>","labels":{"gender":"female","accent":"american","description":"calm"}},
      {"voice_id":"v2","name":"Drew","labels":{"gender":"male"}}]})"});
  test::await(view->loadElevenVoices());
  EXPECT_EQ(view->voiceNote(), QString("2 ElevenLabs voices loaded."));
  nextTurn();
  VoiceGallery* eleven = view->gallery("elevenlabs");
  ASSERT_EQ(eleven->cards().size(), 2);
  EXPECT_EQ(eleven->cards()[0].voice().name, "Rachel <b>");
  // Accent and description are joined with a comma, and the gender is left out because it already
  // decides the group.
  EXPECT_EQ(eleven->cards()[0].voice().description, "american, calm");
  EXPECT_TRUE(eleven->cards()[0].canPlay());
  // The voice's id from the server becomes the middle of the key, so "v2" is stored as
  // "elevenlabs:v2:".
  tapCard(eleven->cards()[1]);
  nextTurn();
  EXPECT_EQ(settings().voiceKey, "elevenlabs:v2:");
  EXPECT_EQ(settings().voiceName, "Drew");

  // A refused key: the sentence, and the voices already loaded stay.
  server.route("/v1/voices", {.status = 401});
  test::await(view->loadElevenVoices());
  EXPECT_EQ(view->voiceNote(), QString("ElevenLabs rejected the API key."));
  nextTurn();
  // The gallery pointer from before the failed load is used again, so a reload must keep the
  // gallery object as well as its cards.
  EXPECT_EQ(eleven->cards().size(), 2);
  // Covers the successful and the refused request: both carry the key without the typed spaces.
  for (const auto& r : server.requests()) EXPECT_EQ(r.header("xi-api-key"), QByteArray("xi-secret"));

  // Saving the empty field removes the key, after asking.
  presenter.answer(true);
  // The field was emptied by the first save, so this one means removal. The answer is queued
  // beforehand because the question comes up during the save.
  test::await(field->save());
  nextTurn();
  EXPECT_FALSE(secrets->has("tts:elevenlabs"));
  EXPECT_EQ(field->edit()->placeholderText(), "ElevenLabs API key (optional, the most lifelike voices)");
  EXPECT_FALSE(load->isEnabled());
  EXPECT_EQ(eleven->cards().size(), 2);
}

TEST_F(VoicePickerTest, NarrowWindowsShortenTheSourceLabelsAndWidenTheCards) {
  auto view = open(500);
  auto* source = view->findChild<SegmentedChoice*>("voiceSource");
  EXPECT_EQ(source->button("auto")->text(), "Best");
  // At 500 pixels cards grow past their standard width; back at 900 they are exactly kWidth again.
  EXPECT_GT(card(*view, "builtin:af_heart:").rect().width(), VoiceCard::kWidth);
  view->resize(900, 3000);
  nextTurn();
  EXPECT_EQ(source->button("auto")->text(), "Best available");
  EXPECT_EQ(card(*view, "builtin:af_heart:").rect().width(), VoiceCard::kWidth);
}

TEST_F(VoicePickerTest, TheKeyboardAndAssistiveTechnologyReachEveryCard) {
  auto view = open();
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));

  // The accessibility tree holds every card, read by its voice's name and description.
  QStringList read;
  // A std::function, because a plain lambda has no name by which to call itself.
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    // Skips hidden nodes along with everything below them.
    if (!node || node->state().invisible) return;
    // A card is recognised by its parent being a run, so labels and buttons elsewhere in the tree
    // are not collected.
    if (node->parent() && qobject_cast<VoiceCardRun*>(node->parent()->object()))
      read.append(node->text(QAccessible::Name) + QLatin1Char('|') + node->text(QAccessible::Description));
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(view.get()));
  QStringList shown;
  for (const QString provider : {"builtin", "openai", "gemini", "elevenlabs"})
    for (const VoiceCard& c : view->gallery(provider)->cards())
      shown.append(c.voice().name + QLatin1Char('|') + c.voice().description);
  // Two empty lists would compare equal, so the comparison below needs at least one card.
  ASSERT_FALSE(shown.isEmpty());
  // Both lists are sorted because the order of the tree need not match that of the galleries.
  // Duplicates still count, so a card read twice would show.
  read.sort();
  shown.sort();
  EXPECT_EQ(read, shown);

  // Tab enters a run at its first card and walks it card by card; Space chooses.
  VoiceCardRun* female = card(*view, "builtin:af_heart:").run();
  // The reason is passed along so that the run treats this as arriving by Tab and starts at its
  // first card.
  female->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(VoiceCard(female, 0).hasFocus());
  // The run keeps the widget focus here; the key moves the focused card within it.
  QTest::keyClick(female, Qt::Key_Tab);
  EXPECT_FALSE(VoiceCard(female, 0).hasFocus());
  ASSERT_TRUE(VoiceCard(female, 1).hasFocus());
  // The run reports its focused card as a child, which is how a screen reader finds it although
  // the card is no widget.
  QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(female)->focusChild();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->text(QAccessible::Name), female->voices()[1].name);
  EXPECT_TRUE(focused->state().focused);
  QTest::keyClick(female, Qt::Key_Space);
  nextTurn();
  EXPECT_EQ(settings().voiceKey, female->voices()[1].key());
  EXPECT_TRUE(VoiceCard(female, 1).selected());
  // Qt reports Shift+Tab as the Backtab key, with Shift still held.
  QTest::keyClick(female, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(VoiceCard(female, 0).hasFocus());

  // Past its last card, Tab leaves for the next run, and Shift+Tab comes back to the last card.
  for (int i = 0; i < female->count(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // The presses began at card 0, so the last of them leaves the run: with five cards, four reach
  // the last one and the fifth moves on. Each press went to whichever widget had the focus at that
  // moment.
  auto* next = qobject_cast<VoiceCardRun*>(QApplication::focusWidget());
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, female);
  EXPECT_EQ(next->focusedCard(), 0);
  QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), female);
  // Coming back lands on the last card, not the first, so Shift+Tab retraces the way in reverse.
  EXPECT_EQ(female->focusedCard(), female->count() - 1);
}

// A pack shaped like the real one, small enough for a test.
QByteArray smallVoicePack() {
  const QByteArray top = "kokoro-multi-lang-v1_0/";
  // Left uninitialised because the loop below writes each byte.
  QByteArray filler(400 * 1024, Qt::Uninitialized);
  // The fixed starting value gives the same pack on each run.
  quint32 x = 12345;
  for (char& c : filler) {
    // The unsigned product wraps at 32 bits, which is well defined. The top byte is taken because
    // the low bits of such a generator repeat after a short cycle.
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);  // incompressible: many steps on the wire
  }
  using Kind = test::TarEntry::Kind;
  return test::tarBz2({{.path = top, .kind = Kind::folder},
                       {.path = top + "voices.bin", .data = filler},
                       {.path = top + "tokens.txt", .data = "a 1\n"},
                       {.path = top + "espeak-ng-data/phontab", .data = "p"},
                       {.path = top + "lexicon-us-en.txt", .data = "hello h@loU\n"},
                       {.path = top + "lexicon-gb-en.txt", .data = "hello h@l@U\n"},
                       {.path = top + "model.onnx", .data = "onnx"}});
}

class VoicePackCardTest : public ::testing::Test, public test::ViewFixture {
 protected:
  VoicePackCardTest() {
    // Has to come before any request, as the server's certificate is signed by the test authority.
    http.trustCertificates(test::LoopbackHttpServer::testCa());
    context.services.localVoice = &pack;
    // Waits until the pack has settled its first status, so that a card never opens on a
    // half-started one.
    test::await(pack.init());
  }
  std::unique_ptr<VoicePackCard> open(int width = 600) {
    auto card = std::make_unique<VoicePackCard>(context, SettingsWrite(context));
    card->resize(width, 120);
    card->show();
    nextTurn();
    return card;
  }

  // The folder, server, client and engines are declared before the pack that is built from them,
  // so they also outlive it.
  QTemporaryDir root;
  test::LoopbackHttpServer server{test::LoopbackHttpServer::Tls::on};
  HttpClient http;
  test::FakeVoiceEngines engines;
  // Files are fetched below this address, so the tests' routes begin with "/tts-models/".
  LocalVoice pack{http, server.url("/tts-models"), root.path() + "/voices", engines.factory()};
};

TEST_F(VoicePackCardTest, ADownloadShowsItsFigureThenUnpacksAndIsReady) {
  server.route("/tts-models/kokoro-multi-lang-v1_0.tar.bz2", {.body = smallVoicePack()});
  // Starts as false, so that finding it true after the click proves the click stored it.
  state().updateSettings([](Settings& s) { s.voicePackAuto = false; });
  auto card = open();
  EXPECT_TRUE(card->text()->text().startsWith("Free natural voices: 11 human-sounding voices"));
  EXPECT_EQ(card->button()->text(), "Download");
  QStringList texts;
  // Notes the card's text at each change, as the stages in between may be gone by the time the
  // wait below ends.
  QObject::connect(&pack, &LocalVoice::changed, card.get(), [&] { texts << card->text()->text(); });
  card->button()->click();
  EXPECT_TRUE(settings().voicePackAuto) << "stored before the download starts";
  ASSERT_TRUE(QTest::qWaitFor([&] { return pack.status() == LocalVoiceStatus::ready; }, 60000));
  nextTurn();

  // The total is the stated size of 333 MB and not that of the small test pack, so the first
  // number is the share downloaded, scaled to 333.
  const QRegularExpression figure("^Downloading the natural voices… (\\d+) of 333 MB$");
  // Starts below zero, so that a first figure of 0 passes.
  int last = -1;
  int figures = 0;
  for (const QString& t : texts) {
    const auto m = figure.match(t);
    if (!m.hasMatch()) continue;
    ++figures;
    // Equal figures are allowed, since a change may be signalled without the rounded number
    // moving.
    EXPECT_GE(m.captured(1).toInt(), last) << "never backwards";
    last = m.captured(1).toInt();
  }
  // Several figures need a download in many pieces, which is why the pack's filler does not
  // compress.
  EXPECT_GE(figures, 3) << texts.join("\n").toStdString();
  EXPECT_TRUE(texts.contains("Setting up the natural voices… (about a minute)"));
  EXPECT_EQ(card->text()->text(),
            "Natural voices are installed: 5 female, 5 male and Silk. Pick one below and press ▶ to hear it.");
  EXPECT_EQ(card->button()->text(), "Remove");
  EXPECT_FALSE(card->bar()->isVisible());

  // The same button now removes the pack, which must also switch the automatic setting off again.
  card->button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !settings().voicePackAuto; }, 20000));
  EXPECT_EQ(pack.status(), LocalVoiceStatus::missing);
  nextTurn();
  EXPECT_EQ(card->button()->text(), "Download");
}

TEST_F(VoicePackCardTest, AFailedDownloadOffersToTryAgain) {
  server.route("/tts-models/kokoro-multi-lang-v1_0.tar.bz2", {.status = 404});
  auto card = open();
  card->button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return pack.status() == LocalVoiceStatus::failed; }, 30000));
  nextTurn();
  // Should the error be missing, "?" stands in for it and no empty value is read.
  EXPECT_EQ(card->text()->text(), "The download stopped: " + pack.error().value_or("?"));
  EXPECT_EQ(card->button()->text(), "Try again");
}

TEST_F(VoicePackCardTest, TheButtonGoesUnderTheTextBelow440Pixels) {
  auto card = open(460);
  EXPECT_TRUE(card->oneRow());
  card->resize(430, 160);
  nextTurn();
  EXPECT_FALSE(card->oneRow());
  // Comparing the top edges shows that the button really moved below the text and not merely that
  // the flag changed.
  EXPECT_GT(card->button()->geometry().top(), card->text()->geometry().top());
  // 440 itself still fits on one row, so the button moves only below that width.
  card->resize(440, 160);
  nextTurn();
  EXPECT_TRUE(card->oneRow());
}

}  // namespace
