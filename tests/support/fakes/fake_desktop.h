#pragma once

#include "core/alerts/active_alert.h"
#include "core/alerts/planned_alert.h"
#include "core/ports/alert_presenter.h"
#include "core/ports/desktop_ports.h"
#include "core/ports/full_screen_test.h"
#include "core/ports/mail_summary.h"
#include "core/ports/speaker.h"
#include "core/ports/toasts.h"
#include "support/fake_audio_player.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace mp::test {

// Each fake does what its function says; an unset function does nothing.

class FakeSpeaker final : public Speaker {
 public:
  // A lambda coroutine reads its captures from the closure stored here, so do not replace the
  // function while one of its calls is still suspended.
  std::function<QCoro::Task<>(QString text, QString source, bool asked)> onSpeak;
  QCoro::Task<> speak(QString text, QString source, bool asked) override {
    if (onSpeak) co_await onSpeak(std::move(text), std::move(source), asked);
  }
};

class FakeAlertPresenter final : public AlertPresenter {
 public:
  std::function<QCoro::Task<>(ActiveAlertPtr)> onPresent;
  std::function<QCoro::Task<>()> onRestore;
  std::function<void(const PlannedAlert&)> onGone;
  QCoro::Task<> present(ActiveAlertPtr alert) override {
    if (onPresent) co_await onPresent(std::move(alert));
  }
  QCoro::Task<> restoreAfterAlert() override {
    if (onRestore) co_await onRestore();
  }
  // Runs the hook before returning and passes the caller's reference on, so a hook that keeps the
  // alert has to copy it.
  void alertGone(const PlannedAlert& alert) override {
    if (onGone) onGone(alert);
  }
};

class FakeToasts final : public Toasts {
 public:
  std::function<QCoro::Task<>(PlannedAlert)> onWithdraw;
  QCoro::Task<> withdrawAlert(PlannedAlert alert) override {
    if (onWithdraw) co_await onWithdraw(std::move(alert));
  }
};

// Unset: no full-screen application is in front.
class FakeFullScreenTest final : public FullScreenTest {
 public:
  std::function<QCoro::Task<bool>()> onTest;
  QCoro::Task<bool> fullScreenInFront() override {
    if (!onTest) co_return false;
    co_return co_await onTest();
  }
};

// Unset: nothing to say about mail.
class FakeMailSummary final : public MailSummary {
 public:
  std::function<std::optional<QString>()> onSentence;
  std::optional<QString> unreadSentence() const override { return onSentence ? onSentence() : std::nullopt; }
};

// A desktop of fakes; ports() hands them to a state.
struct FakeDesktop {
  FakeSpeaker speaker;
  FakeAlertPresenter alertPresenter;
  FakeToasts toasts;
  FakeFullScreenTest fullScreen;
  FakeAudioPlayback audio;
  FakeMailSummary mail;

  // The ports point at this object's own members, so it must stay in place and outlive every state
  // that was given them.
  DesktopPorts ports() {
    return DesktopPorts{
        .speaker = &speaker,
        .alertPresenter = &alertPresenter,
        .toasts = &toasts,
        .fullScreen = &fullScreen,
        .audio = &audio,
        .mail = &mail,
    };
  }
};

}  // namespace mp::test
