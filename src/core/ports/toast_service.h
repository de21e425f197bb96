#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

namespace mp {

// The desktop's notification service: plain toasts with a title and a body,
// shown and withdrawn by id.
class ToastService {
 public:
  // Told the launch payload and the action when the user activates a toast.
  using Activation = std::function<void(const QString& payload, const QString& action)>;

  virtual ~ToastService() = default;
  // Whether the service is there; a failure to reach it throws its sentence.
  virtual QCoro::Task<bool> start(Activation onActivated) = 0;
  // Shows the toast, replacing the one shown under the same id; throws on failure.
  virtual QCoro::Task<> show(quint32 id, QString title, QString body, QString payload) = 0;
  // Withdraws the toast shown under `id`, if any.
  virtual QCoro::Task<> withdraw(quint32 id) = 0;
};

}  // namespace mp
