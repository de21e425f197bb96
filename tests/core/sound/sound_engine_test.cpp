/*
 * Drives the sound engine on a fake clock, with a fake player that records its calls, and checks
 * what was called and at which offset. A play below one second sounds once and is stopped after
 * four seconds, while a longer one loops for its ring time. An escalating play raises the volume
 * in half-second steps, and a new play or a stop cancels the timers of the old one. Tone files are
 * really written, into a temporary folder.
 */
#include "core/sound/sound_engine.h"

#include "support/fake_audio_player.h"
#include "support/fake_time.h"
#include "support/state_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;
using Op = FakeAudioPlayer::Op;
using Mode = AudioPlayer::ReleaseMode;

namespace {

class SoundEngineTest : public testing::Test {
 protected:
  // Members are built in this order: the fake clock must be in place before _t0 reads it, and
  // _playback and _folder must exist before _engine takes them. Destruction runs the other way, so
  // the engine goes before the playback it points to.
  FakeTime _ft;
  Time _t0 = now();
  QTemporaryDir _tmp;
  QString _folder = _tmp.path() + QStringLiteral("/tones");
  FakeAudioPlayback _playback;
  SoundEngine _engine{&_playback, _folder};

  FakeAudioPlayer& player() { return _playback.fake(SoundEngine::kPlayerId); }
  QString tone(const char* id) const { return _folder + "/" + id + ".v1.wav"; }
  // Offsets of the calls of `op` from the start of the test.
  std::vector<Duration> at(Op op) {
    std::vector<Duration> out;
    for (const auto& c : player().callsOf(op)) out.push_back(c.at - _t0);
    return out;
  }
};

}  // namespace

TEST_F(SoundEngineTest, UnderASecondPlaysOnceAndStopsAfterFourSeconds) {
  _engine.play(QStringLiteral("chime"), 0, 0.4);
  EXPECT_TRUE(_engine.isPlaying());
  EXPECT_EQ(player().playerId(), "mirel-pindle-alert");
  EXPECT_EQ(player().releaseMode(), Mode::Stop);
  EXPECT_EQ(player().volumes(), std::vector<double>{0.4});
  EXPECT_EQ(player().source(), tone("chime"));
  EXPECT_TRUE(QFile::exists(tone("chime")));

  // Still playing one millisecond short of the limit, so 3999 + 1 ms pins the stop to exactly four
  // seconds.
  _ft.advance(milliseconds(3999));
  EXPECT_TRUE(_engine.isPlaying());
  _ft.advance(milliseconds(1));
  EXPECT_FALSE(_engine.isPlaying());
  EXPECT_FALSE(player().playing());
  EXPECT_EQ(at(Op::Stop).back(), seconds(4));
  EXPECT_EQ(_ft.pendingTimers(), 0u);
}

TEST_F(SoundEngineTest, ASecondOrMoreLoopsForTheRingTime) {
  _engine.play(QStringLiteral("siren"), 30, 1.0);
  EXPECT_EQ(player().releaseMode(), Mode::Loop);
  // The order a player needs: mode and volume before the file starts.
  const auto& calls = player().calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[calls.size() - 3].op, Op::ReleaseMode);
  EXPECT_EQ(calls[calls.size() - 2].op, Op::Volume);
  EXPECT_EQ(calls[calls.size() - 1].op, Op::Play);

  _ft.advance(seconds(29));
  EXPECT_TRUE(player().playing());
  _ft.advance(seconds(1));
  EXPECT_FALSE(player().playing());
  EXPECT_FALSE(_engine.isPlaying());
  EXPECT_EQ(at(Op::Stop).back(), seconds(30));
}

TEST_F(SoundEngineTest, EscalationRisesEveryHalfSecondToTheVolumeAt60Percent) {
  _engine.play(QStringLiteral("bell"), 30, 1.0, /*escalate=*/true);
  _ft.advance(seconds(30));

  const auto calls = player().callsOf(Op::Volume);
  // The rise ends at 60% of the ring time: 30 s × 0.6 = 18 s, or 36 steps of 500 ms. It starts at
  // a fifth of the volume, so 1.0 − 0.2 = 0.8 is spread over those steps.
  ASSERT_EQ(calls.size(), 37u);  // the start and 36 steps, then it holds
  const double step = 0.8 / 36;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    EXPECT_EQ(calls[k].at - _t0, milliseconds(500) * static_cast<int>(k)) << k;
    EXPECT_NEAR(calls[k].volume, 0.2 + step * static_cast<double>(k), 1e-9) << k;
  }
  // Compared exactly, unlike the steps above: the last step has to land on the requested volume
  // itself, with no rounding left over.
  EXPECT_EQ(calls.back().volume, 1.0);
  EXPECT_EQ(calls.back().at - _t0, seconds(18));
  EXPECT_EQ(at(Op::Stop).back(), seconds(30));
  EXPECT_EQ(_ft.pendingTimers(), 0u);
}

TEST_F(SoundEngineTest, EscalationStartValuesAndShortRings) {
  struct Case {
    int seconds;
    double volume;
    std::vector<double> first;  // the first volumes set
  };
  // With 1 s the rise takes 0.6 s, or 1.2 steps, so one step is 0.4 / 1.2 = 0.333: 0.1, then
  // 0.433, then 0.767 cut to 0.5. That last tick falls due at 1 s together with the stop and must
  // still be seen. With 5 s the rise takes 3 s, six steps of 0.4 / 6.
  const Case cases[] = {
      {30, 0.1, {0.05, 0.05 + 0.05 / 36}},  // a fifth of 0.1 is held up at 0.05
      {0, 0.5, {0.1, 0.5}},                 // no ring time: full volume at the first tick
      {1, 0.5, {0.1, 0.1 + 0.4 / 1.2, 0.5}},  // 1.2 steps: the last one is cut to the volume
      {5, 0.5, {0.1, 0.1 + 0.4 / 6, 0.1 + 0.8 / 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    player().clearCalls();
    _engine.play(QStringLiteral("pulse"), c.seconds, c.volume, true);
    _ft.advance(milliseconds(500) * static_cast<int>(c.first.size() - 1));
    const auto v = player().volumes();
    ASSERT_EQ(v.size(), c.first.size());
    for (std::size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], c.first[k], 1e-9) << k;
    _engine.stop();
  }
}

TEST_F(SoundEngineTest, ANewPlayCutsOffTheOldOneAndItsTimers) {
  _engine.play(QStringLiteral("chime"), 0, 0.5, true);
  _ft.advance(seconds(2));
  _engine.play(QStringLiteral("alarm"), 10, 0.8);
  const auto stops = at(Op::Stop);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0], seconds(2));
  EXPECT_EQ(player().source(), tone("alarm"));

  player().clearCalls();
  // The new sound began at 2 s and rings for 10, so it ends at 12 s; this advance reaches 11 s.
  _ft.advance(seconds(9));  // past the old 4-second stop, no ramp ticks left
  EXPECT_TRUE(player().calls().empty());
  _ft.advance(seconds(1));
  EXPECT_EQ(at(Op::Stop), std::vector<Duration>{seconds(12)});
}

TEST_F(SoundEngineTest, StopCancelsTheTimersAndIsSafeWhenIdle) {
  _engine.stop();
  EXPECT_FALSE(_playback.has(SoundEngine::kPlayerId));  // nothing was ever played

  _engine.play(QStringLiteral("buzzer"), 20, 0.9, true);
  _ft.advance(seconds(1));
  _engine.stop();
  EXPECT_FALSE(_engine.isPlaying());
  EXPECT_FALSE(player().playing());
  EXPECT_EQ(_ft.pendingTimers(), 0u);
  _engine.stop();
  // The second stop() reaches the player as well, even with nothing playing; the one before the
  // first play did not.
  EXPECT_EQ(player().callsOf(Op::Stop).size(), 2u);
}

TEST_F(SoundEngineTest, NothingPlaysForNoneUnknownIdsOrNoVolumeButTheOldSoundStops) {
  const std::pair<const char*, double> cases[] = {{"none", 1.0}, {"gong", 1.0}, {"bell", 0.0}, {"bell", -0.5}};
  for (const auto& [id, volume] : cases) {
    SCOPED_TRACE(id);
    _engine.play(QStringLiteral("marimba"), 10, 0.5);
    // Drops the calls of the marimba's start, so the single Stop counted below comes from the
    // rejected play.
    player().clearCalls();
    _engine.play(QString::fromLatin1(id), 10, volume);
    EXPECT_EQ(player().calls().size(), 1u);
    EXPECT_EQ(player().calls().front().op, Op::Stop);
    EXPECT_FALSE(_engine.isPlaying());
    EXPECT_EQ(_ft.pendingTimers(), 0u);
  }
  EXPECT_FALSE(QFile::exists(tone("gong")));
}

TEST_F(SoundEngineTest, AMissingCustomFilePlaysTheBell) {
  _engine.play(QStringLiteral("custom:/no/such/dir/ring.mp3"), 5, 0.7);
  EXPECT_EQ(player().source(), tone("bell"));

  const QString own = _tmp.path() + "/ring.wav";
  // An empty file is enough: the path is accepted because the file exists, whatever it holds.
  QFile f(own);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  _engine.play("custom:" + own, 5, 0.7);
  EXPECT_EQ(player().source(), own);
}

TEST_F(SoundEngineTest, PlayerFailuresAreSwallowed) {
  for (Op op : {Op::ReleaseMode, Op::Volume, Op::Play}) {
    player().failOn(op);
    EXPECT_NO_THROW(_engine.play(QStringLiteral("bell"), 10, 0.5, true));
    EXPECT_FALSE(_engine.isPlaying());
    player().failOn(op, false);
  }
  // A volume step that fails leaves the sound playing and ringing out.
  _engine.play(QStringLiteral("bell"), 10, 0.5, true);
  // Set after the start, so just the ramp ticks at 0.5 s and 1 s fail. It stays on while Stop
  // fails too, and the engine must still clear its own state and timers.
  player().failOn(Op::Volume);
  EXPECT_NO_THROW(_ft.advance(seconds(1)));
  EXPECT_TRUE(_engine.isPlaying());
  player().failOn(Op::Stop);
  EXPECT_NO_THROW(_engine.stop());
  EXPECT_FALSE(_engine.isPlaying());
  EXPECT_EQ(_ft.pendingTimers(), 0u);
}

TEST_F(SoundEngineTest, ATonesFolderThatCannotBeWrittenFailsBeforeAnythingPlays) {
  const QString blocker = _tmp.path() + "/occupied";
  QFile f(blocker);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  SoundEngine engine(&_playback, blocker + "/tones");
  // Unlike a player failure, this error reaches the caller, and it comes before the player is told
  // to play.
  EXPECT_THROW(engine.play(QStringLiteral("bell"), 10, 0.5), ToneCacheError);
  EXPECT_TRUE(player().callsOf(Op::Play).empty());
  EXPECT_FALSE(engine.isPlaying());
}

TEST(SoundEngineOfTheState, PlaysThroughTheAudioPortFromTheDefaultTonesFolder) {
  StateFixture f;
  SoundEngine& engine = f.load().sound();
  engine.play(QStringLiteral("chime"), 0, 0.3);
  FakeAudioPlayer& p = f.desktop.audio.fake(SoundEngine::kPlayerId);
  EXPECT_TRUE(p.source().endsWith("/MirelPindle/Mirel Pindle/tones/chime.v1.wav")) << p.source().toStdString();
  engine.stop();
  EXPECT_FALSE(p.playing());
}
