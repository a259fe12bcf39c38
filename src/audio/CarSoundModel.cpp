#include "audio/CarSoundModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float upshift_cut = 0.22f;  // s the load drops while a gear goes in
constexpr float downshift_cut = 0.12f;
constexpr float stall_rpm = 60.f;  // an engine that was switched off winds down to silence

// Where the gearbox changes up and down, as a share of the rev range: late under full
// throttle, early when cruising. The gap keeps it from hunting between two gears.
float up_share(float throttle) { return 0.18f + 0.62f * throttle; }
float down_share(float throttle) { return 0.08f + 0.2f * throttle; }

}  // namespace

CarSoundModel::Voice CarSoundModel::voice(sounds::EngineBody body) {
  switch (body) {
    case sounds::EngineBody::truck: return {body, 650.f, 2900.f, 6, 15.5f, 1.38f};
    case sounds::EngineBody::van: return {body, 800.f, 5600.f, 5, 25.f, 1.42f};
    case sounds::EngineBody::sports: return {body, 950.f, 7800.f, 6, 26.f, 1.3f};
  }
  return {sounds::EngineBody::van, 800.f, 5600.f, 5, 25.f, 1.42f};
}

CarSoundModel::CarSoundModel(Voice v) : v_(v), clip_(sounds::engine_clip(v.body)) {
  v_.gears = std::clamp(v_.gears, 1, most_gears);
  v_.gear_step = std::max(1.01f, v_.gear_step);
  v_.redline_rpm = std::max(v_.idle_rpm + 100.f, v_.redline_rpm);
  for (int g = 0; g < v_.gears; ++g)
    rpm_per_kmh_[std::size_t(g)] = v_.top_gear_rpm_per_kmh * std::pow(v_.gear_step, float(v_.gears - 1 - g));
}

float CarSoundModel::rpm_in(int gear, float speed_kmh) const {
  return speed_kmh * rpm_per_kmh_[std::size_t(std::clamp(gear, 0, v_.gears - 1))];
}

int CarSoundModel::pick_gear(int gear, float speed_kmh, float throttle) const {
  const Voice& v = v_;
  const auto in = [&](int g) { return rpm_in(g, speed_kmh); };
  const float range = v.redline_rpm - v.idle_rpm;
  const float up = v.idle_rpm + range * up_share(throttle), down = v.idle_rpm + range * down_share(throttle);
  // A change is made only when the new gear does not ask for the opposite one at once.
  if (gear < v.gears - 1 && in(gear) > up && in(gear + 1) > down * 1.05f) return gear + 1;
  if (gear > 0 && in(gear) < down && in(gear - 1) < up * 0.95f) return gear - 1;
  return gear;
}

float CarSoundModel::settled_rpm(const Voice& v, float speed_kmh, float throttle) {
  const CarSoundModel m(v);
  int g = 0;
  for (int i = 0; i < m.v_.gears; ++i) g = m.pick_gear(g, speed_kmh, throttle);
  return std::clamp(m.rpm_in(g, speed_kmh), m.v_.idle_rpm, m.v_.redline_rpm);
}

void CarSoundModel::step(float speed_kmh, float throttle, bool running, float dt) {
  speed_kmh = std::max(0.f, std::isfinite(speed_kmh) ? speed_kmh : 0.f);
  throttle = std::clamp(std::isfinite(throttle) ? throttle : 0.f, 0.f, 1.f);
  dt = std::clamp(dt, 0.f, 0.1f);
  if (!running) {
    rpm_ += (0.f - rpm_) * std::min(1.f, dt * 4.f);
    if (rpm_ < stall_rpm) rpm_ = 0.f;
    load_ = 0.f;
    gear_ = 0;
    shift_left_ = 0.f;
    return;
  }
  shift_left_ = std::max(0.f, shift_left_ - dt);
  if (!shifting()) {
    const int g = pick_gear(gear_, speed_kmh, throttle);
    if (g != gear_) {
      shift_left_ = g > gear_ ? upshift_cut : downshift_cut;
      gear_ = g;
      ++shifts_;
    }
  }
  // Pulling away the clutch slips: the revs rise with the throttle before the road takes them.
  const float range = v_.redline_rpm - v_.idle_rpm;
  float target = std::max(v_.idle_rpm, rpm_in(gear_, speed_kmh));
  if (gear_ == 0) target = std::max(target, v_.idle_rpm + range * 0.3f * throttle);
  target = std::min(target, v_.redline_rpm);
  // A standing engine cranks up to idle; a running one follows its gear.
  rpm_ += (target - rpm_) * std::min(1.f, dt * (shifting() ? 14.f : 9.f));
  const float want = shifting() ? 0.f : throttle;
  load_ += (want - load_) * std::min(1.f, dt * 12.f);
}

float CarSoundModel::firing_hz() const { return rpm_ / 60.f * float(clip_.cylinders) / 2.f; }

float CarSoundModel::pitch() const { return clip_.firing_hz > 0.f ? firing_hz() / clip_.firing_hz : 1.f; }
