#pragma once
// What a car's engine sounds like from moment to moment: an automatic gearbox heard, not driven
// (the car's drive has one gear). Road speed and throttle pick the gear and give the engine's
// speed and load; an upshift cuts the load for a moment and drops the revs, which is what makes
// a gear change audible.
#include <array>

#include "audio/ClipSynth.h"

class CarSoundModel {
 public:
  struct Voice {
    sounds::EngineBody body;
    float idle_rpm;
    float redline_rpm;
    int gears;
    float top_gear_rpm_per_kmh;  // engine speed per road speed in the top gear
    float gear_step;             // each lower gear turns the engine this much faster
  };
  static Voice voice(sounds::EngineBody body);

  explicit CarSoundModel(Voice v = voice(sounds::EngineBody::van));

  // One frame: road speed (km/h, unsigned), throttle 0..1, whether the engine runs.
  void step(float speed_kmh, float throttle, bool running, float dt);

  float rpm() const { return rpm_; }
  int gear() const { return gear_ + 1; }  // 1 = first
  float load() const { return load_; }    // 0 coasting .. 1 full load
  bool shifting() const { return shift_left_ > 0.f; }
  int shifts() const { return shifts_; }  // upshifts and downshifts so far
  // The firing frequency (the engine's fundamental) and the loop's playback rate for it.
  float firing_hz() const;
  float pitch() const;
  const Voice& params() const { return v_; }

  // The engine speed the gearbox settles at for a steady `speed_kmh` and `throttle`.
  static float settled_rpm(const Voice& v, float speed_kmh, float throttle);

 private:
  float rpm_in(int gear, float speed_kmh) const;
  int pick_gear(int gear, float speed_kmh, float throttle) const;

  static constexpr int most_gears = 8;
  Voice v_;
  std::array<float, most_gears> rpm_per_kmh_{};  // by gear, first to top
  sounds::EngineClip clip_;
  float rpm_ = 0.f;
  float load_ = 0.f;
  int gear_ = 0;
  float shift_left_ = 0.f;
  int shifts_ = 0;
};
