#pragma once

#include "core/assistant/pindle_chat.h"
#include "core/net/http_client.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_ai_provider.h"
#include "support/view_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace mp::test {

// The views over a real chat whose provider is the custom one on a
// FakeAiProvider (plain http on loopback, no key).
struct AssistantFixture {
  AssistantFixture() {
    fx.state().updateSettings([this](Settings& s) {
      s.aiDefault = AiProvider::custom;
      for (AiConfig& c : s.aiConfigs)
        if (c.provider == AiProvider::custom) c = fake.config();
    });
    chat = std::make_unique<PindleChat>(fx.state(), nullptr, http, nullptr, nullptr);
  }

  // A reply with an actions block.
  static QString withActions(const QString& visible, const QString& actions) {
    return visible + QStringLiteral("\n```actions\n") + actions + QStringLiteral("\n```");
  }
  // Asks and waits for the answer.
  void ask(const QString& question) {
    chat->send(question);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !chat->busy(); }, 10000));
  }
  // Lets a held reply go, once its request has arrived.
  void releaseHeld() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return fake.server().heldCount() > 0; }, 10000));
    fake.server().release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !chat->busy(); }, 10000));
  }
  ChatTurnPtr last() const { return chat->turns().last(); }

  ViewFixture fx;
  HttpClient http;
  FakeAiProvider fake{AiProvider::custom, QString()};
  std::unique_ptr<PindleChat> chat;
};

}  // namespace mp::test
