// The AI section against fake providers on loopback: keys saved and removed
// through real secrets, "Test" and "List models" answered by a provider that
// checks each request, the status lines' order, and the key kept out of sight.
#include "ui/settings/ai/ai_card.h"
#include "ui/settings/ai/ai_snapshot.h"
#include "ui/settings/ai/ai_view.h"
#include "ui/settings/ai/ai_work.h"

#include "core/json/json.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/secretbox_protector.h"
#include "core/store/secrets.h"
#include "core/store/store.h"
#include "support/await.h"
#include "support/fakes/fake_ai_provider.h"
#include "support/gallery.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/switch_tile.h"
#include "ui/settings/blocks/secret_field.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/frame/settings_page.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;
using test::FakeAiProvider;

namespace {

constexpr int kAiWait = 15000;

class AiSectionTest : public ::testing::Test, public test::ViewFixture {
 protected:
  AiSectionTest() { openSecrets(_secretsDir.path()); }

  void openSecrets(const QString& folder) {
    secrets = test::await(Secrets::open(folder, std::make_shared<SecretboxProtector>([k = _key](bool) {
                                          return std::optional<QByteArray>(k);
                                        })));
    context.services.secrets = secrets.get();
    context.services.http = &f.http;
  }
  // Points the provider's entry of the settings at `fake`.
  void useFake(const FakeAiProvider& fake, std::optional<QString> model = std::nullopt) {
    FakeAiProvider::trust(f.http);
    const AiConfig config = fake.config(std::move(model));
    state().updateSettings([config](Settings& s) {
      for (AiConfig& c : s.aiConfigs)
        if (c.provider == config.provider) c = config;
    });
  }
  std::unique_ptr<AiView> open() {
    auto view = std::make_unique<AiView>(context, SettingsWrite(context));
    view->resize(760, 2000);
    view->show();
    nextTurn();
    return view;
  }
  static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kAiWait); }
  static bool statusIs(AiCard* card, const QString& line) {
    return waitFor([&] { return card->status() == line; });
  }
  static void typeKey(AiCard* card, const QString& key) {
    card->keyField()->edit()->setText(key);
    card->keyField()->saveButton()->click();
  }
  QString storedModel(AiProvider p) { return settings().ai(p).model; }

  std::shared_ptr<Secrets> secrets;
  QTemporaryDir _secretsDir;
  QByteArray _key = SecretboxProtector::newKey();
};

TEST_F(AiSectionTest, WithoutAKeyClaudeSaysSoAndCustomAsksWithoutAKeyHeader) {
  FakeAiProvider claude(AiProvider::claude, QStringLiteral("sk-ant-test"));
  FakeAiProvider custom(AiProvider::custom, QString());
  custom.replyText(QStringLiteral("Hello, Mirel Pindle!"));
  useFake(claude);
  useFake(custom);
  auto view = open();
  AiCard* c = view->card(AiProvider::claude);
  EXPECT_EQ(c->mark(), AiKeyMark::none);
  EXPECT_EQ(view->card(AiProvider::custom)->mark(), AiKeyMark::customWithoutKey);
  c->testButton()->click();
  EXPECT_TRUE(statusIs(c, QStringLiteral("Add your Claude (Anthropic) API key in Settings \u2192 AI connections.")))
      << c->status().toStdString();
  EXPECT_TRUE(claude.requests().isEmpty());

  AiCard* k = view->card(AiProvider::custom);
  k->testButton()->click();
  EXPECT_TRUE(statusIs(k, QStringLiteral("Works: \"Hello, Mirel Pindle!\""))) << k->status().toStdString();
  ASSERT_EQ(custom.requests().size(), 1);
  EXPECT_EQ(custom.faults(), QStringList());
  EXPECT_FALSE(custom.requests()[0].header("authorization"));
}

TEST_F(AiSectionTest, SavingAKeyMarksTheCardAndABlankConfirmedSaveRemovesIt) {
  auto view = open();
  AiCard* c = view->card(AiProvider::openai);
  typeKey(c, QStringLiteral("  sk-openai-123  "));
  ASSERT_TRUE(statusIs(c, QStringLiteral("Key saved.")));
  nextTurn();
  EXPECT_EQ(secrets->get(QStringLiteral("ai:openai")), QStringLiteral("sk-openai-123"));
  EXPECT_EQ(c->mark(), AiKeyMark::saved);
  EXPECT_EQ(c->keyField()->edit()->placeholderText(), "API key saved (type to replace)");
  EXPECT_TRUE(c->keyField()->edit()->text().isEmpty());

  presenter.answer(true);  // "Remove the saved key?"
  typeKey(c, QString());
  ASSERT_TRUE(statusIs(c, QStringLiteral("Key removed.")));
  nextTurn();
  EXPECT_FALSE(secrets->has(QStringLiteral("ai:openai")));
  EXPECT_EQ(c->mark(), AiKeyMark::none);
  EXPECT_EQ(c->keyField()->edit()->placeholderText(), "API key");
}

TEST_F(AiSectionTest, ATypedModelIsTestedAndStoredWithoutEnter) {
  FakeAiProvider claude(AiProvider::claude, QStringLiteral("sk-ant-test"));
  claude.replyText(QStringLiteral("Hi there."));
  useFake(claude);
  test::await(secrets->set(QStringLiteral("ai:claude"), QStringLiteral("sk-ant-test")));
  auto view = open();
  AiCard* c = view->card(AiProvider::claude);
  c->modelEdit()->clear();
  QTest::keyClicks(c->modelEdit(), QStringLiteral("claude-typed-1"));
  EXPECT_NE(storedModel(AiProvider::claude), "claude-typed-1");  // a draft until stored
  c->testButton()->click();
  ASSERT_TRUE(statusIs(c, QStringLiteral("Works: \"Hi there.\""))) << c->status().toStdString();
  EXPECT_EQ(claude.faults(), QStringList());
  ASSERT_EQ(claude.requests().size(), 1);
  EXPECT_EQ(parseJson(claude.requests()[0].body)["model"], "claude-typed-1");
  EXPECT_EQ(storedModel(AiProvider::claude), "claude-typed-1");
}

TEST_F(AiSectionTest, ListedIdsOfferADropDownWithoutTheStoredModelAndNoIdsKeepTheField) {
  FakeAiProvider openai(AiProvider::openai, QStringLiteral("sk-openai"));
  useFake(openai, QStringLiteral("gpt-old"));
  test::await(secrets->set(QStringLiteral("ai:openai"), QStringLiteral("sk-openai")));
  auto view = open();
  AiCard* c = view->card(AiProvider::openai);

  openai.replyModels({});
  c->listButton()->click();
  ASSERT_TRUE(statusIs(c, QStringLiteral("0 models available.")));
  nextTurn();
  EXPECT_TRUE(c->modelEdit()->isVisible());
  EXPECT_FALSE(c->modelChoice()->isVisible());

  openai.replyModels({QStringLiteral("gpt-a"), QStringLiteral("gpt-b")});
  c->listButton()->click();
  ASSERT_TRUE(statusIs(c, QStringLiteral("2 models available.")));
  nextTurn();
  EXPECT_FALSE(c->modelEdit()->isVisible());
  ASSERT_TRUE(c->modelChoice()->isVisible());
  EXPECT_EQ(c->modelChoice()->count(), 2);
  EXPECT_EQ(c->modelChoice()->currentIndex(), -1);
  EXPECT_EQ(storedModel(AiProvider::openai), "gpt-old");
  c->modelChoice()->activated(1);
  nextTurn();
  EXPECT_EQ(storedModel(AiProvider::openai), "gpt-b");
  EXPECT_EQ(c->modelChoice()->currentIndex(), 1);
  EXPECT_EQ(openai.faults(), QStringList());
}

TEST_F(AiSectionTest, ARejectedKeyShowsTheClientsSentenceWithoutTheKey) {
  FakeAiProvider gemini(AiProvider::gemini, QStringLiteral("the-right-key"));
  useFake(gemini);
  test::await(secrets->set(QStringLiteral("ai:gemini"), QStringLiteral("a-wrong-key-42")));
  auto view = open();
  AiCard* c = view->card(AiProvider::gemini);
  c->testButton()->click();
  ASSERT_TRUE(waitFor([&] { return !c->status().isEmpty() && c->status() != "Testing…"; }));
  EXPECT_FALSE(c->status().startsWith("Works")) << c->status().toStdString();
  EXPECT_FALSE(c->status().contains("a-wrong-key-42"));
}

TEST_F(AiSectionTest, OfTwoTestsTheLastToFinishSetsTheLine) {
  FakeAiProvider custom(AiProvider::custom, QString());
  useFake(custom);
  auto view = open();
  AiCard* c = view->card(AiProvider::custom);
  FakeAiProvider::Response slow{.body = FakeAiProvider::openAiBody(QStringLiteral("first")),
                                .delay = std::chrono::seconds(5)};
  slow.headers.append(qMakePair(QByteArray("content-type"), QByteArray("application/json")));
  custom.answerChat(slow);
  c->testButton()->click();
  ASSERT_TRUE(waitFor([&] { return custom.requests().size() == 1; }));
  custom.replyText(QStringLiteral("second"));
  c->testButton()->click();
  ASSERT_TRUE(statusIs(c, QStringLiteral("Works: \"second\"")));
  f.time.advance(std::chrono::seconds(6));
  EXPECT_TRUE(statusIs(c, QStringLiteral("Works: \"first\""))) << c->status().toStdString();
}

TEST_F(AiSectionTest, AnAnswerAfterThePageWentIsDroppedAndDraftsAreStoredAsItGoes) {
  FakeAiProvider custom(AiProvider::custom, QString());
  useFake(custom);
  FakeAiProvider::Response held{.body = FakeAiProvider::openAiBody(QStringLiteral("late")), .hold = true};
  held.headers.append(qMakePair(QByteArray("content-type"), QByteArray("application/json")));
  custom.answerChat(held);
  PageContext page{.view = context};
  auto settingsPage = std::make_unique<SettingsPage>(page, QStringLiteral("ai"));
  settingsPage->resize(1360, 900);
  settingsPage->show();
  nextTurn();
  auto* view = qobject_cast<AiView*>(settingsPage->body());
  ASSERT_TRUE(view);
  AiCard* c = view->card(AiProvider::custom);
  c->testButton()->click();
  ASSERT_TRUE(waitFor([&] { return custom.server().heldCount() == 1; }));
  QTest::keyClicks(c->addressEdit(), QStringLiteral("/x"));
  const QString typed = c->addressEdit()->text();
  QPointer<AiWork> work = view->work();
  settingsPage.reset();
  EXPECT_FALSE(work);
  EXPECT_EQ(settings().ai(AiProvider::custom).baseUrl, typed);
  custom.server().release();
  ASSERT_TRUE(waitFor([&] { return custom.server().heldCount() == 0; }));
  nextTurn();  // the answer lands on nothing
}

TEST_F(AiSectionTest, StatusLinesOutlastAVisitOfAnotherSection) {
  auto page = std::make_unique<SettingsPage>(PageContext{.view = context}, QStringLiteral("ai"));
  page->resize(1360, 900);
  page->show();
  nextTurn();
  typeKey(qobject_cast<AiView*>(page->body())->card(AiProvider::grok), QStringLiteral("xai-1"));
  ASSERT_TRUE(statusIs(qobject_cast<AiView*>(page->body())->card(AiProvider::grok), QStringLiteral("Key saved.")));
  page->follow(QStringLiteral("general"), true);
  nextTurn();
  page->follow(QStringLiteral("ai"), true);
  nextTurn();
  auto* again = qobject_cast<AiView*>(page->body());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->card(AiProvider::grok)->status(), "Key saved.");
}

TEST_F(AiSectionTest, AFailedSecretsWriteSaysSoAndKeepsTheText) {
  openSecrets(_secretsDir.path() + QStringLiteral("/missing"));
  presenter.dismiss();  // the field's own snack bar
  auto view = open();
  AiCard* c = view->card(AiProvider::claude);
  typeKey(c, QStringLiteral("sk-kept"));
  ASSERT_TRUE(waitFor([&] { return c->status().startsWith("Couldn't store the key: "); })) << c->status().toStdString();
  nextTurn();
  EXPECT_NE(c->status(), "Key saved.");
  EXPECT_EQ(c->keyField()->edit()->text(), "sk-kept");
  EXPECT_FALSE(c->status().contains("sk-kept"));
}

TEST_F(AiSectionTest, TheKeyIsInNoStatusLineNoErrorOutputAndNoFileInTheClear) {
  const QString key = QStringLiteral("sk-ant-VERY-SECRET-7731");
  FakeAiProvider claude(AiProvider::claude, key);
  claude.replyText(QStringLiteral("Hello."));
  useFake(claude);
  testing::internal::CaptureStderr();
  {
    auto view = open();
    AiCard* c = view->card(AiProvider::claude);
    typeKey(c, key);
    ASSERT_TRUE(statusIs(c, QStringLiteral("Key saved.")));
    c->testButton()->click();
    ASSERT_TRUE(statusIs(c, QStringLiteral("Works: \"Hello.\"")));
    c->listButton()->click();
    ASSERT_TRUE(waitFor([&] { return c->status() != "Loading models…" && !c->status().startsWith("Works"); }));
    for (const AiProvider p : kAiProviders) EXPECT_FALSE(view->card(p)->status().contains(key));
    for (QLineEdit* edit : view->findChildren<QLineEdit*>()) EXPECT_FALSE(edit->text().contains(key));
  }
  f.flush();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find(key.toStdString()), std::string::npos);
  for (const QString& folder : {f.folder(), _secretsDir.path()}) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_FALSE(file.readAll().contains(key.toUtf8())) << file.fileName().toStdString();
    }
  }
}

TEST_F(AiSectionTest, EveryControlRoundTripsARestart) {
  {
    auto view = open();
    view->findChild<QComboBox*>(QStringLiteral("aiDefault"))->activated(4);
    for (const char* key : {"aiSpeakReplies", "aiActWithoutAsking", "widgetAskAi"})
      view->findChild<SettingsSwitch*>(QString::fromLatin1(key))->tile()->toggle()->click();
    nextTurn();
    AiCard* gemini = view->card(AiProvider::gemini);
    gemini->modelEdit()->setFocus();
    gemini->modelEdit()->clear();
    QTest::keyClicks(gemini->modelEdit(), QStringLiteral("gemini-x "));
    QTest::keyClick(gemini->modelEdit(), Qt::Key_Return);
    AiCard* custom = view->card(AiProvider::custom);
    custom->addressEdit()->clear();
    QTest::keyClicks(custom->addressEdit(), QStringLiteral("http://127.0.0.1:11434/v1"));
    QTest::keyClick(custom->addressEdit(), Qt::Key_Return);
    nextTurn();
  }
  f.flush();
  auto store = test::await(Store::at(f.folder()));
  auto again = test::await(AppState::loadFrom(store, f.desktop.ports(), &f.http));
  const Settings& s = again->settings();
  EXPECT_EQ(s.aiDefault, AiProvider::custom);
  EXPECT_TRUE(s.aiSpeakReplies);
  EXPECT_TRUE(s.aiActWithoutAsking);
  EXPECT_FALSE(s.widgetAskAi);
  EXPECT_EQ(s.ai(AiProvider::gemini).model, "gemini-x");
  EXPECT_EQ(s.ai(AiProvider::custom).baseUrl, "http://127.0.0.1:11434/v1");

  ViewContext restarted = context;
  restarted.state = again.get();
  {
    auto view = std::make_unique<AiView>(restarted, SettingsWrite(restarted));
    view->resize(760, 2000);
    view->show();
    nextTurn();
    EXPECT_EQ(view->findChild<QComboBox*>(QStringLiteral("aiDefault"))->currentIndex(), 4);
    EXPECT_TRUE(view->findChild<SettingsSwitch*>(QStringLiteral("aiSpeakReplies"))->isOn());
    EXPECT_FALSE(view->findChild<SettingsSwitch*>(QStringLiteral("widgetAskAi"))->isOn());
    EXPECT_EQ(view->card(AiProvider::gemini)->modelEdit()->text(), "gemini-x");
    EXPECT_EQ(view->card(AiProvider::custom)->addressEdit()->text(), "http://127.0.0.1:11434/v1");
  }
  test::await(again->flush());
}

// The cards without a key, with a listed model set and with a failure, on a
// wide and a phone-sized page.
TEST_F(AiSectionTest, Gallery) {
  FakeAiProvider openai(AiProvider::openai, QStringLiteral("sk-openai"));
  openai.replyModels({QStringLiteral("gpt-5"), QStringLiteral("gpt-5-mini"),
                      QStringLiteral("gpt-4.1-2025-04-14-very-long-model-identifier")});
  FakeAiProvider gemini(AiProvider::gemini, QStringLiteral("the-right-key"));
  useFake(openai);
  useFake(gemini);
  test::await(secrets->set(QStringLiteral("ai:openai"), QStringLiteral("sk-openai")));
  test::await(secrets->set(QStringLiteral("ai:gemini"), QStringLiteral("a-wrong-key")));
  ViewContext shown;
  test::inBothPalettes(theme, shown, context, [&](const QString& tag) {
    for (const int width : {1360, 420}) {
      auto page = std::make_unique<SettingsPage>(PageContext{.view = shown}, QStringLiteral("ai"));
      page->setAutoFillBackground(true);
      page->resize(width, width > 820 ? 1900 : 2500);
      page->show();
      nextTurn();
      auto* view = qobject_cast<AiView*>(page->body());
      ASSERT_TRUE(view);
      view->card(AiProvider::openai)->listButton()->click();
      ASSERT_TRUE(statusIs(view->card(AiProvider::openai), QStringLiteral("3 models available.")));
      AiCard* failing = view->card(AiProvider::gemini);
      failing->testButton()->click();
      ASSERT_TRUE(waitFor([&] {
        const QString line = failing->status();
        return !line.isEmpty() && line != "Testing…";
      }));
      nextTurn();
      test::saveToGallery(page.get(), QStringLiteral("settings_ai_%1_%2").arg(width).arg(tag));
    }
  });
}

}  // namespace
