#include "audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/audio/clip_library.h"

namespace sounds {

using engine::Clip;
using engine::ClipLibrary;

namespace {

constexpr int rate = 22050;
constexpr double two_pi = 2.0 * std::numbers::pi;

// A float buffer that notes are mixed into, then scaled to 16 bits.
struct Buffer {
  std::vector<float> s;
  explicit Buffer(double seconds) : s(std::size_t(std::lround(seconds * rate)), 0.f) {}
  std::size_t at(double t) const { return std::min(s.size(), std::size_t(std::max(0.0, t) * rate)); }

  Clip finish(float peak = 0.8f) const {
    float m = 0.f;
    for (float v : s) m = std::max(m, std::fabs(v));
    const float k = m > 0.f ? peak / m : 0.f;
    Clip c;
    c.sample_rate = rate;
    c.samples.reserve(s.size());
    for (float v : s) c.samples.push_back(std::int16_t(std::lround(std::clamp(v * k, -1.f, 1.f) * 32767.f)));
    return c;
  }
};

// Deterministic white noise.
struct Noise {
  std::uint32_t x = 0x9E3779B9u;
  float next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return float(x) / 2147483648.f - 1.f;
  }
};

enum class Wave { sine, square, saw, triangle };

float wave(Wave w, double phase) {
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::sine: return float(std::sin(two_pi * p));
    case Wave::square: return p < 0.5 ? 0.6f : -0.6f;
    case Wave::saw: return float(2.0 * p - 1.0) * 0.6f;
    case Wave::triangle: return float(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
  }
  return 0.f;
}

// A note with a short attack and an exponential (or linear, for pads) release.
void note(Buffer& b, double start, double length, double freq, float gain, Wave w = Wave::sine, double decay = 0.0) {
  const std::size_t i0 = b.at(start), i1 = b.at(start + length);
  // The decay and a sine's rotation advance by one multiplication a sample: the music is long.
  const double fall = decay > 0.0 ? std::exp(-1.0 / (decay * rate)) : 1.0;
  const double step = two_pi * freq / rate;
  const double cs = std::cos(step), sn = std::sin(step);
  double d = 1.0, re = 1.0, im = 0.0;
  for (std::size_t i = i0; i < i1; ++i) {
    const double t = double(i - i0) / rate;
    const double attack = std::min(1.0, t / 0.005);
    const double release = std::min(1.0, (length - t) / 0.01);
    const double env = attack * std::max(0.0, release) * d;
    b.s[i] += gain * float(env) * (w == Wave::sine ? float(im) : wave(w, freq * t));
    d *= fall;
    const double r = re * cs - im * sn;
    im = re * sn + im * cs;
    re = r;
  }
}

double midi(int n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

Clip blip(double length, double f0, double f1, float gain = 1.f) {
  Buffer b(length);
  double phase = 0.0;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = double(i) / rate;
    phase += (f0 + (f1 - f0) * t / length) / rate;
    b.s[i] = gain * float(std::exp(-t / (length * 0.35))) * wave(Wave::sine, phase);
  }
  return b.finish(0.6f);
}

// A loop of `seconds` made from a buffer that ran `fade` longer: the tail is blended into the
// head, so noise and filters meet themselves without a click at the seam.
void close_loop(Buffer& b, double seconds, double fade) {
  const std::size_t n = std::min(b.s.size(), std::size_t(std::lround(seconds * rate)));
  const std::size_t f = std::min(b.s.size() - n, std::size_t(std::lround(fade * rate)));
  for (std::size_t i = 0; i < f; ++i) {
    const float w = float(i) / float(f);
    b.s[i] = b.s[i] * w + b.s[n + i] * (1.f - w);
  }
  b.s.resize(n);
}

// The siren: eight seconds of wail (two slow sweeps) then four of yelp (fast sweeps), both from
// the same low note so the hand-over is seamless. Two drivers a little apart in pitch, each a
// square softened by the horn's band: the beating between them is what carries in a street.
// Each square is made of its odd harmonics up to `siren_top_hz`, faded out over the last stretch
// below it, so none of them folds back under the clip's Nyquist frequency as the sweep rises;
// the horn's band is worked into each harmonic's strength rather than filtered after.
Clip siren() {
  constexpr double wail = 8.0, yelp = 4.0, lo = 650.0, hi = 1450.0;
  constexpr double top = siren_top_hz, fade = 0.2 * top;
  // The horn's band: what a one-pole low-pass (0.35) and, after it, the take-away of a slow
  // one-pole (0.04) leave of a harmonic at `hz`, and the fade below the top.
  auto band = [&](double hz) {
    const double w = two_pi * hz / rate;
    const std::complex<double> z = std::polar(1.0, -w);
    const std::complex<double> low = 0.35 / (1.0 - 0.65 * z);
    const std::complex<double> slow = 0.04 / (1.0 - 0.96 * z);
    return std::abs(low * (1.0 - slow)) * std::clamp((top - hz) / fade, 0.0, 1.0);
  };
  // The band by the Hz, looked up for every harmonic of every sample.
  constexpr double table_step = 5.0;
  std::vector<double> table(std::size_t(top / table_step) + 2);
  for (std::size_t k = 0; k < table.size(); ++k) table[k] = band(double(k) * table_step);
  auto gain = [&](double hz) {
    if (hz >= top) return 0.0;
    const double x = hz / table_step;
    const std::size_t k = std::size_t(x);
    return table[k] + (table[k + 1] - table[k]) * (x - double(k));
  };
  // A square's odd harmonics at `phase` (cycles) and `f` Hz: sin(n t) for n = 1, 3, 5, ... by
  // the recurrence s(n + 2) = 2 cos(2 t) s(n) - s(n - 2).
  auto square = [&](double phase, double f) {
    const double t = two_pi * phase;
    const double c2 = 2.0 * std::cos(2.0 * t);
    double prev = -std::sin(t), cur = std::sin(t), sum = 0.0;  // s(-1), s(1)
    for (int n = 1; double(n) * f < top; n += 2) {
      sum += gain(double(n) * f) * cur / double(n);
      const double next = c2 * cur - prev;
      prev = cur;
      cur = next;
    }
    return sum * (4.0 / std::numbers::pi) * 0.6;
  };
  Buffer b(wail + yelp + 0.05);
  double pa = 0.0, pb = 0.0;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = std::fmod(double(i) / rate, wail + yelp);
    double shape;
    if (t < wail) {
      const double u = std::fmod(t, 4.0) / 4.0;  // a slow rise, a short hold, a slower fall
      shape = u < 0.45   ? std::sin(u / 0.45 * std::numbers::pi / 2)
              : u < 0.55 ? 1.0
                         : std::cos((u - 0.55) / 0.45 * std::numbers::pi / 2);
    } else {
      const double u = std::fmod(t - wail, 1.0 / 3.5) * 3.5;
      shape = u < 0.5 ? u * 2.0 : 2.0 - u * 2.0;
    }
    const double f = lo + (hi - lo) * shape;
    pa = std::fmod(pa + f / rate, 1.0);
    pb = std::fmod(pb + f * 1.012 / rate, 1.0);
    b.s[i] = float(square(pa, f) + square(pb, f * 1.012));
  }
  close_loop(b, wail + yelp, 0.05);
  return b.finish(0.7f);
}

// Band-limited noise in syllables with a squelch tone: chatter without words.
Clip radio() {
  Buffer b(4.0);
  Noise n;
  float lp = 0.f, hp = 0.f;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = double(i) / rate;
    const double syllable = 0.5 + 0.5 * std::sin(two_pi * 5.5 * t) * std::sin(two_pi * 0.7 * t);
    const bool talking = std::fmod(t, 2.0) < 1.5;
    const float raw = n.next();
    lp += 0.25f * (raw - lp);
    hp += 0.05f * (lp - hp);
    const float band = lp - hp;
    b.s[i] = talking ? float(syllable) * band * 3.f : band * 0.15f;
  }
  note(b, 0.0, 0.08, 1800.0, 0.3f);
  note(b, 2.0, 0.08, 1800.0, 0.3f);
  return b.finish(0.5f);
}

// Two horns a major third apart, brassy (a sawtooth through a soft clip and a band).
Clip horn() {
  Buffer b(0.5);  // 175 and 220 cycles: seamless while held
  float lp = 0.f;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = double(i) / rate;
    const float a = wave(Wave::saw, 350.0 * t) + 0.5f * wave(Wave::square, 350.0 * t);
    const float c = wave(Wave::saw, 440.0 * t) + 0.5f * wave(Wave::square, 440.0 * t);
    lp += 0.3f * (std::tanh((a + c) * 2.f) - lp);
    b.s[i] = lp;
  }
  return b.finish(0.7f);
}

Clip door(bool opening) {
  Buffer b(opening ? 0.45 : 0.35);
  Noise n;
  float lp = 0.f;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = double(i) / rate;
    lp += 0.1f * (n.next() - lp);
    if (opening) {
      // latch click, then a short creak rising in pitch
      const float click = t < 0.02 ? n.next() * float(1.0 - t / 0.02) : 0.f;
      const float creak = t > 0.05 ? float(std::sin(two_pi * (200.0 + 300.0 * t) * t)) * lp * 4.f *
                                         float(std::exp(-(t - 0.05) / 0.15))
                                   : 0.f;
      b.s[i] = click + creak;
    } else {
      // a low thump with the latch on top
      const float thump = float(std::sin(two_pi * 70.0 * t) * std::exp(-t / 0.08));
      const float latch = t > 0.03 && t < 0.05 ? n.next() * 0.6f : 0.f;
      b.s[i] = thump + lp * float(std::exp(-t / 0.05)) + latch;
    }
  }
  return b.finish(0.8f);
}

Clip explosion() {
  Buffer b(2.0);
  Noise n;
  float lp = 0.f, lp2 = 0.f;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = double(i) / rate;
    lp += 0.08f * (n.next() - lp);
    lp2 += 0.02f * (lp - lp2);
    const float boom = float(std::sin(two_pi * (60.0 - 20.0 * t) * t) * std::exp(-t / 0.25));
    b.s[i] = (lp * 0.6f + lp2 * 3.f) * float(std::exp(-t / 0.5)) + boom;
  }
  return b.finish(0.9f);
}

// An engine: a firing pulse train (a resonance struck at every firing, a little louder on some
// cylinders than others, which gives the beat of the engine's cycle) over a strong fundamental.
// On load it is bright and rough; coasting it is soft and dull. Whole engine cycles fill the loop.
struct EngineMake {
  int cylinders;
  double firing;   // Hz at pitch 1
  double formant;  // the struck resonance, in firings
  double damping;  // how fast each firing dies
  double noise;    // combustion noise
  float var[8];    // loudness of each cylinder's firing
};

EngineMake engine_make(EngineBody body) {
  switch (body) {
    case EngineBody::truck: return {6, 60.0, 3.1, 5.0, 0.55, {0.10f, -0.06f, 0.04f, -0.08f, 0.07f, -0.02f, 0.f, 0.f}};
    case EngineBody::van: return {4, 72.0, 2.6, 6.5, 0.30, {0.06f, -0.04f, 0.03f, -0.05f, 0.f, 0.f, 0.f, 0.f}};
    case EngineBody::sports:
      return {8, 160.0, 2.2, 7.5, 0.22, {0.12f, -0.10f, 0.02f, 0.08f, -0.12f, 0.10f, -0.04f, -0.02f}};
  }
  return {4, 72.0, 2.6, 6.5, 0.3, {}};
}

Clip engine(EngineBody body, bool load) {
  const EngineMake e = engine_make(body);
  Buffer b(1.1);
  Noise n;
  float lp = 0.f, lp2 = 0.f;
  const float bright = load ? 0.55f : 0.18f;
  const double damping = load ? e.damping * 0.7 : e.damping * 1.4;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double p = e.firing * double(i) / rate;
    const double k = std::floor(p), u = p - k;
    const int cyl = int(std::fmod(k, double(e.cylinders)));
    const float amp = 1.f + e.var[cyl] * (load ? 1.5f : 1.f);
    const float pulse = float(std::exp(-u * damping) * std::sin(two_pi * u * e.formant));
    const float burst = n.next() * float(std::exp(-u * damping * 0.8)) * float(e.noise) * (load ? 1.f : 0.4f);
    const float fundamental = float(std::sin(two_pi * p)) * (load ? 0.6f : 0.8f);
    const float x = amp * (pulse + burst) + fundamental;
    lp += bright * (x - lp);
    lp2 += 0.5f * (lp - lp2);
    b.s[i] = load ? std::tanh(lp2 * 1.4f) : lp2;
  }
  close_loop(b, 1.0, 0.1);
  return b.finish(load ? 0.8f : 0.6f);
}

// A tyre at the edge of its grip: a high, wavering tone over a hiss.
Clip tyre_squeal() {
  Buffer b(1.1);
  Noise n;
  double phase = 0.0;
  float lp = 0.f, hp = 0.f;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = double(i) / rate;
    const double f = 1150.0 + 90.0 * std::sin(two_pi * 3.0 * t) + 40.0 * std::sin(two_pi * 7.0 * t + 1.0);
    phase += f / rate;
    lp += 0.5f * (n.next() - lp);
    hp += 0.1f * (lp - hp);
    b.s[i] = wave(Wave::sine, phase) * 0.7f + wave(Wave::triangle, phase * 2.0) * 0.15f + (lp - hp) * 0.35f;
  }
  close_loop(b, 1.0, 0.1);
  return b.finish(0.7f);
}

// A locked wheel scrubbing over asphalt: rough, band-passed noise.
Clip tyre_skid() {
  Buffer b(1.1);
  Noise n;
  float lp = 0.f, hp = 0.f, grain = 0.f;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    lp += 0.3f * (n.next() - lp);
    hp += 0.03f * (lp - hp);
    grain += 0.002f * (std::fabs(n.next()) - grain);
    b.s[i] = (lp - hp) * (0.6f + 2.f * grain);
  }
  close_loop(b, 1.0, 0.1);
  return b.finish(0.7f);
}

// Tyres rolling on the road: a low rumble with the tread's hum; its pitch follows the speed.
Clip road_roll() {
  Buffer b(1.1);
  Noise n;
  float lp = 0.f, lp2 = 0.f;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = double(i) / rate;
    lp += 0.05f * (n.next() - lp);
    lp2 += 0.2f * (lp - lp2);
    b.s[i] = lp2 * 4.f + 0.25f * float(std::sin(two_pi * 90.0 * t)) * (0.7f + lp * 2.f);
  }
  close_loop(b, 1.0, 0.1);
  return b.finish(0.6f);
}

// Off the road: grass swishing and gravel crackling under the tyres, brighter than asphalt.
Clip offroad_roll() {
  Buffer b(1.1);
  Noise n;
  float lp = 0.f, hp = 0.f, lp2 = 0.f;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    lp += 0.25f * (n.next() - lp);
    hp += 0.05f * (lp - hp);
    lp2 += 0.03f * (n.next() - lp2);
    // A stone now and then: a short click in the noise.
    const float stone = n.next() > 0.995f ? n.next() * 3.f : 0.f;
    b.s[i] = (lp - hp) * 0.8f + lp2 * 2.5f + stone;
  }
  close_loop(b, 1.0, 0.1);
  return b.finish(0.6f);
}

// A light knock: a body panel thumped.
Clip impact_knock() {
  Buffer b(0.3);
  Noise n;
  float lp = 0.f;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = double(i) / rate;
    lp += 0.2f * (n.next() - lp);
    b.s[i] = float(std::sin(two_pi * 110.0 * t) * std::exp(-t / 0.05)) + lp * float(std::exp(-t / 0.02)) +
             0.3f * float(std::sin(two_pi * 640.0 * t) * std::exp(-t / 0.04));
  }
  return b.finish(0.85f);
}

// A heavy crash: a deep boom, sheet metal ringing at unrelated pitches, and scattering debris.
Clip impact_crash() {
  Buffer b(1.3);
  Noise n;
  float lp = 0.f, hp = 0.f;
  const double ring[] = {410.0, 733.0, 1291.0, 1837.0, 2650.0};
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = double(i) / rate;
    lp += 0.15f * (n.next() - lp);
    hp += 0.02f * (lp - hp);
    float metal = 0.f;
    for (int k = 0; k < 5; ++k)
      metal += float(std::sin(two_pi * ring[k] * t) * std::exp(-t / (0.35 - 0.05 * k))) * 0.25f;
    const float boom = float(std::sin(two_pi * (70.0 - 25.0 * t) * t) * std::exp(-t / 0.15));
    const float debris = (lp - hp) * float(std::exp(-t / 0.4)) * (0.5f + 0.5f * float(std::sin(two_pi * 13.0 * t) > 0.3));
    b.s[i] = boom * 1.2f + metal + debris * 1.5f;
  }
  return b.finish(0.9f);
}

Clip arpeggio(const std::vector<int>& notes, double step, double hold, Wave w, float gain = 0.5f) {
  Buffer b(step * double(notes.size() - 1) + hold);
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const double len = k + 1 == notes.size() ? hold : step * 1.2;
    note(b, step * double(k), len, midi(notes[k]), gain, w, len * 0.5);
    note(b, step * double(k), len, midi(notes[k]) * 2.0, gain * 0.25f, Wave::sine, len * 0.3);
  }
  return b.finish(0.7f);
}

// Eight bars of four beats over a chord progression: bass, pad, and (for play) a hi-hat and a
// busier bass. Whole beats keep the loop's seam on the beat.
Clip music(bool gameplay) {
  const double bpm = gameplay ? 128.0 : 96.0;
  const double beat = 60.0 / bpm;
  const int bars = 8;
  Buffer b(beat * 4 * bars);
  const std::vector<std::vector<int>> menu_chords = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
  const std::vector<std::vector<int>> play_chords = {{52, 55, 59}, {52, 55, 59}, {48, 52, 55}, {50, 54, 57}};
  const auto& chords = gameplay ? play_chords : menu_chords;
  Noise n;
  for (int bar = 0; bar < bars; ++bar) {
    const auto& c = chords[std::size_t(bar) % chords.size()];
    const double t0 = bar * 4 * beat;
    for (int k : c) note(b, t0, 4 * beat, midi(k), 0.12f, Wave::triangle);
    const int root = c[0] - 12;
    const int hits = gameplay ? 8 : 4;
    for (int h = 0; h < hits; ++h) {
      const double step = 4 * beat / hits;
      note(b, t0 + h * step, step * 0.9, midi(root + (gameplay && h % 2 ? 12 : 0)), 0.35f,
           gameplay ? Wave::saw : Wave::sine, step * 0.6);
    }
    if (gameplay)
      for (int h = 0; h < 8; ++h) {
        const std::size_t i0 = b.at(t0 + h * beat / 2), i1 = b.at(t0 + h * beat / 2 + 0.04);
        for (std::size_t i = i0; i < i1; ++i)
          b.s[i] += n.next() * 0.12f * float(1.0 - double(i - i0) / double(i1 - i0));
      }
    else
      for (int h = 0; h < 4; ++h)
        note(b, t0 + h * beat, beat * 0.8, midi(c[std::size_t(h) % c.size()] + 12), 0.1f, Wave::sine, beat * 0.4);
  }
  return b.finish(0.6f);
}

// The same sounds for every engine, and a clip never changes once made: they are made once for
// the process, and each engine's library holds the same ones.
const std::vector<std::pair<const char*, std::shared_ptr<const Clip>>>& synthesized() {
  static const auto all = [] {
    std::vector<std::pair<const char*, std::shared_ptr<const Clip>>> v;
    auto add = [&](const char* name, Clip c) { v.emplace_back(name, std::make_shared<const Clip>(std::move(c))); };
    add(clips::menu_music, music(false));
    add(clips::gameplay_music, music(true));
    add(clips::click, blip(0.06, 1200.0, 900.0));
    add(clips::level_click, blip(0.09, 900.0, 1500.0));
    add(clips::checkpoint, arpeggio({81, 88}, 0.08, 0.35, Wave::sine));
    add(clips::win, arpeggio({72, 76, 79, 84}, 0.15, 0.8, Wave::square, 0.35f));
    add(clips::loss, arpeggio({67, 63, 60, 55}, 0.25, 0.9, Wave::triangle));
    add(clips::next_back, blip(0.1, 1000.0, 600.0));
    add(clips::panel_open, arpeggio({79, 86}, 0.06, 0.25, Wave::sine));
    add(clips::horn, horn());
    add(clips::door_open, door(true));
    add(clips::door_close, door(false));
    add(clips::siren, siren());
    add(clips::radio, radio());
    add(clips::explosion, explosion());
    add(clips::gift, arpeggio({84, 88, 91}, 0.07, 0.3, Wave::sine));
    for (EngineBody body : {EngineBody::truck, EngineBody::van, EngineBody::sports}) {
      const EngineClip c = engine_clip(body);
      add(c.load, engine(body, true));
      add(c.coast, engine(body, false));
    }
    add(clips::tyre_squeal, tyre_squeal());
    add(clips::tyre_skid, tyre_skid());
    add(clips::road_roll, road_roll());
    add(clips::offroad_roll, offroad_roll());
    add(clips::impact_knock, impact_knock());
    add(clips::impact_crash, impact_crash());
    return v;
  }();
  return all;
}

}  // namespace

void synthesize_clips() {
  if (ClipLibrary::get(clips::siren)) return;
  for (const auto& [name, clip] : synthesized()) ClipLibrary::put(name, clip);
}

EngineClip engine_clip(EngineBody body) {
  const EngineMake e = engine_make(body);
  switch (body) {
    case EngineBody::truck: return {clips::truck_engine_load, clips::truck_engine_coast, e.cylinders, float(e.firing)};
    case EngineBody::van: return {clips::van_engine_load, clips::van_engine_coast, e.cylinders, float(e.firing)};
    case EngineBody::sports:
      return {clips::sports_engine_load, clips::sports_engine_coast, e.cylinders, float(e.firing)};
  }
  return {clips::van_engine_load, clips::van_engine_coast, e.cylinders, float(e.firing)};
}

}  // namespace sounds
