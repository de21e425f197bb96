#pragma once

#include <QString>

#include <exception>

namespace mp {

// The pack's size, assumed when the server gives no length (333 MiB).
inline constexpr qint64 kPackBytes = 349'175'808;

// A download is complete from 99 % of the expected bytes on.
constexpr bool downloadCutShort(qint64 received, qint64 expected) { return received * 100 < expected * 99; }

// The sentence a failed download shows: a connection that could not be made or
// went quiet reads "Couldn't reach the download. …"; other texts pass unchanged.
QString plainDownloadError(const std::exception& failure);

}  // namespace mp
