/*
 * Checks the bytes wavFromFloat returns, first the header fields against sizes worked out by hand,
 * then scaling, limits and the closing fade, and last an input shorter than that fade.
 */
#include "core/voice/wav_from_float.h"

#include "support/wav_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace mp;
using namespace mp::test;

TEST(WavFromFloat, WritesTheHeaderForNSamplesAtRateR) {
  const std::vector<float> samples(1000, 0.0f);
  const QByteArray wav = wavFromFloat(samples, 24000);

  ASSERT_EQ(wav.size(), 2 * 1000 + 44);
  EXPECT_EQ(wav.mid(0, 4), "RIFF");
  // The RIFF size leaves out the first 8 bytes of the file: 2044 − 8 = 2036, which is the 2000
  // data bytes plus 36.
  EXPECT_EQ(wavU32(wav, 4), 2u * 1000 + 36);
  EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(wavU32(wav, 16), 16u);
  EXPECT_EQ(wavU16(wav, 20), 1u);
  EXPECT_EQ(wavU16(wav, 22), 1u);
  EXPECT_EQ(wavU32(wav, 24), 24000u);
  EXPECT_EQ(wavU32(wav, 28), 48000u);
  EXPECT_EQ(wavU16(wav, 32), 2u);
  EXPECT_EQ(wavU16(wav, 34), 16u);
  EXPECT_EQ(wav.mid(36, 4), "data");
  EXPECT_EQ(wavU32(wav, 40), 2000u);
}

TEST(WavFromFloat, ScalesBy32767ClampsAndFadesTheLast10Ms) {
  // Rate 1000: the fade is the last 10 samples, sample i times (n − i) / 10.
  std::vector<float> samples = {0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f, 0.25f, std::nanf("")};
  samples.resize(30, 1.0f);
  const QByteArray wav = wavFromFloat(samples, 1000);
  ASSERT_EQ(wavSampleCount(wav), 30);
  // 0.5 × 32767 = 16383.5 rounds away from zero to 16384, 2.0 and −3.0 are clamped to ±32767, and
  // NaN becomes 0.
  const std::vector<int> head = {16384, -16384, 32767, -32767, 32767, -32767, 8192, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(wavSample(wav, i), head[i]) << i;
  EXPECT_EQ(wavSample(wav, 19), 32767);  // just before the fade
  // Sample 20 still has the factor 10/10; sample 29 ends at 1/10, so 3276.7 gives 3277 and not
  // silence.
  for (int i = 20; i < 30; ++i) EXPECT_EQ(wavSample(wav, i), std::lround(32767.0 * (30 - i) / 10)) << i;
}

TEST(WavFromFloat, FewerSamplesThanTenMillisecondsAreAllFaded) {
  // 24 kHz: 10 ms is 240 samples; with 4 the fade covers them all, (n − i) / n.
  const std::vector<float> samples(4, 1.0f);
  const QByteArray wav = wavFromFloat(samples, 24000);
  ASSERT_EQ(wav.size(), 44 + 8);
  EXPECT_EQ(wavU32(wav, 40), 8u);
  const std::vector<int> expected = {32767, 24575, 16384, 8192};  // round(32767 × 4/4, 3/4, 2/4, 1/4)
  for (int i = 0; i < 4; ++i) EXPECT_EQ(wavSample(wav, i), expected[i]) << i;
}
