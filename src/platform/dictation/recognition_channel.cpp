/*
 * Translates channel calls into recogniser calls, and the recogniser's callbacks into maps
 * collected in _reports. The "next" call hands over the collected reports in one list, or waits on
 * _arrived until queue() signals a new one. Failures from the recogniser leave invoke() as a
 * ChannelError carrying a readable sentence.
 */
#include "platform/dictation/recognition_channel.h"

#include "core/channels/channel_registry.h"

#include <exception>

namespace mp {

namespace {

QString sentenceOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ChannelError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

void RecognitionChannel::queue(QVariantMap report) {
  // Added before the signal, because a waiting "next" checks the list again once it resumes.
  _reports.append(report);
  _arrived.finish();
}

QCoro::Task<QVariant> RecognitionChannel::invoke(QString method, QVariant args) {
  const QVariantMap a = args.toMap();
  std::exception_ptr failure;
  try {
    if (method == u"initialise") {
      auto starting = _recogniser.initialise(
          [this](const RecognitionError& e) {
            queue({{"type", "error"}, {"message", e.message}, {"permanent", e.permanent}});
          },
          [this](const QString& status) { queue({{"type", "status"}, {"status", status}}); });
      co_return QVariant(co_await std::move(starting));
    }
    if (method == u"listen") {
      ListenOptions options;
      // Keys that are absent leave the ListenOptions defaults in place.
      if (a.contains(QStringLiteral("locale"))) options.locale = a.value(QStringLiteral("locale")).toString();
      if (a.contains(QStringLiteral("pauseForMs")))
        options.pauseFor = milliseconds(a.value(QStringLiteral("pauseForMs")).toLongLong());
      if (a.contains(QStringLiteral("listenForMs")))
        options.listenFor = milliseconds(a.value(QStringLiteral("listenForMs")).toLongLong());
      auto listening = _recogniser.listen(
          options,
          [this](const RecognitionResult& r) { queue({{"type", "result"}, {"words", r.words}, {"final", r.final}}); },
          [this](double level) { queue({{"type", "level"}, {"level", level}}); });
      co_await std::move(listening);
      co_return QVariant(true);
    }
    if (method == u"stop") {
      auto stopping = _recogniser.stop();
      co_await std::move(stopping);
      co_return QVariant(true);
    }
    if (method == u"locales") {
      auto asking = _recogniser.locales();
      const QList<RecognitionLocale> locales = co_await std::move(asking);
      QVariantList list;
      for (const RecognitionLocale& l : locales) list.append(QVariantMap{{"id", l.id}, {"name", l.name}});
      co_return QVariant(list);
    }
    if (method == u"next") {
      while (_reports.isEmpty()) {
        // A finished completion would no longer wait, so it is replaced. An unfinished one is
        // kept, since another "next" may already be waiting on it; if that one takes the reports
        // first, this loop waits again.
        if (_arrived.isDone()) _arrived = Completion();
        const Completion arrived = _arrived;
        co_await arrived;
      }
      // Empties the list while returning it, so a report is delivered once.
      co_return QVariant(std::exchange(_reports, {}));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Successful calls have returned by now: what is left is a caught failure or a name no branch
  // matched.
  if (failure) throw ChannelError(sentenceOf(failure));
  throw ChannelError(QStringLiteral("unknown method ") + method);
}

}  // namespace mp
