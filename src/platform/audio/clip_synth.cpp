/*
 * Builds effects, loops and two music tracks from arithmetic alone. Each builder sizes a float
 * Buffer in seconds, fills it sample by sample or by layering note() calls, and ends in finish(),
 * which sets the loudness and converts to 16 bits. synthesize_clips() is the way in: it takes the
 * finished set from synthesized(), built on first use, and registers it with the current engine's
 * library. Noise starts from the same state in each builder, so repeated runs give the same
 * samples.
 */
#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/audio/clip_library.h"

namespace engine {
namespace {

constexpr int rate = 22050;
constexpr double two_pi = 2.0 * std::numbers::pi;

// A float buffer that notes are mixed into, then scaled to 16 bits.
struct Buffer {
  std::vector<float> s;
  explicit Buffer(double seconds) : s(std::size_t(std::lround(seconds * rate)), 0.f) {}
  // Clamped at both ends: a negative time gives 0, a late one gives s.size(), which is one past
  // the last sample and so fit as a loop bound, not as an index.
  std::size_t at(double t) const { return std::min(s.size(), std::size_t(std::max(0.0, t) * rate)); }

  // Scales the loudest sample to `peak`, so gains inside a clip set only the balance of its parts.
  // With a maximum of 2.0 and a peak of 0.8, k is 0.4 and that sample becomes 26214. A silent
  // buffer takes k = 0 instead of dividing by zero.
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
  // A xorshift step: the state must not be zero, or it would stay zero. The last line maps it to
  // -1..1.
  float next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return float(x) / 2147483648.f - 1.f;
  }
};

enum class Wave { sine, square, saw, triangle };

// `phase` counts cycles, not radians, and may grow freely since only its fraction is used. Square
// and saw swing to 0.6 while sine and triangle reach 1.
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
void note(Buffer& b, double start, double length, double freq, float gain, Wave w = Wave::sine,
          double decay = 0.0) {
  // A note running past the buffer's end is cut there. Samples are added below, so overlapping
  // notes form chords.
  const std::size_t i0 = b.at(start), i1 = b.at(start + length);
  // The decay and a sine's rotation advance by one multiplication a sample: the music is long.
  const double fall = decay > 0.0 ? std::exp(-1.0 / (decay * rate)) : 1.0;
  const double step = two_pi * freq / rate;
  const double cs = std::cos(step), sn = std::sin(step);
  double d = 1.0, re = 1.0, im = 0.0;
  for (std::size_t i = i0; i < i1; ++i) {
    const double t = double(i - i0) / rate;
    // Ramps of 5 ms in and 10 ms out keep the note from starting or ending on a jump, which would
    // click.
    const double attack = std::min(1.0, t / 0.005);
    const double release = std::min(1.0, (length - t) / 0.01);
    const double env = attack * std::max(0.0, release) * d;
    b.s[i] += gain * float(env) * (w == Wave::sine ? float(im) : wave(w, freq * t));
    d *= fall;
    // Both new values need the old re, so it is replaced last. im stays the sine of step * (i -
    // i0) with no sin() call per sample.
    const double r = re * cs - im * sn;
    im = re * sn + im * cs;
    re = r;
  }
}

// Note 69 is 440 Hz and 12 steps double it, so 81 is 880 Hz.
double midi(int n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

Clip blip(double length, double f0, double f1, float gain = 1.f) {
  Buffer b(length);
  double phase = 0.0;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = double(i) / rate;
    // Summing the frequency keeps the glide true; sin(f(t) * t) would overshoot, ending a 1200 to
    // 900 Hz sweep at 600 Hz.
    phase += (f0 + (f1 - f0) * t / length) / rate;
    b.s[i] = gain * float(std::exp(-t / (length * 0.35))) * wave(Wave::sine, phase);
  }
  return b.finish(0.6f);
}

// The wail: the pitch swings 1000 +/- 400 Hz once per 2 s; a whole number of cycles over the
// loop keeps its seam silent.
Clip siren() {
  Buffer b(2.0);
  double phase = 0.0;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = double(i) / rate;
    // 600 Hz at 0 s, 1400 at 1 s, 600 again at 2 s; the mean of 1000 Hz gives 2000 whole cycles.
    const double f = 1000.0 - 400.0 * std::cos(two_pi * t / 2.0);
    phase += f / rate;
    b.s[i] = wave(Wave::sine, phase) + 0.3f * wave(Wave::sine, 2.0 * phase) + 0.15f * wave(Wave::square, phase);
  }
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
    // hp is a slower average of lp, so their difference loses the rumble as well as the hiss lp
    // already removed.
    hp += 0.05f * (lp - hp);
    const float band = lp - hp;
    b.s[i] = talking ? float(syllable) * band * 3.f : band * 0.15f;
  }
  // The tones open each talking stretch. They must come after the loop, which assigns samples and
  // would erase them.
  note(b, 0.0, 0.08, 1800.0, 0.3f);
  note(b, 2.0, 0.08, 1800.0, 0.3f);
  return b.finish(0.5f);
}

Clip horn() {
  Buffer b(0.5);  // 200 and 250 cycles: seamless while held
  note(b, 0.0, 0.5, 400.0, 0.6f, Wave::square);
  note(b, 0.0, 0.5, 500.0, 0.5f, Wave::square);
  for (auto& v : b.s) v = std::tanh(v * 1.5f);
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
      // The phase (200 + 300t)t has a pitch of 200 + 600t Hz: 230 at 0.05 s, 470 at 0.45 s.
      // Multiplying by the filtered noise roughens it.
      const float creak = t > 0.05 ? float(std::sin(two_pi * (200.0 + 300.0 * t) * t)) * lp * 4.f * float(std::exp(-(t - 0.05) / 0.15)) : 0.f;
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
    // The pitch is 60 - 40t Hz, which would reach zero at 1.5 s, but by then the decay has left
    // about 0.25% of the boom.
    const float boom = float(std::sin(two_pi * (60.0 - 20.0 * t) * t) * std::exp(-t / 0.25));
    b.s[i] = (lp * 0.6f + lp2 * 3.f) * float(std::exp(-t / 0.5)) + boom;
  }
  return b.finish(0.9f);
}

Clip arpeggio(const std::vector<int>& notes, double step, double hold, Wave w, float gain = 0.5f) {
  Buffer b(step * double(notes.size() - 1) + hold);
  for (std::size_t k = 0; k < notes.size(); ++k) {
    // Notes before the last run 20% past their step, so each overlaps the next.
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
  // 128 bpm gives 0.46875 s a beat and a 15 s loop; 96 bpm gives 0.625 s and 20 s.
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
      // In play the bass falls on half beats and odd hits jump an octave; in the menu it falls on
      // whole beats at the root.
      note(b, t0 + h * step, step * 0.9, midi(root + (gameplay && h % 2 ? 12 : 0)), 0.35f,
           gameplay ? Wave::saw : Wave::sine, step * 0.6);
    }
    if (gameplay)
      for (int h = 0; h < 8; ++h) {
        const std::size_t i0 = b.at(t0 + h * beat / 2), i1 = b.at(t0 + h * beat / 2 + 0.04);
        // A 40 ms noise burst fading linearly, added over the notes already there.
        for (std::size_t i = i0; i < i1; ++i) b.s[i] += n.next() * 0.12f * float(1.0 - double(i - i0) / double(i1 - i0));
      }
    else
      for (int h = 0; h < 4; ++h) note(b, t0 + h * beat, beat * 0.8, midi(c[std::size_t(h) % c.size()] + 12), 0.1f, Wave::sine, beat * 0.4);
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
    return v;
  }();
  return all;
}

}  // namespace

void synthesize_clips() {
  // The siren stands for the whole set: a library that already has one gets none of the others.
  if (ClipLibrary::get(clips::siren)) return;
  for (const auto& [name, clip] : synthesized()) ClipLibrary::put(name, clip);
}

}  // namespace engine
