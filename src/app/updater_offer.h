#pragma once

#include "ui/shell/update_offer.h"

namespace mp {

class Updater;

// The updater as the main window's update banner sees it.
class UpdaterOffer final : public UpdateOffer {
  Q_OBJECT

 public:
  // `updater` outlives this.
  explicit UpdaterOffer(Updater& updater, QObject* parent = nullptr);

  bool available() const override;
  std::optional<QString> version() const override;
  void download() override;

 private:
  Updater& _updater;
};

}  // namespace mp
