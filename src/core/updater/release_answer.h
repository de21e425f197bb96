#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace mp {

// One file attached to a release.
struct ReleaseAsset {
  QString name;
  // The API address of the file (answers the bytes to "Accept: application/octet-stream").
  std::optional<QUrl> apiUrl;
  std::optional<QUrl> browserUrl;
};

// What the release API says of the latest release. Addresses other than https
// are left out: nothing the answer names is fetched over a plain connection.
struct ReleaseAnswer {
  // Trimmed; empty when missing.
  QString tag;
  // Trimmed; empty when missing.
  QString notes;
  std::optional<QUrl> pageUrl;
  // The first asset named "…-linux-x86_64.tar.gz" (case ignored).
  std::optional<ReleaseAsset> package;
  // The first asset named "sha256sums.txt" (case ignored).
  std::optional<ReleaseAsset> checksums;
};

// Reads the API's JSON answer; throws with a sentence when it is not an object.
// Fields of another type than expected count as missing.
ReleaseAnswer readReleaseAnswer(const QByteArray& body);

}  // namespace mp
