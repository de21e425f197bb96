#include "core/sound/tone_synth.h"

#include "core/sound/tone_library.h"
#include "core/sound/wav_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace mp;

namespace {

struct Spot {
  int index;
  int value;  // 16-bit sample
};

struct ToneCase {
  const char* id;
  int samples;
  std::vector<Spot> spots;
};

// Spot values computed independently from the tone formulas (double precision,
// halves rounded away from zero), at samples well clear of rounding ties.
const ToneCase kTones[] = {
    {"chime", 44100, {{132, -8794}, {5292, 2459}, {24255, -297}, {44059, -60}}},
    {"marimba", 39690, {{119, -6693}, {4762, 4889}, {11907, 5924}, {21829, 24}}},
    {"bell", 48510, {{145, -15816}, {2425, -9289}, {5821, 15102}, {48469, 145}}},
    {"pulse", 26460, {{79, -19200}, {1323, -18597}, {3175, 0}, {7938, 0}}},
    {"alarm", 22050, {{66, -8523}, {1102, -9575}, {2646, 0}, {12127, -9575}}},
    {"siren", 44100, {{132, -12122}, {2205, 5918}, {13230, -19200}, {24255, -5918}}},
    {"klaxon", 19845, {{992, 12444}, {10914, 8873}, {19804, 0}}},
    {"buzzer", 17640, {{52, 3200}, {882, 22400}, {3749, 0}, {9702, 22400}}},
};

}  // namespace

TEST(ToneSynth, RendersEachToneAtItsLengthWithKnownSamples) {
  for (const ToneCase& c : kTones) {
    SCOPED_TRACE(c.id);
    const std::vector<double> s = renderTone(QString::fromLatin1(c.id));
    ASSERT_EQ(static_cast<int>(s.size()), c.samples);
    for (const Spot& spot : c.spots) EXPECT_EQ(pcm16FromSample(s[spot.index]), spot.value) << "sample " << spot.index;
    EXPECT_EQ(s.back(), 0.0);
    // Every tone stays within full scale, so no sample is clipped.
    const double peak = std::abs(*std::max_element(s.begin(), s.end(), [](double a, double b) {
      return std::abs(a) < std::abs(b);
    }));
    EXPECT_GT(peak, 0.3);
    EXPECT_LE(peak, 1.0);
  }
}

TEST(ToneSynth, FadesTheLastEightySamples) {
  // Around the end of the siren: untouched 81 places from the end, then k/80.
  const std::vector<double> s = renderTone(QStringLiteral("siren"));
  const int n = static_cast<int>(s.size());
  const std::pair<int, int> expected[] = {
      {n - 81, -12444},  // k = 80: not faded
      {n - 80, -14737},  // k = 79: 79/80 of −14924
      {n - 41, -9277},   // k = 40: half of −18555
      {n - 2, -87},      // k = 1: 1/80 of −6951
      {n - 1, 0},        // k = 0
  };
  for (const auto& [i, value] : expected) EXPECT_EQ(pcm16FromSample(s[i]), value) << "sample " << i;
}

TEST(ToneSynth, EveryListedToneIsRenderedAndOtherIdsAreASecondOfSilence) {
  for (const Tone& tone : ToneLibrary::tones()) {
    if (tone.id == ToneLibrary::kNone) continue;
    const auto s = renderTone(tone.id);
    EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](double x) { return x != 0.0; })) << tone.id.toStdString();
  }
  for (const char* id : {"none", "gong", ""}) {
    const auto s = renderTone(QString::fromLatin1(id));
    EXPECT_EQ(s.size(), 22050u) << id;
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](double x) { return x == 0.0; })) << id;
  }
}
