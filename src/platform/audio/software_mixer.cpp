#include "platform/audio/software_mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// One-pole smoothing coefficient reaching ~63% in `seconds`.
float pole(double seconds, int rate) { return float(1.0 - std::exp(-1.0 / (seconds * rate))); }

// The clip between its samples `k` and `k + 1`, `frac` of the way, through the four samples round
// that point (Catmull-Rom): a clip at half the mix's rate, joined by straight lines, would mirror
// its upper harmonics back down from the clip's rate, up where the ear hears them as a hiss; the
// curve keeps them far under it. A loop reads on round its seam; a one-shot holds its ends.
float between(const std::vector<float>& s, std::size_t k, float frac, bool loop) {
  const std::size_t n = s.size();
  auto at = [&](std::size_t i, long step) {
    const long j = long(i) + step;
    if (j >= 0 && j < long(n)) return s[std::size_t(j)];
    if (loop) return s[std::size_t((j % long(n) + long(n)) % long(n))];
    return s[j < 0 ? 0 : n - 1];
  };
  const float a = at(k, -1), b = s[k], c = at(k, 1), d = at(k, 2);
  return b + 0.5f * frac * (c - a + frac * (2.f * a - 5.f * b + 4.f * c - d + frac * (3.f * (b - c) + d - a)));
}

}  // namespace

SoftwareMixer::SoftwareMixer(int sample_rate) : rate_(sample_rate > 0 ? sample_rate : 44100) {}

int SoftwareMixer::start(std::shared_ptr<const MixClip> clip, bool loop, AudioBus bus) {
  // Refusing empty clips and bad rates here lets render index samples and take fmod by the length
  // without checking. The caller sees -1 and has no voice to steer.
  if (!clip || clip->samples.empty() || clip->sample_rate <= 0) return -1;
  Voice v{.id = next_id_++, .clip = std::move(clip), .loop = loop, .bus = bus};
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

SoftwareMixer::Voice* SoftwareMixer::find(int id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const SoftwareMixer::Voice* SoftwareMixer::find(int id) const {
  for (const auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void SoftwareMixer::set(int id, float gain, float pitch, float pan) {
  Voice* v = find(id);
  if (!v) return;
  // Clamping alone would not reliably remove a NaN, so non-finite input is replaced first. The
  // pitch floor of 0.05 keeps the play position moving forwards.
  v->target_gain = std::max(0.f, std::isfinite(gain) ? gain : 0.f);
  v->target_pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.f, 0.05f, 8.f);
  v->target_pan = std::clamp(std::isfinite(pan) ? pan : 0.f, -1.f, 1.f);
  // The first set applies at once, so a quiet voice does not begin with a ramp down from its
  // default gain.
  if (v->fresh) {
    v->gain = v->target_gain;
    v->pitch = v->target_pitch;
    v->pan = v->target_pan;
    v->fresh = false;
  }
}

void SoftwareMixer::stop(int id) {
  // A hard stop clicks: the voice fades out over the next block, then goes.
  if (Voice* v = find(id)) {
    v->target_gain = 0.f;
    v->stopping = true;
    // Nothing has been heard yet, so there is nothing to fade; the next render drops the voice.
    if (v->fresh) v->done = true;
  }
}

bool SoftwareMixer::playing(int id) const {
  const Voice* v = find(id);
  // A fading voice already counts as ended, although it stays in voices_ until render removes it.
  return v && !v->done && !v->stopping;
}

void SoftwareMixer::set_master(float volume) {
  master_target_ = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
}

void SoftwareMixer::render(float* out, int frames) {
  if (frames <= 0) return;
  const std::size_t n = std::size_t(frames) * 2;
  music_.assign(n, 0.f);
  rest_.assign(n, 0.f);
  bool duck_wanted = false;
  const float inv = 1.f / float(frames);
  for (Voice& v : voices_) {
    if (v.done) continue;
    if (v.fresh) {  // never set: plays at its defaults
      v.gain = v.target_gain = 1.f;
      v.fresh = false;
    }
    if ((v.bus == AudioBus::voice || v.bus == AudioBus::alarm) && !v.stopping && v.target_gain > 0.01f)
      duck_wanted = true;
    std::vector<float>& bus = v.bus == AudioBus::music ? music_ : rest_;
    const auto& s = v.clip->samples;
    const double len = double(s.size());
    const double base = double(v.clip->sample_rate) / double(rate_);
    if (v.gain <= 0.f && v.target_gain <= 0.f) {  // silent (a tyre that grips): only time passes
      v.position += base * double(v.target_pitch) * frames;
      if (v.position >= len) {
        if (v.loop) v.position = std::fmod(v.position, len);
        else v.done = true;
      }
      v.pitch = v.target_pitch;
      v.pan = v.target_pan;
      if (v.stopping) v.done = true;
      continue;
    }
    const float g0 = v.gain, dg = (v.target_gain - v.gain) * inv;
    const float p0 = v.pan, dp = (v.target_pan - v.pan) * inv;
    const float r0 = v.pitch, dr = (v.target_pitch - v.pitch) * inv;
    for (int i = 0; i < frames; ++i) {
      if (v.position >= len) {
        if (!v.loop) {
          v.done = true;
          break;
        }
        v.position = std::fmod(v.position, len);
      }
      const std::size_t k = std::size_t(v.position);
      const float frac = float(v.position - double(k));
      const float x = between(s, k, frac, v.loop);
      const float g = g0 + dg * float(i);
      const float pan = p0 + dp * float(i);
      // Equal power across the field, unity in the middle.
      const float a = (pan + 1.f) * float(std::numbers::pi / 4.0);
      bus[2 * std::size_t(i)] += x * g * std::cos(a) * float(std::numbers::sqrt2);
      bus[2 * std::size_t(i) + 1] += x * g * std::sin(a) * float(std::numbers::sqrt2);
      v.position += base * double(r0 + dr * float(i));
    }
    v.gain = v.target_gain;
    v.pan = v.target_pan;
    v.pitch = v.target_pitch;
    if (v.stopping) v.done = true;  // its fade ran over this block
  }
  std::erase_if(voices_, [](const Voice& v) { return v.done; });

  const float duck_target = duck_wanted ? duck_level : 1.f;
  const float duck_k = pole(duck_wanted ? 0.12 : 0.8, rate_);
  const float master_k = pole(0.01, rate_);
  const float release = pole(0.25, rate_);
  for (std::size_t i = 0; i < n; i += 2) {
    duck_ += (duck_target - duck_) * duck_k;
    master_ += (master_target_ - master_) * master_k;
    const float k = master_ * headroom;
    float l = (music_[i] * duck_ + rest_[i]) * k;
    float r = (music_[i + 1] * duck_ + rest_[i + 1]) * k;
    // Peak limiter: instant attack, so the sample it looks at is already under the ceiling.
    const float peak = std::max(std::fabs(l), std::fabs(r));
    const float need = peak > ceiling ? ceiling / peak : 1.f;
    limit_ = std::min(need, limit_ + (1.f - limit_) * release);
    l *= limit_;
    r *= limit_;
    out[i] = std::clamp(l, -ceiling, ceiling);
    out[i + 1] = std::clamp(r, -ceiling, ceiling);
  }
}

void SoftwareMixer::render(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  std::vector<float> f(std::size_t(frames) * 2);
  render(f.data(), frames);
  // Scaling by 32767 rather than 32768 keeps a full-scale 1.0 within the 16-bit range.
  for (std::size_t i = 0; i < f.size(); ++i) out[i] = std::int16_t(std::lround(f[i] * 32767.f));
}

}  // namespace engine
