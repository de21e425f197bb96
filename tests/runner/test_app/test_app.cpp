// Stands in for the application library in the runner's process tests: it
// prints what the runner handed it and what the channels answer, one line each.
#include "app_entry.h"
#include "core/channels/channel_registry.h"

#include <QCoroTask>

#include <QEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QCoro::Task<QString> answer(mp::ChannelRegistry* channels, QString channel, QString method, QVariantMap args) {
  try {
    co_return (co_await channels->invoke(channel, method, args)).toString();
  } catch (const mp::ChannelError& e) {
    co_return QStringLiteral("failed: ") + e.message();
  }
}

QCoro::Task<> probe(mp::ChannelRegistry* channels, QPointer<QWidget> window) {
  say(QStringLiteral("time zone ") + co_await answer(channels, QStringLiteral("localTimeZone"), QStringLiteral("name"), {}));
  say(QStringLiteral("speech ") + co_await answer(channels, QStringLiteral("speechRecognition"), QStringLiteral("listen"), {}));
  QVariantMap address;
  address.insert(QStringLiteral("url"), QStringLiteral("file:///etc/passwd"));
  say(QStringLiteral("open ") + co_await answer(channels, QStringLiteral("openAddress"), QStringLiteral("open"), address));
  say(QStringLiteral("ready"));
  // Stands in for an installed update: asks to be started again, then ends.
  if (qEnvironmentVariableIsSet("MP_TEST_APP_RELAUNCH")) {
    say(QStringLiteral("relaunch ") + co_await answer(channels, QStringLiteral("relaunch"), QStringLiteral("request"), {}));
    // Later: the answer may come before the runner's event loop runs.
    if (window) window->deleteLater();
  }
}

// Reports the window's first show; with MP_TEST_APP_SCREENSHOT set, saves the
// screen there once the window has painted.
class WindowReporter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !_shown) {
      _shown = true;
      say(QStringLiteral("window shown"));
    } else if (event->type() == QEvent::Paint && _shown && !_grabbed && qEnvironmentVariableIsSet("MP_TEST_APP_SCREENSHOT")) {
      _grabbed = true;
      QTimer::singleShot(100, this, [] {
        const QString path = qEnvironmentVariable("MP_TEST_APP_SCREENSHOT");
        const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(path, "PNG");
        say(saved ? QStringLiteral("screenshot saved") : QStringLiteral("screenshot failed"));
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool _shown = false;
  bool _grabbed = false;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void mirelPindleAppMain(const mp::AppLaunch* launch) {
  // Each argument as the hex of its UTF-8, so every code point shows as it came.
  QJsonArray arguments;
  for (const QString& argument : launch->arguments) arguments.append(QString::fromLatin1(argument.toUtf8().toHex()));
  say(QStringLiteral("args ") + QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
  say(QStringLiteral("channels ") + launch->channels->names().join(u','));
  auto* label = new QLabel(QStringLiteral("Mirel Pindle"), launch->window);
  label->setAlignment(Qt::AlignCenter);
  launch->window->layout()->addWidget(label);
  launch->window->installEventFilter(new WindowReporter(launch->window));
  (void)probe(launch->channels, launch->window);
}
