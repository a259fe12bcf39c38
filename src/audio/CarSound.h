#pragma once
// A car heard from outside: its engine (a loop on load and one coasting, crossfaded by the
// load, pitched by the revs of CarSoundModel), tyre squeal following the slip, the scrub of
// locked wheels, rolling noise with the speed, and a knock or a crash for each hit as hard as
// the hit. Every source rides on the car, so the listener hears it from where the car is. The
// player's car also carries the sound manager's siren and horn. Like the guarded effects of the
// sound manager it starts nothing while the saved "Sound" is not 0.
#include <functional>

#include <glm/glm.hpp>

#include "audio/CarSoundModel.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace engine {
class Engine;
class Object;
class RigidBody;
class VehicleController;
}  // namespace engine

class CarSound : public engine::Behaviour {
 public:
  sounds::EngineBody body = sounds::EngineBody::van;
  bool player = false;            // always heard; another car only near the listener
  float audible_distance = 90.f;  // m
  engine::Ref<engine::AudioSource> engine_load;
  engine::Ref<engine::AudioSource> engine_coast;
  engine::Ref<engine::AudioSource> tyre_squeal;
  engine::Ref<engine::AudioSource> tyre_skid;
  engine::Ref<engine::AudioSource> road_roll;
  engine::Ref<engine::AudioSource> offroad_roll;
  // Whether a point is on the road (the scene knows its roads); empty: the road is everywhere.
  std::function<bool(glm::vec3)> on_road;
  engine::Ref<engine::AudioSource> impacts;

  // Gives `car` its sounds: this behaviour and one child object per source.
  static CarSound& equip(engine::Engine& e, engine::Object& car, sounds::EngineBody body, bool player);

  void on_start() override;
  void on_frame() override;
  void on_disable() override;
  void on_destroy() override;
  void on_collision(engine::Object& other) override;

  const CarSoundModel& model() const { return model_; }
  bool sounding() const { return sounding_; }
  float squeal() const { return squeal_; }
  float skid() const { return skid_; }
  float off_road() const { return off_road_; }  // 0 on the road .. 1 off it
  // How loud a hit closing at `speed` m/s sounds (0: not at all), and whether it is a crash.
  static float impact_level(float speed);
  static bool is_crash(float speed);
  float last_impact_level() const { return last_impact_; }

 private:
  void start_loops();
  void stop_loops();
  void carry_manager_sources(bool on);

  CarSoundModel model_;
  bool sounding_ = false;
  float squeal_ = 0.f, skid_ = 0.f, off_road_ = 0.f, off_road_target_ = 0.f;
  double last_surface_check_ = -1.0;
  engine::Ref<engine::VehicleController> vehicle_;
  engine::Ref<engine::RigidBody> body_;
  glm::vec3 last_position_{0.f};
  bool placed_ = false;
  glm::vec3 velocity_{0.f};  // over the last frame: what a hit meets
  double last_hit_ = -1.0;   // game seconds
  float last_impact_ = 0.f;
};
