// The software mix: the limiter's ceiling, ducking, the listener volume, pitch and pan, and
// spatial sources heard from the listener.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/mixing_audio.h"
#include "platform/audio/software_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace {

using engine::AudioBus;
using engine::SoftwareMixer;

// Clips and mixers share this rate, so at pitch 1 a voice moves one clip sample per output frame,
// and rate frames are one second of sound.
constexpr int rate = 44100;

// Builds one second of mono sound. A whole number of hertz fits whole cycles into that second, so
// a looped tone joins its own start without a jump.
std::shared_ptr<engine::MixClip> tone(double hz, float amp = 1.f, bool square = false) {
  auto c = std::make_shared<engine::MixClip>();
  c->sample_rate = rate;
  for (int i = 0; i < rate; ++i) {
    const double s = std::sin(2.0 * std::numbers::pi * hz * i / rate);
    // A sine of exactly 0 counts as the high half, so the square is made of +amp and -amp alone
    // and starts high at sample 0.
    c->samples.push_back(amp * float(square ? (s >= 0 ? 1.0 : -1.0) : s));
  }
  return c;
}

struct Stats {
  float peak = 0.f;
  double rms_l = 0.0, rms_r = 0.0;
  int crossings = 0;  // upward, left channel
};

// Rendering moves the mixer on, so two calls in a row hear successive stretches of sound. The
// tests use this by throwing away one result to let gains settle and reading the next. frames must
// be above 0, since the sums are divided by it.
Stats measure(SoftwareMixer& m, int frames) {
  std::vector<float> buf(std::size_t(frames) * 2);
  m.render(buf.data(), frames);
  Stats s;
  for (int i = 0; i < frames; ++i) {
    // The buffer is interleaved stereo: frame i has its left sample at 2i and its right at 2i + 1.
    const float l = buf[2 * std::size_t(i)], r = buf[2 * std::size_t(i) + 1];
    s.peak = std::max({s.peak, std::fabs(l), std::fabs(r)});
    s.rms_l += double(l) * l;
    s.rms_r += double(r) * r;
    // One upward crossing per cycle, so over one second the count is the pitch in hertz. Pure
    // silence counts none, as no sample is below zero.
    if (i > 0 && buf[2 * std::size_t(i - 1)] < 0.f && l >= 0.f) ++s.crossings;
  }
  s.rms_l = std::sqrt(s.rms_l / frames);
  s.rms_r = std::sqrt(s.rms_r / frames);
  return s;
}

TEST(SoftwareMixer, TheLimiterHoldsAnyPileOfVoicesUnderTheCeiling) {
  // The squares all start on their high half, so 16 of them at gain 3 add up to 48 times full
  // scale before pan and limiting.
  for (int voices : {1, 4, 16}) {
    SoftwareMixer m(rate);
    for (int v = 0; v < voices; ++v)
      m.set(m.start(tone(110.0 * (v + 1), 1.f, true), true, AudioBus::effects), 3.f, 1.f, 0.f);
    const Stats s = measure(m, rate);
    EXPECT_LE(s.peak, SoftwareMixer::ceiling) << voices;
    EXPECT_GT(s.rms_l, 0.3) << voices << " voices: the limiter must not silence the mix";
    // The 16-bit path is checked apart from the float one: staying strictly inside both extremes
    // shows the limited mix needs no clipping on conversion.
    std::vector<std::int16_t> pcm(2 * 4096);
    m.render(pcm.data(), 4096);
    EXPECT_LT(*std::max_element(pcm.begin(), pcm.end()), 32767);
    EXPECT_GT(*std::min_element(pcm.begin(), pcm.end()), -32767);
  }
  // A quiet voice passes untouched.
  SoftwareMixer quiet(rate);
  quiet.set(quiet.start(tone(440.0, 0.2f), true, AudioBus::effects), 1.f, 1.f, 0.f);
  measure(quiet, rate / 2);
  EXPECT_FLOAT_EQ(quiet.limiter_gain(), 1.f);
}

TEST(SoftwareMixer, MusicDucksUnderTheRadioAndTheSirenOnly) {
  struct Case {
    AudioBus over;
    bool ducks;
  };
  for (Case c : {Case{AudioBus::voice, true}, Case{AudioBus::alarm, true}, Case{AudioBus::effects, false}}) {
    SoftwareMixer m(rate);
    m.set(m.start(tone(220.0, 0.3f), true, AudioBus::music), 1.f, 1.f, 0.f);
    measure(m, rate / 2);
    EXPECT_NEAR(m.music_gain(), 1.f, 0.01f);
    // The second voice starts only after the music has been seen at full gain, so a drop can only
    // come from its bus.
    const int other = m.start(tone(900.0, 0.3f), true, c.over);
    m.set(other, 1.f, 1.f, 0.f);
    measure(m, rate);
    EXPECT_NEAR(m.music_gain(), c.ducks ? SoftwareMixer::duck_level : 1.f, 0.02f);
    m.stop(other);
    // The duck was given one second to settle and the return gets four, so the release may be the
    // slower of the two.
    measure(m, 4 * rate);
    EXPECT_NEAR(m.music_gain(), 1.f, 0.02f) << "the music comes back";
  }
}

TEST(SoftwareMixer, ListenerVolumePitchAndPan) {
  SoftwareMixer m(rate);
  const int v = m.start(tone(100.0, 0.5f), true, AudioBus::effects);
  m.set(v, 1.f, 1.f, 0.f);
  // Thrown away, so that any glide to the new settings is over before the crossings are counted.
  measure(m, 1024);
  EXPECT_NEAR(measure(m, rate).crossings, 100, 2);
  m.set(v, 1.f, 2.f, 0.f);
  measure(m, 1024);
  // Pitch 2 reads the 100 Hz clip twice as fast, giving 200 crossings in a second. The margin of 2
  // covers where in a cycle the window starts and ends.
  EXPECT_NEAR(measure(m, rate).crossings, 200, 2);
  m.set(v, 1.f, 1.f, 1.f);  // hard right
  measure(m, 1024);
  const Stats right = measure(m, rate / 4);
  EXPECT_LT(right.rms_l, 1e-4);
  EXPECT_GT(right.rms_r, 0.3);
  m.set_master(0.f);
  measure(m, rate / 4);
  EXPECT_LT(measure(m, rate / 4).peak, 1e-6f) << "listener volume 0 is silence";
  m.set_master(1.f);
  measure(m, rate / 4);
  EXPECT_GT(measure(m, rate / 4).peak, 0.3f);
  // A one-off voice ends on its own; a stopped loop goes after its fade.
  const int once = m.start(tone(300.0), false, AudioBus::effects);
  // The clip lasts exactly rate frames, so 1024 more take the one-off past its end while the loop
  // goes on.
  measure(m, rate + 1024);
  EXPECT_FALSE(m.playing(once));
  EXPECT_TRUE(m.playing(v));
  m.stop(v);
  measure(m, 1024);
  // stop() only begins the fade; the voice leaves the count during the render that follows.
  EXPECT_EQ(m.voices(), 0u);
}

// A source on an object, heard through a listener on another: distance, side and motion.
TEST(MixingAudio, SpatialSourcesFadeWithDistancePanAndShiftWhenPassing) {
  engine::Clip c;
  c.sample_rate = rate;
  for (int i = 0; i < rate; ++i)
    c.samples.push_back(std::int16_t(12000 * std::sin(2.0 * std::numbers::pi * 200.0 * i / rate)));
  engine::Engine e;  // the clip library is the engine's
  engine::ClipLibrary::put("test_tone_200", c);
  engine::MixingAudio mix(rate);
  engine::Object& ears = e.create("ears");
  ears.add<engine::AudioListener>();
  engine::Object& car = e.create("car");
  auto& src = car.add<engine::AudioSource>("test_tone_200", true);
  src.spatial = true;
  src.min_distance = 5.f;
  mix.play(src, "test_tone_200", false);
  // Places the car, runs one engine frame of 1/60 s, then updates and renders. The listener is
  // handed over before every update because it holds for that update only, as the last part of
  // this test shows.
  const auto hear = [&](glm::vec3 at, int frames) {
    car.transform.set_position(at);
    e.frame_seconds(1.0 / 60);
    mix.set_listener({ears.transform.position(), ears.transform.rotation()});
    mix.update();
    std::vector<float> buf(std::size_t(frames) * 2);
    mix.render(buf.data(), frames);
    Stats s;
    for (int i = 0; i < frames; ++i) {
      s.rms_l += double(buf[2 * std::size_t(i)]) * buf[2 * std::size_t(i)];
      s.rms_r += double(buf[2 * std::size_t(i) + 1]) * buf[2 * std::size_t(i) + 1];
      if (i > 0 && buf[2 * std::size_t(i - 1)] < 0.f && buf[2 * std::size_t(i)] >= 0.f) ++s.crossings;
    }
    s.rms_l = std::sqrt(s.rms_l / frames);
    s.rms_r = std::sqrt(s.rms_r / frames);
    return s;
  };
  // Each new place is heard twice: the first call takes in the jump, which would otherwise pass
  // for motion, and the second hears the car at rest.
  hear({0.f, 0.f, 5.f}, 2048);
  const Stats near = hear({0.f, 0.f, 5.f}, 4096);
  hear({0.f, 0.f, 50.f}, 2048);
  const Stats far = hear({0.f, 0.f, 50.f}, 4096);
  // Beyond min_distance the level goes as min_distance over distance: 5 / 50 = 0.1.
  EXPECT_NEAR(far.rms_l / near.rms_l, 0.1, 0.02) << "ten times further, a tenth of the level";
  EXPECT_NEAR(near.rms_l, near.rms_r, near.rms_l * 0.02) << "straight ahead sits in the middle";
  hear({30.f, 0.f, 0.f}, 2048);
  const Stats right = hear({30.f, 0.f, 0.f}, 4096);
  EXPECT_GT(right.rms_r, right.rms_l * 3.0) << "+x is the listener's right";
  // Closing at 30 m/s (half a metre a frame) the tone rises, moving off it falls.
  float z = 200.f;
  // 735 frames are 44100 / 60, so the sound rendered per step lasts as long as the engine frame,
  // and 0.5 m a step is 30 m/s.
  for (int i = 0; i < 20; ++i) hear({0.f, 0.f, z -= 0.5f}, 735);
  const Stats closing = hear({0.f, 0.f, z -= 0.5f}, 735 * 4);
  z = 20.f;
  hear({0.f, 0.f, z}, 735);
  for (int i = 0; i < 20; ++i) hear({0.f, 0.f, z += 0.5f}, 735);
  const Stats leaving = hear({0.f, 0.f, z += 0.5f}, 735 * 4);
  // The window is 2940 frames, or 1/15 s, so each crossing is worth 15 Hz. Closing expects 219.2
  // Hz and is met by 15 crossings (225), leaving expects 183.9 Hz and is met by 12 (180). Another
  // window length or speed needs its margin worked out anew.
  const double f_closing = closing.crossings / (735.0 * 4 / rate), f_leaving = leaving.crossings / (735.0 * 4 / rate);
  EXPECT_NEAR(f_closing, 200.0 * 343.0 / (343.0 - 30.0), 6.0);
  EXPECT_NEAR(f_leaving, 200.0 * 343.0 / (343.0 + 30.0), 6.0);
  // Without a listener this frame the source sounds as it is.
  car.transform.set_position({0.f, 0.f, 500.f});
  e.frame_seconds(1.0 / 60);
  mix.update();
  std::vector<float> buf(2 * 2048);
  // The second render overwrites the first, so only the settled sound is checked. With distance
  // applied, 5 / 500 of a peak near 0.37 would be about 0.004, far below the 0.1 asked for.
  mix.render(buf.data(), 2048);
  mix.render(buf.data(), 2048);
  EXPECT_GT(std::fabs(*std::max_element(buf.begin(), buf.end())), 0.1f);
}

}  // namespace
