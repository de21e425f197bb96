/*
 * Drives speech recognition through named channel calls and turns the answers into typed values.
 * Commands go out through call(), while results, levels, status changes and errors come back
 * through pump(), which asks for them in a loop and passes them to deliver(). The two sides share
 * the stored handlers: initialise() sets those for errors and status, listen() those for results
 * and levels. The loop starts with the first initialise() that finds recognition available.
 */
#include "platform/channels/channel_recogniser.h"

#include "core/async/spawn.h"
#include "core/channels/channel_names.h"
#include "core/channels/channel_registry.h"

#include <QVariantList>

namespace mp {

QCoro::Task<QVariant> ChannelRecogniser::call(QString method, QVariant args) {
  auto calling = _channels.invoke(QString::fromLatin1(channels::kSpeechRecognition), std::move(method), std::move(args));
  co_return co_await std::move(calling);
}

QCoro::Task<bool> ChannelRecogniser::initialise(ErrorHandler onError, StatusHandler onStatus) {
  _onError = std::move(onError);
  _onStatus = std::move(onStatus);
  auto asking = call(QStringLiteral("initialise"));
  const bool available = (co_await std::move(asking)).toBool();
  // A repeated initialise() replaces the handlers but must not start a second loop, since the two
  // would split the reports between them.
  if (available && !_pumping) {
    _pumping = true;
    spawn(pump(), QStringLiteral("speech recognition"));
  }
  co_return available;
}

QCoro::Task<> ChannelRecogniser::pump() {
  // Has no exit of its own: it runs until a call throws or the coroutine is destroyed.
  for (;;) {
    auto waiting = call(QStringLiteral("next"));
    const QVariantList reports = (co_await std::move(waiting)).toList();
    for (const QVariant& report : reports) deliver(report.toMap());
  }
}

// A report of an unknown type, or one whose handler is unset, is dropped. Missing keys read as
// empty text, false or 0.
void ChannelRecogniser::deliver(const QVariantMap& r) {
  const QString type = r.value(QStringLiteral("type")).toString();
  if (type == u"result" && _onResult)
    _onResult({.words = r.value(QStringLiteral("words")).toString(), .final = r.value(QStringLiteral("final")).toBool()});
  else if (type == u"level" && _onLevel)
    _onLevel(r.value(QStringLiteral("level")).toDouble());
  else if (type == u"status" && _onStatus)
    _onStatus(r.value(QStringLiteral("status")).toString());
  else if (type == u"error" && _onError)
    _onError({.message = r.value(QStringLiteral("message")).toString(),
              .permanent = r.value(QStringLiteral("permanent")).toBool()});
}

QCoro::Task<> ChannelRecogniser::listen(ListenOptions options, ResultHandler onResult, LevelHandler onLevel) {
  // Set before the call goes out, so reports that arrive while it is awaited already reach the new
  // request.
  _onResult = std::move(onResult);
  _onLevel = std::move(onLevel);
  // Durations travel as whole milliseconds, so 1.5 s is sent as 1500.
  QVariantMap args{{"pauseForMs", qint64(std::chrono::duration_cast<milliseconds>(options.pauseFor).count())},
                   {"listenForMs", qint64(std::chrono::duration_cast<milliseconds>(options.listenFor).count())}};
  if (options.locale) args.insert(QStringLiteral("locale"), *options.locale);
  auto listening = call(QStringLiteral("listen"), args);
  co_await std::move(listening);
}

// The handlers stay set, so a result reported after the stop is still delivered.
QCoro::Task<> ChannelRecogniser::stop() {
  auto stopping = call(QStringLiteral("stop"));
  co_await std::move(stopping);
}

QCoro::Task<QList<RecognitionLocale>> ChannelRecogniser::locales() {
  auto asking = call(QStringLiteral("locales"));
  // An answer that is not a list converts to an empty one, giving no locales instead of an error.
  const QVariantList list = (co_await std::move(asking)).toList();
  QList<RecognitionLocale> locales;
  for (const QVariant& v : list) {
    const QVariantMap m = v.toMap();
    locales.append({m.value(QStringLiteral("id")).toString(), m.value(QStringLiteral("name")).toString()});
  }
  co_return locales;
}

}  // namespace mp
