// A drive recorded offline: the software mix rendered into memory, frame by frame, while a car
// idles, pulls away at full throttle, holds 50 and then 150 km/h, slides, rams a parked car and
// stops with the siren on over the gameplay music. The recording never clips, every event stands
// out in its window, the engine's fundamental rises with the speed, and an upshift is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "audio/CarSound.h"
#include "audio/SoundManager.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_listener.h"
#include "audio/ClipSynth.h"
#include "platform/audio/mixing_audio.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/CrossSceneManagers.h"

namespace {

constexpr int rate = 44100;
constexpr int fps = 60;

struct Window {
  std::size_t from = 0, to = 0;  // stereo frames
};

double rms(const std::vector<std::int16_t>& s, Window w, const std::vector<float>* filtered = nullptr) {
  double sum = 0.0;
  std::size_t n = 0;
  for (std::size_t i = w.from; i < w.to && 2 * i + 1 < s.size(); ++i, ++n) {
    const double l = filtered ? (*filtered)[i] : s[2 * i] / 32768.0;
    sum += l * l;
  }
  return n ? std::sqrt(sum / double(n)) : 0.0;
}

// SIREN_RENDER_WAV=FILE keeps the recording to listen to: 16-bit stereo PCM.
void write_wav(const char* path, const std::vector<std::int16_t>& s) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return;
  const auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
  const auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
  const std::uint32_t bytes = std::uint32_t(s.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(2);
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  std::fwrite(s.data(), 2, s.size(), f);
  std::fclose(f);
}

double db(double x) { return 20.0 * std::log10(std::max(x, 1e-9)); }

// Left channel through a one-pole high-pass: what squeals and hisses, without the engine's body.
std::vector<float> high_band(const std::vector<std::int16_t>& s, double cutoff) {
  std::vector<float> out(s.size() / 2);
  const float a = float(1.0 / (1.0 + 2.0 * 3.14159265 * cutoff / rate));
  float prev_in = 0.f, prev_out = 0.f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float x = float(s[2 * i]) / 32768.f;
    prev_out = a * (prev_out + x - prev_in);
    prev_in = x;
    out[i] = prev_out;
  }
  return out;
}

// The fundamental in a window: the mono mix low-passed, then the shortest lag whose normalized
// autocorrelation comes close to the best one between 25 and 700 Hz (the best alone may be a
// whole engine cycle, several firings long).
double fundamental(const std::vector<std::int16_t>& s, Window w) {
  std::vector<double> x;
  double lp = 0.0, lp2 = 0.0;
  for (std::size_t i = w.from; i < w.to; ++i) {
    lp += 0.2 * ((s[2 * i] + s[2 * i + 1]) / 65536.0 - lp);
    lp2 += 0.2 * (lp - lp2);
    x.push_back(lp2);
  }
  const std::size_t lo = rate / 700, hi = rate / 25;
  if (x.size() < 2 * hi) return 0.0;
  const std::size_t n = x.size() - hi;
  std::vector<double> r(hi + 1, 0.0);
  double e0 = 0.0;
  for (std::size_t i = 0; i < n; ++i) e0 += x[i] * x[i];
  for (std::size_t lag = lo; lag <= hi; ++lag) {
    double c = 0.0, e1 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      c += x[i] * x[i + lag];
      e1 += x[i + lag] * x[i + lag];
    }
    r[lag] = c / std::sqrt(std::max(e0 * e1, 1e-18));
  }
  const double best = *std::max_element(r.begin() + std::ptrdiff_t(lo), r.end());
  for (std::size_t lag = lo + 1; lag < hi; ++lag)
    if (r[lag] >= 0.85 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) return double(rate) / double(lag);
  return 0.0;
}

// The power in each frequency bin of `n` samples (a power of two) of `x` under a Hann window: a
// plain radix-2 transform, bin k at k * rate / n Hz.
std::vector<double> power_spectrum(const std::vector<float>& x, std::size_t from, std::size_t n) {
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(n));
    a[i] = from + i < x.size() ? x[from + i] * w : 0.0;
  }
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> t(1.0, 0.0);
      for (std::size_t k = 0; k < len / 2; ++k, t *= step) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * t;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  std::vector<double> p(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) p[k] = std::norm(a[k]);
  return p;
}

class DriveRender : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<engine::MixingAudio>(rate);
    mix = backend.get();
    engine::Audio::set_backend(std::move(backend));
    engine::Engine& e = session.engine();
    e.register_scene("Drive", [this](engine::Engine& en) { build(en); });
    e.load_scene("Drive");
    session.set_frame_observer([this] {
      const std::size_t at = pcm.size();
      pcm.resize(at + 2 * (rate / fps));
      mix->render(pcm.data() + at, rate / fps);
    });
    session.frame();
    ASSERT_TRUE(SoundManager::Instance);
  }
  void TearDown() override {
    session.set_frame_observer({});
    engine::Audio::set_backend(nullptr);
  }

  void build(engine::Engine& e) {
    scenes::build_cross_scene_managers(e);
    e.create("Ground").add<engine::PlaneCollider>();
    engine::Object& c = e.create("Car");
    c.transform.set_local_position({0.f, 0.6f, -2000.f});
    vc = &engine::VehicleController::equip(c, 1400.f, {1.9f, 0.75f, 4.5f});
    vc->max_speed_kmh = 230.f;
    vc->powertrain.params = {.force = 10500, .power = 290000};
    vc->stop_engine();  // the floor is recorded before it starts
    sound = &CarSound::equip(e, c, sounds::EngineBody::sports, true);
    car = &c;
    parked = &e.create("Parked Car");
    parked->transform.set_local_position({40.f, 0.9f, 0.f});
    parked->add<engine::BoxCollider>(glm::vec3(1.9f, 1.2f, 4.5f));
    parked->add<engine::RigidBody>(1300.f);
    cam = &e.create("Camera");
    cam->add<engine::AudioListener>();
  }

  // Frames until `done`, or `limit` seconds; the chase camera rides 8 m behind the car.
  void drive(double limit, const std::function<bool()>& step) {
    for (int i = 0; i < int(limit * fps); ++i) {
      const bool done = step();
      const glm::vec3 p = car->transform.position();
      const glm::vec3 f = car->transform.forward();
      cam->transform.set_position(p - f * 8.f + glm::vec3(0.f, 3.f, 0.f));
      cam->transform.set_rotation(car->transform.rotation());
      session.frame();
      if (done) return;
    }
  }
  void hold(double seconds, float kmh) {
    drive(seconds, [&] {
      const float v = vc->speed_kmh();
      vc->set_input(std::clamp((kmh - v) * 0.25f + 0.3f, 0.f, 1.f), v > kmh + 4.f ? 0.5f : 0.f, 0.f);
      return false;
    });
  }
  Window mark(double back_seconds = 0.0) const {
    const std::size_t now = pcm.size() / 2;
    return {now - std::min(now, std::size_t(back_seconds * rate)), now};
  }

  siren::Session session{[] {
    siren::SessionOptions o;
    o.register_game = false;
    o.fps = fps;
    return o;
  }()};
  engine::MixingAudio* mix = nullptr;
  engine::VehicleController* vc = nullptr;
  CarSound* sound = nullptr;
  engine::Object* car = nullptr;
  engine::Object* parked = nullptr;
  engine::Object* cam = nullptr;
  std::vector<std::int16_t> pcm;
};

TEST_F(DriveRender, ClipsNeverAndEveryEventStandsOut) {
  std::map<std::string, Window> at;
  std::map<std::string, double> model_hz;
  // Engine off: the floor.
  vc->stop_engine();
  drive(0.5, [] { return false; });
  at["floor"] = mark(0.4);
  vc->start_engine();
  drive(2.0, [&] {
    vc->set_input(0.f, 0.f, 0.f);
    return false;
  });
  at["idle"] = mark(1.0);
  model_hz["idle"] = sound->model().firing_hz();
  const int shifts_before = sound->model().shifts();
  drive(20.0, [&] {
    vc->set_input(1.f, 0.f, 0.f);
    return vc->speed_kmh() >= 50.f;
  });
  at["full throttle"] = mark(1.0);
  hold(3.0, 50.f);
  at["50 km/h"] = mark(1.0);
  model_hz["50 km/h"] = sound->model().firing_hz();
  int gear = sound->model().gear();
  std::size_t shift_at = 0;
  drive(40.0, [&] {
    vc->set_input(1.f, 0.f, 0.f);
    if (!shift_at && sound->model().gear() > gear && pcm.size() / 2 > std::size_t(rate)) shift_at = pcm.size() / 2;
    gear = sound->model().gear();
    return vc->speed_kmh() >= 150.f;
  });
  const int shifts_pulling = sound->model().shifts() - shifts_before;
  hold(3.0, 150.f);
  at["150 km/h"] = mark(1.0);
  model_hz["150 km/h"] = sound->model().firing_hz();
  // Down to 70 and hold it, then handbrake and full lock: a slide.
  hold(6.0, 70.f);
  at["before slide"] = mark(0.5);
  float slide_squeal = 0.f;
  drive(1.5, [&] {
    vc->set_input(0.f, 0.f, 1.f, true);
    slide_squeal = std::max(slide_squeal, std::max(sound->squeal(), sound->skid()));
    return false;
  });
  at["slide"] = mark(1.0);
  // Straighten up at 40 km/h and put a parked car 12 m ahead.
  hold(4.0, 40.f);
  const glm::vec3 ahead = car->transform.position() + car->transform.forward() * 12.f;
  parked->transform.set_position({ahead.x, 0.9f, ahead.z});
  parked->transform.set_rotation(car->transform.rotation());
  drive(3.0, [&] {
    vc->set_input(1.f, 0.f, 0.f);
    if (sound->last_impact_level() > 0.f) return true;
    at["before ram"] = mark(0.3);  // the run-up at full throttle, up to the hit
    return false;
  });
  const std::size_t hit = at["before ram"].to;
  drive(0.2, [&] {
    vc->set_input(0.f, 1.f, 0.f);
    return false;
  });
  at["ram"] = {hit, mark().to};
  EXPECT_GT(sound->last_impact_level(), 0.f) << "the car never hit the parked one";
  // Stopped, the music on, then the siren over it.
  drive(3.0, [&] {
    vc->set_input(0.f, 1.f, 0.f);
    return false;
  });
  SoundManager::Instance->gamePlayBgMusic->play();
  drive(2.0, [&] { return false; });
  at["music"] = mark(1.0);
  const float music_alone = mix->music_gain();
  SoundManager::Instance->PlayPoliceSirenSound();
  drive(3.0, [&] { return false; });
  at["siren"] = mark(2.0);
  const float music_under_siren = mix->music_gain();

  if (const char* wav = std::getenv("SIREN_RENDER_WAV")) write_wav(wav, pcm);

  // Nothing clips: no sample at full scale, anywhere.
  int peak = 0;
  std::size_t clipped = 0;
  for (std::int16_t v : pcm) {
    peak = std::max(peak, std::abs(int(v)));
    if (v >= 32767 || v <= -32767) ++clipped;
  }
  EXPECT_EQ(clipped, 0u);
  EXPECT_LE(peak, int(engine::SoftwareMixer::ceiling * 32767.f) + 1);

  const auto hb = high_band(pcm, 900.0);
  std::printf("render: %.1f s, peak %d (%.2f dBFS), %zu clipped\n", double(pcm.size() / 2) / rate, peak,
              db(peak / 32768.0), clipped);
  for (const auto& [name, w] : at)
    std::printf("render: %-14s RMS %6.1f dBFS, above 900 Hz %6.1f dBFS\n", name.c_str(), db(rms(pcm, w)),
                db(rms(pcm, w, &hb)));

  const double floor = std::max(rms(pcm, at["floor"]), 1e-3);  // -60 dBFS at the least
  for (const char* name : {"idle", "full throttle", "50 km/h", "150 km/h", "slide", "ram", "music", "siren"})
    EXPECT_GT(rms(pcm, at[name]), floor * 10.0) << name << " is not 20 dB above the floor";
  // Each event stands out from what played just before it.
  EXPECT_GT(rms(pcm, at["full throttle"]), rms(pcm, at["idle"]) * 1.5);
  EXPECT_GT(rms(pcm, at["slide"], &hb), rms(pcm, at["before slide"], &hb) * 2.0) << "the slide does not squeal";
  EXPECT_GT(slide_squeal, 0.3f);
  EXPECT_GT(rms(pcm, at["ram"]), rms(pcm, at["before ram"]) * 1.5) << "the ram is not heard";
  EXPECT_GT(rms(pcm, at["siren"]), rms(pcm, at["music"]) * 1.5) << "the siren is not heard over the music";
  EXPECT_NEAR(music_alone, 1.f, 0.05f);
  EXPECT_NEAR(music_under_siren, engine::SoftwareMixer::duck_level, 0.05f) << "the music is not ducked";
  EXPECT_GE(shifts_pulling, 2) << "pulling from 50 to 150 changes gear";

  // An upshift is heard: the fundamental drops as the gear goes in, and climbs again after.
  ASSERT_GT(shift_at, 0u) << "no upshift between 50 and 150 km/h";
  const auto at_s = [&](double s) { return std::size_t(double(shift_at) + s * rate); };
  const double before_shift = fundamental(pcm, {at_s(-0.2), at_s(-0.02)});
  const double after_shift = fundamental(pcm, {at_s(0.15), at_s(0.3)});
  std::printf("render: upshift, engine %.1f Hz before, %.1f Hz after\n", before_shift, after_shift);
  EXPECT_LT(after_shift, before_shift * 0.9);

  // The engine's fundamental rises with the speed and sits where the model puts it.
  double last = 0.0;
  for (const char* name : {"idle", "50 km/h", "150 km/h"}) {
    const double hz = fundamental(pcm, at[name]);
    std::printf("render: engine at %-8s %6.1f Hz measured, %6.1f Hz in the model\n", name, hz, model_hz[name]);
    EXPECT_GT(hz, last * 1.1) << name;
    EXPECT_NEAR(hz, model_hz[name], model_hz[name] * 0.12) << name;
    last = hz;
  }
}

}  // namespace

namespace {

// The siren alone, heard from behind its stopped car for a whole loop of wail and yelp: in every
// moment of it, what lies above its highest harmonic is at least 40 dB under the whole sound. A
// square made sample by sample would fold its upper harmonics back under the clip's Nyquist
// frequency, all through the band, as a harsh whistle that follows the sweep the wrong way; and a
// clip at half the mix's rate joined sample to sample by straight lines mirrors its harmonics up
// above that frequency.
TEST_F(DriveRender, TheSirenKeepsItsHarmonicsUnderItsTopAndNothingFoldsBack) {
  vc->stop_engine();
  drive(0.5, [] { return false; });
  SoundManager::Instance->PlayPoliceSirenSound();
  drive(12.5, [] { return false; });
  const Window loop = mark(12.0);
  std::vector<float> mono;
  for (std::size_t i = loop.from; i < loop.to; ++i) mono.push_back(float(pcm[2 * i] + pcm[2 * i + 1]) / 65536.f);
  constexpr std::size_t n = 4096;
  const double bin_hz = double(rate) / double(n);
  const double clip_nyquist = 22050.0 / 2.0;
  double worst = -300.0, worst_mirrored = -300.0, worst_at = 0.0;
  int frames = 0;
  for (std::size_t from = 0; from + n <= mono.size(); from += n / 2) {
    const auto p = power_spectrum(mono, from, n);
    double all = 0.0, above = 0.0, mirrored = 0.0;
    for (std::size_t k = 2; k < p.size(); ++k) {
      const double hz = double(k) * bin_hz;
      all += p[k];
      if (hz >= sounds::siren_top_hz) above += p[k];
      if (hz >= clip_nyquist) mirrored += p[k];
    }
    ASSERT_GT(all, 0.0) << "the siren is silent at " << double(from) / rate << " s";
    ++frames;
    const double down = 10.0 * std::log10(std::max(above, 1e-30) / all);
    if (down > worst) worst = down, worst_at = double(from) / rate;
    worst_mirrored = std::max(worst_mirrored, 10.0 * std::log10(std::max(mirrored, 1e-30) / all));
  }
  std::printf("render: siren, %d moments, above %.0f Hz at worst %.1f dB (at %.2f s), of which above the clip's %.0f "
              "Hz %.1f dB\n",
              frames, double(sounds::siren_top_hz), worst, worst_at, clip_nyquist, worst_mirrored);
  EXPECT_GT(frames, 200);
  EXPECT_LE(worst, -40.0) << "at " << worst_at << " s into the loop";
}

}  // namespace
