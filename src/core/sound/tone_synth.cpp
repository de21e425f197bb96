/*
 * Computes each tone as a function of time in seconds, so a sample depends on nothing but its
 * position. renderTone() picks the voice by id, evaluates it at every sample time and fades the
 * tail. The voices mix basic waves with weights that keep the sum near −1…1, shaped by decays or
 * on-off gates.
 */
#include "core/sound/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace mp {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double sine(double f, double t) { return std::sin(kTwoPi * f * t); }
double square(double f, double t) { return sine(f, t) >= 0 ? 1.0 : -1.0; }
// The fraction of the current cycle, 0 up to 1, stretched to −1 up to 1.
double saw(double f, double t) {
  const double x = f * t;
  return 2.0 * (x - std::floor(x)) - 1.0;
}

// Silent before `onset`, then a 2.5 ms linear attack under an exponential decay of rate k.
double env(double t, double onset, double k) {
  if (t < onset) return 0.0;
  const double dt = t - onset;
  return std::exp(-k * dt) * std::min(1.0, 400.0 * dt);
}

double chime(double t) {
  return 0.45 * env(t, 0, 3.2) * sine(1318.5, t) + 0.4 * env(t, 0.32, 2.8) * sine(987.8, t) +
         0.12 * env(t, 0.32, 4.0) * sine(1975.5, t);
}

// Four notes start 0.16 s apart, each with a quieter overtone at four times its frequency that
// dies away faster (rate 14 against 9).
double marimba(double t) {
  static constexpr double notes[] = {523.25, 659.25, 783.99, 1046.5};
  double v = 0;
  for (int j = 0; j < 4; ++j) {
    const double onset = 0.16 * j;
    v += 0.35 * env(t, onset, 9) * sine(notes[j], t) + 0.1 * env(t, onset, 14) * sine(4 * notes[j], t);
  }
  return v;
}

// The weights add up to 1, so the sum stays in range; the factors 2.02 and 2.97 lie just off whole
// multiples.
double bell(double t) {
  constexpr double f = 880.0;
  return env(t, 0, 1.9) * (0.5 * sine(f, t) + 0.25 * sine(f * 2.02, t) + 0.15 * sine(f * 2.97, t) +
                           0.1 * sine(f * 4, t));
}

double pulse(double t) {
  const bool on = t < 0.14 || (t > 0.22 && t < 0.36);
  return on ? 0.6 * sine(1046.5, t) : 0.0;
}

double alarm(double t) {
  // Beeps last 0.11 s and start every 0.25 s; the 0.85 limit ends the fourth, leaving a pause
  // before the tone repeats.
  if (t >= 0.85 || std::fmod(t, 0.25) >= 0.11) return 0.0;
  const double s = sine(2000, t);
  const double q = s >= 0 ? 1.0 : -1.0;
  return 0.42 * (0.6 * q + 0.4 * s);
}

double siren(double t) {
  // Instantaneous frequency 650 + 550 (1 − cos(2π t / a)) / 2: up to 1200 Hz and back over a.
  constexpr double a = 2.0;
  // This is the integral of that frequency, in cycles; multiplying the changing frequency by t
  // would give a wrong pitch. At t = 2 it is 1300 + 550 = 1850, a whole number, so a loop joins in
  // phase.
  const double phase = 650 * t + 550 * (t / 2 - (a / (2 * kTwoPi)) * std::sin(kTwoPi * t / a));
  return 0.6 * std::sin(kTwoPi * phase);
}

double klaxon(double t) {
  if (std::fmod(t, 0.45) >= 0.36) return 0.0;
  // The 30 Hz factor moves the loudness between 0.7 and 1.0.
  return (0.45 * saw(440, t) + 0.35 * saw(660, t)) * (0.85 + 0.15 * sine(30, t));
}

double buzzer(double t) {
  if (std::fmod(t, 0.2) >= 0.15) return 0.0;
  return 0.4 * square(160, t) + 0.3 * square(237, t);
}

double silence(double) { return 0.0; }

struct Voice {
  const char* id;
  double seconds;
  double (*value)(double t);
};

// Klaxon and buzzer last whole on-off cycles (2 × 0.45 s and 4 × 0.2 s), which keeps their rhythm
// even when looped.
constexpr Voice kVoices[] = {
    {"chime", 2.0, chime}, {"marimba", 1.8, marimba}, {"bell", 2.2, bell},
    {"pulse", 1.2, pulse}, {"alarm", 1.0, alarm},     {"siren", 2.0, siren},
    {"klaxon", 0.9, klaxon}, {"buzzer", 0.8, buzzer},
};

}  // namespace

std::vector<double> renderTone(const QString& id) {
  Voice voice{"", 1.0, silence};
  for (const Voice& v : kVoices)
    if (id == QLatin1String(v.id)) voice = v;

  const auto n = static_cast<std::size_t>(std::lround(voice.seconds * kToneSampleRate));
  std::vector<double> samples(n);
  for (std::size_t i = 0; i < n; ++i) samples[i] = voice.value(static_cast<double>(i) / kToneSampleRate);

  const std::size_t fade = std::min<std::size_t>(n, kToneFadeSamples);
  // k counts back from the end: the last sample is multiplied by 0, the one 40 places before it by
  // 0.5.
  for (std::size_t k = 0; k < fade; ++k) samples[n - 1 - k] *= static_cast<double>(k) / kToneFadeSamples;
  return samples;
}

}  // namespace mp
