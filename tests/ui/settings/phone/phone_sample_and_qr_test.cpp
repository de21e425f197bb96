// The sample notification's picture, decoded by an ordinary PNG reader, and the
// download address's QR code, read back by a QR reader.
#include "core/phone/phone_sample.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "ui/settings/phone/phone_app_qr.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mp {
namespace {

std::uint32_t sampleTestBe32(const QByteArray& bytes, qsizetype at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

QImage decodedPng(const QByteArray& bytes) {
  QImage image;
  image.loadFromData(bytes, "PNG");
  return image;
}

TEST(PhoneSamplePicture, IsAPlainPngOf7016BytesWithTheGradient) {
  const QByteArray& png = samplePicture();
  ASSERT_EQ(png.size(), 7016);
  EXPECT_EQ(&png, &samplePicture());  // made once
  EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
  // IHDR at 8, IDAT at 33 with the 6959-byte zlib stream, IEND last.
  EXPECT_EQ(png.mid(12, 4), "IHDR");
  EXPECT_EQ(sampleTestBe32(png, 33), 6959u);
  EXPECT_EQ(png.mid(37, 4), "IDAT");
  EXPECT_EQ(png.right(12), QByteArray("\0\0\0\0IEND\xAE\x42\x60\x82", 12));

  // zlib checks the stream and its Adler-32 as it inflates.
  const QByteArray stream = png.mid(41, 6959);
  EXPECT_EQ(stream.left(2), QByteArray("\x78\x01", 2));
  QByteArray sized;
  for (const int shift : {24, 16, 8, 0}) sized.append(static_cast<char>((6948 >> shift) & 0xFF));
  const QByteArray raw = qUncompress(sized + stream);
  ASSERT_EQ(raw.size(), 6948);

  const QImage image = decodedPng(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(64, 36));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(30, 40, 70));
  EXPECT_EQ(image.pixelColor(63, 35), QColor(156, 145, 168));
  EXPECT_EQ(image.pixelColor(10, 20), QColor(50, 100, 100));
}

TEST(PhoneSamplePicture, ChecksumsAreTheOnesReadersVerify) {
  // A reader refuses a critical chunk whose CRC is off, and a stream whose Adler-32 is.
  QByteArray badCrc = samplePicture();
  badCrc[7016 - 13] = static_cast<char>(badCrc[7016 - 13] ^ 0x01);  // last byte of the IDAT CRC
  EXPECT_TRUE(decodedPng(badCrc).isNull());
  QByteArray badAdler = samplePicture().mid(41, 6959);
  badAdler[6958] = static_cast<char>(badAdler[6958] ^ 0x01);
  QByteArray sized("\0\0\x1b\x24", 4);
  EXPECT_TRUE(qUncompress(sized + badAdler).isEmpty());
}

TEST(PhoneSamplePicture, NoticeIsTheFrontDoorWithANewKeyEachTime) {
  test::FakeTime ft;
  const Json first = phoneSampleNotice(ft.now());
  ft.advance(milliseconds(5));
  const Json second = phoneSampleNotice(ft.now());
  EXPECT_EQ(first["key"], "mp-sample-" + std::to_string(ft.now().ms() - 5));
  EXPECT_NE(first["key"], second["key"]);
  EXPECT_EQ(first["app"], "com.oceanwing.battery.cam");
  EXPECT_EQ(first["appName"], "eufy Security");
  EXPECT_EQ(first["title"], "Front Door");
  EXPECT_EQ(first["text"], "Someone is at your front door.");
  EXPECT_EQ(first["posted"], ft.now().ms() - 5);
  EXPECT_EQ(first["imageKind"], "picture");
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(first["image"].get<std::string>())), samplePicture());
}

// Byte-mode capacity at error correction L of the first versions.
constexpr int kByteCapacityL[] = {0, 17, 32, 53, 78, 106, 134, 154, 192, 230, 271};

TEST(PhoneAppQr, AddressIsTheBuiltInServersHostOverHttps) {
  const QString address = phoneAppDownloadAddress();
  EXPECT_TRUE(address.startsWith("https://")) << address.toStdString();
  EXPECT_TRUE(address.endsWith("/download/android")) << address.toStdString();
  EXPECT_FALSE(address.contains(":47830"));
}

TEST(PhoneAppQr, SmallestVersionThatHoldsTheAddress) {
  const QString address = phoneAppDownloadAddress();
  int version = 0;
  const QImage code = qrCodeImage(address, &version);
  ASSERT_FALSE(code.isNull());
  ASSERT_GE(version, 1);
  ASSERT_LE(version, 10);
  EXPECT_EQ(code.width(), 17 + 4 * version);
  const int bytes = static_cast<int>(address.toUtf8().size());
  EXPECT_LE(bytes, kByteCapacityL[version]);
  EXPECT_GT(bytes, kByteCapacityL[version - 1]);  // one version lower cannot hold it
  EXPECT_EQ(&phoneAppQrCode(), &phoneAppQrCode());
  // A finder pattern's corner is dark, the module inside its white ring light.
  EXPECT_EQ(code.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(code.pixelColor(1, 1), QColor(Qt::white));
}

TEST(PhoneAppQr, AQrReaderReadsTheAddress) {
  const QString reader = QStringLiteral("/usr/bin/zbarimg");
  if (!QFileInfo(reader).isExecutable()) GTEST_SKIP() << "zbarimg is not installed (scripts/setup)";
  const QString address = phoneAppDownloadAddress();
  const QImage code = qrCodeImage(address);
  // Readers want the quiet zone the drawn code leaves to its white tile.
  constexpr int kScale = 6;
  constexpr int kMargin = 4;
  QImage framed((code.width() + 2 * kMargin) * kScale, (code.height() + 2 * kMargin) * kScale, QImage::Format_RGB32);
  framed.fill(Qt::white);
  {
    QPainter p(&framed);
    p.drawImage(QRect(kMargin * kScale, kMargin * kScale, code.width() * kScale, code.height() * kScale), code);
  }
  QTemporaryDir dir;
  const QString file = dir.filePath("code.png");
  ASSERT_TRUE(framed.save(file));
  QProcess zbar;
  zbar.start(reader, {"--raw", "-q", file});
  ASSERT_TRUE(zbar.waitForFinished(60000));
  EXPECT_EQ(zbar.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), address);
}

}  // namespace
}  // namespace mp
