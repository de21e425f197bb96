/*
 * Checks the bytes of an encoded WAV file: the header fields, the conversion of samples to 16 bits
 * and the case with no samples. The helpers read numbers back from fixed offsets, with the samples
 * starting at byte 44.
 */
#include "core/sound/wav_writer.h"

#include "support/wav_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace mp;
using namespace mp::test;

TEST(WavWriter, WritesTheStandardMonoPcmHeader) {
  const std::vector<double> samples(22050, 0.0);
  const QByteArray wav = encodeWav(samples, 22050);

  ASSERT_EQ(wav.size(), 44 + 44100);
  EXPECT_EQ(wav.mid(0, 4), "RIFF");
  // File size less the first 8 bytes: 44 + 44100 − 8 = 44136.
  EXPECT_EQ(wavU32(wav, 4), 44136u);
  EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(wavU32(wav, 16), 16u);
  EXPECT_EQ(wavU16(wav, 20), 1u);  // PCM
  EXPECT_EQ(wavU16(wav, 22), 1u);  // mono
  EXPECT_EQ(wavU32(wav, 24), 22050u);
  // Bytes per second: 22050 samples of 2 bytes each.
  EXPECT_EQ(wavU32(wav, 28), 44100u);
  EXPECT_EQ(wavU16(wav, 32), 2u);
  EXPECT_EQ(wavU16(wav, 34), 16u);
  EXPECT_EQ(wav.mid(36, 4), "data");
  EXPECT_EQ(wavU32(wav, 40), 44100u);
}

TEST(WavWriter, QuantisesClampedSamplesLittleEndian) {
  const double half = std::ldexp(1.0, -9);  // × 32000 = 62.5 exactly
  // Full scale is 32000, not 32767, and larger input is clamped to it. Ties round away from zero,
  // so 62.5 becomes 63 and −62.5 becomes −63, and NaN turns into silence.
  const std::vector<std::pair<double, int>> cases = {
      {0.0, 0},        {1.0, 32000},       {-1.0, -32000},   {1.7, 32000},  {-3.0, -32000},
      {0.5, 16000},    {-0.25, -8000},     {half, 63},       {-half, -63},  {1.0 / 32000 * 0.4, 0},
      {NAN, 0},
  };
  std::vector<double> samples;
  for (const auto& c : cases) samples.push_back(c.first);
  const QByteArray wav = encodeWav(samples, 22050);
  ASSERT_EQ(wavSampleCount(wav), static_cast<int>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(pcm16FromSample(cases[i].first), cases[i].second) << cases[i].first;
    EXPECT_EQ(wavSample(wav, static_cast<int>(i)), cases[i].second) << cases[i].first;
  }
  // Byte order of 32000 (0x7D00) and −32000 (0x8300).
  EXPECT_EQ(static_cast<unsigned char>(wav[44 + 2]), 0x00);
  // Sample 1 takes bytes 46 and 47, low byte first; byte 49 is the high byte of sample 2.
  EXPECT_EQ(static_cast<unsigned char>(wav[44 + 3]), 0x7D);
  EXPECT_EQ(static_cast<unsigned char>(wav[44 + 5]), 0x83);
}

TEST(WavWriter, EmptyInputGivesHeaderOnly) {
  const QByteArray wav = encodeWav({}, 22050);
  ASSERT_EQ(wav.size(), 44);
  EXPECT_EQ(wavU32(wav, 4), 36u);
  EXPECT_EQ(wavU32(wav, 40), 0u);
}
