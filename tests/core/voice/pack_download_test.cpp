/*
 * Pins down two helpers of the pack download: the check for a transfer that ended too early, and
 * the text shown for a download error.
 */
#include "core/voice/pack_download.h"

#include "core/net/http_error.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace mp;

// The limit is inclusive: 99 of 100 bytes counts as complete, 98 does not. For kPackBytes the two
// neighbouring counts pin the switch to a single byte.
TEST(PackDownload, CompleteFrom99PercentOfTheExpectedBytes) {
  EXPECT_TRUE(downloadCutShort(345'684'049, kPackBytes));
  EXPECT_FALSE(downloadCutShort(345'684'050, kPackBytes));
  EXPECT_FALSE(downloadCutShort(kPackBytes, kPackBytes));
  EXPECT_TRUE(downloadCutShort(0, 100));
  EXPECT_TRUE(downloadCutShort(98, 100));
  EXPECT_FALSE(downloadCutShort(99, 100));
}

// Network, timeout and stall errors share one sentence about the connection. Errors of other kinds
// keep their own message, and so does an exception that is no HttpError, such as the 404 case.
TEST(PackDownload, OnlyUnreachableDownloadsBecomeTheConnectionSentence) {
  const QString unreachable = "Couldn't reach the download. Check the internet connection and try again.";
  using K = HttpError::Kind;
  EXPECT_EQ(plainDownloadError(HttpError(K::network, "The server refused the connection.")), unreachable);
  EXPECT_EQ(plainDownloadError(HttpError(K::timedOut, "The server took too long to answer.")), unreachable);
  EXPECT_EQ(plainDownloadError(HttpError(K::stalled, "The server stopped answering.")), unreachable);
  EXPECT_EQ(plainDownloadError(HttpError(K::tooLarge, "The answer is too large.")), "The answer is too large.");
  EXPECT_EQ(plainDownloadError(HttpError(K::file, "The download could not be saved.")),
            "The download could not be saved.");
  EXPECT_EQ(plainDownloadError(std::runtime_error("download failed (404)")), "download failed (404)");
  EXPECT_EQ(plainDownloadError(std::runtime_error("the voice pack is incomplete")), "the voice pack is incomplete");
}
