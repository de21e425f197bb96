#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace mp {

// One place a release file can be fetched from, with the headers to send.
struct UpdateSource {
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;

  bool operator==(const UpdateSource&) const = default;
};

// One available release, fixed at creation.
struct UpdateInfo {
  // The release tag without one leading "v" or "V".
  QString version;
  // The release notes, trimmed; empty when missing.
  QString notes;
  // The release's web page, else the repository's latest-release page.
  QUrl pageUrl;
  // The package asset's browser address.
  std::optional<QUrl> downloadUrl;
  // Where the package can be fetched, in order.
  QList<UpdateSource> sources;
  // The package asset's name.
  std::optional<QString> fileName;
  // The expected SHA-256 of the package, lower-case hexadecimal.
  std::optional<QString> sha256;
};

}  // namespace mp
