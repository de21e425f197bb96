#pragma once

#include <QCoroTask>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include <stdexcept>

namespace mp {

// A channel's refusal or failure; carries only the sentence.
class ChannelError : public std::runtime_error {
 public:
  explicit ChannelError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// The desktop facilities the runner offers the application, each reached by
// channel name (core/channels/channel_names.h). Answers arrive asynchronously.
class ChannelRegistry {
 public:
  virtual ~ChannelRegistry() = default;

  // The registered channels, in registration order.
  virtual QStringList names() const = 0;

  // Calls `method` on `channel` with `args` (usually a QVariantMap). The task
  // fails with ChannelError for an unknown channel or method and when the
  // channel refuses the call.
  virtual QCoro::Task<QVariant> invoke(QString channel, QString method, QVariant args) = 0;

  // Answers a channel's calls from the application side, for a facility that
  // lives in the application library (the speech recogniser).
  using Handler = std::function<QCoro::Task<QVariant>(QString method, QVariant args)>;
  // From now on `channel`'s calls go to `handler`; false for an unknown channel.
  virtual bool serve(QString channel, Handler handler) = 0;
};

}  // namespace mp
