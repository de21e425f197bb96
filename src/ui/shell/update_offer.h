#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace mp {

// What the main window needs of the updater: whether a release waits to be
// downloaded, its version, and starting the download.
class UpdateOffer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The updater's stage is `available`.
  virtual bool available() const = 0;
  // The version of the release found by the last check; none without one.
  virtual std::optional<QString> version() const = 0;
  // Starts the download, which moves the stage on.
  virtual void download() = 0;

 signals:
  // The stage or the release changed.
  void changed();
};

}  // namespace mp
