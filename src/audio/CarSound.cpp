#include "audio/CarSound.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "audio/SoundManager.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/pref_store.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/SavedKeys.h"

namespace {

constexpr float knock_from = 2.f;          // m/s closing: slower touches are not heard
constexpr float crash_from = 7.f;          // m/s: from here a hit is a crash
constexpr float crash_full = 20.f;         // m/s: a crash at full volume
constexpr double hit_gap = 0.3;            // s: one hit sounds once, not at every contact step
constexpr float impact_gain = 2.5f;        // a hit is heard over a screaming engine
constexpr double surface_check_gap = 0.1;  // s
constexpr float player_near = 22.f;        // m
constexpr float traffic_throttle = 0.35f;  // a car with no driver of its own cruises

float ramp(float from, float to, float x) { return std::clamp((x - from) / (to - from), 0.f, 1.f); }

engine::Ref<engine::AudioSource> loop_source(engine::Engine& e, engine::Object& car, const std::string& what,
                                             const char* clip, bool loop, float near) {
  engine::Object& o = e.create(car.name + " " + what, &car);
  auto& s = o.add<engine::AudioSource>(clip, loop, 0.f);
  s.spatial = true;
  s.min_distance = near;
  return engine::Ref<engine::AudioSource>(s);
}

}  // namespace

CarSound& CarSound::equip(engine::Engine& e, engine::Object& car, sounds::EngineBody body, bool player) {
  namespace c = sounds::clips;
  const sounds::EngineClip clip = sounds::engine_clip(body);
  auto& cs = car.add<CarSound>();
  cs.body = body;
  cs.player = player;
  // The chase camera rides some 20 m behind the player's car: it hears its own car whole.
  const float near = player ? player_near : 6.f;
  cs.engine_load = loop_source(e, car, "Engine Load", clip.load, true, near);
  cs.engine_coast = loop_source(e, car, "Engine Coast", clip.coast, true, near);
  cs.tyre_squeal = loop_source(e, car, "Tyre Squeal", c::tyre_squeal, true, near);
  cs.tyre_skid = loop_source(e, car, "Tyre Skid", c::tyre_skid, true, near);
  cs.road_roll = loop_source(e, car, "Road Roll", c::road_roll, true, near);
  cs.offroad_roll = loop_source(e, car, "Offroad Roll", c::offroad_roll, true, near);
  cs.impacts = loop_source(e, car, "Impacts", c::impact_knock, false, near);
  return cs;
}

float CarSound::impact_level(float speed) {
  if (!std::isfinite(speed) || speed < knock_from) return 0.f;
  if (speed < crash_from) return 0.25f + 0.35f * ramp(knock_from, crash_from, speed);
  return 0.6f + 0.4f * ramp(crash_from, crash_full, speed);
}

bool CarSound::is_crash(float speed) { return std::isfinite(speed) && speed >= crash_from; }

void CarSound::on_start() {
  model_ = CarSoundModel(CarSoundModel::voice(body));
  vehicle_ = engine::Ref<engine::VehicleController>(object().get<engine::VehicleController>());
  body_ = engine::Ref<engine::RigidBody>(object().get<engine::RigidBody>());
}

void CarSound::on_frame() {
  // Another car far from the listener (or with no one listening) costs next to nothing.
  bool audible = player;
  engine::Engine& e = engine();
  engine::Listener l;
  const bool heard = engine::Audio::backend(e).listener(l);
  if (!player && !heard && !sounding_) {
    placed_ = false;
    return;
  }
  const float dt = e.delta_time();
  const glm::vec3 pos = transform().position();
  if (!player) {
    const float margin = sounding_ ? 1.2f : 1.f;  // a car at the edge does not flicker
    audible = heard && glm::length(l.position - pos) < audible_distance * margin;
    if (!audible && !sounding_) {
      placed_ = false;
      return;
    }
  }
  auto* vc = vehicle_.get();
  // The motion up to this frame is what a hit in the coming steps meets.
  if (placed_ && dt > 0.f) velocity_ = (pos - last_position_) / dt;
  float speed = 0.f;
  if (vc) speed = vc->speed_kmh();
  else speed = glm::length(velocity_) * 3.6f;  // a car on a path: its motion is its speed
  last_position_ = pos;
  placed_ = true;
  const bool running = vc ? vc->engine_running() : true;
  model_.step(speed, vc ? vc->controls().throttle : traffic_throttle, running, dt);

  const bool want = audible && (running || model_.rpm() > 0.f);
  if (want && !sounding_) start_loops();
  else if (!want && sounding_) stop_loops();
  if (player) carry_manager_sources(true);
  if (!sounding_) return;

  // The engine: louder with the revs; the load crossfades the rough loop over the soft one.
  const CarSoundModel::Voice& v = model_.params();
  const float revs = std::clamp((model_.rpm() - v.idle_rpm) / (v.redline_rpm - v.idle_rpm), 0.f, 1.f);
  const float level = model_.rpm() > 0.f ? 0.3f + 0.35f * revs : 0.f;
  const float load = model_.load();
  if (auto* s = engine_load.get()) {
    s->pitch = model_.pitch();
    s->volume = level * (0.2f + 0.8f * load);
  }
  if (auto* s = engine_coast.get()) {
    s->pitch = model_.pitch();
    s->volume = level * 0.75f * (1.f - load);
  }

  // The tyres: sideways slip or a spinning wheel squeals, a locked wheel scrubs, and all of
  // them roll louder and higher with the speed.
  float lateral = 0.f, spin = 0.f;
  bool locked = false;
  if (vc) {
    lateral = std::fabs(glm::dot(velocity_, transform().right()));
    for (int i = 0; i < 4; ++i) {
      spin = std::max(spin, std::fabs(vc->wheel_slip(i)));
      locked = locked || vc->wheel_locked(i);
    }
  }
  const float moving = ramp(5.f, 15.f, speed);
  squeal_ = std::max(ramp(1.5f, 6.f, lateral) * moving, ramp(1.5f, 8.f, spin));
  skid_ = locked ? std::max(0.3f, ramp(0.f, 60.f, speed)) : 0.f;
  if (auto* s = tyre_squeal.get()) {
    s->volume = 0.7f * squeal_;
    s->pitch = 0.9f + 0.2f * squeal_;
  }
  if (auto* s = tyre_skid.get()) s->volume = 0.7f * skid_;
  // Leaving the road the asphalt's rumble gives way to grass and gravel over a few metres; the
  // road is looked up a few times a second, which the fade hides.
  if (e.game_time() - last_surface_check_ >= surface_check_gap || e.game_time() < last_surface_check_) {
    last_surface_check_ = e.game_time();
    off_road_target_ = on_road && !on_road(pos) ? 1.f : 0.f;
  }
  const float off = off_road_target_;
  off_road_ += (off - off_road_) * std::min(1.f, dt * 4.f);
  const float rolling = 0.45f * ramp(0.f, 120.f, speed);
  if (auto* s = road_roll.get()) {
    s->volume = rolling * (1.f - off_road_);
    s->pitch = 0.6f + speed / 150.f;
  }
  if (auto* s = offroad_roll.get()) {
    s->volume = rolling * 1.4f * off_road_;
    s->pitch = 0.7f + speed / 200.f;
  }
}

void CarSound::on_collision(engine::Object& other) {
  engine::Engine& e = engine();
  if (last_hit_ >= 0.0 && e.game_time() - last_hit_ < hit_gap) return;
  // Two cars that both sound hit once: the player's car (or the first of two others) plays it.
  glm::vec3 theirs{0.f};
  if (auto* cs = other.get<CarSound>()) {
    if (cs->player && !player) return;
    if (cs->player == player && std::less<const CarSound*>()(cs, this)) return;
    if (cs->sounding_ || cs->player) theirs = cs->velocity_;
    else if (auto* rb = cs->body_.get()) theirs = rb->velocity();
  } else if (auto* rb = other.get<engine::RigidBody>()) {
    theirs = rb->velocity();
  }
  const float closing = glm::length(velocity_ - theirs);
  const float level = impact_level(closing);
  if (level <= 0.f) return;
  last_hit_ = e.game_time();
  last_impact_ = level;
  if (engine::prefs(engine()).get_int(keys::Sound) != 0) return;
  if (auto* s = impacts.get()) {
    s->volume = level * impact_gain;
    s->play_one_shot(is_crash(closing) ? sounds::clips::impact_crash : sounds::clips::impact_knock);
  }
}

void CarSound::on_disable() {
  stop_loops();
  if (player) carry_manager_sources(false);
}

void CarSound::on_destroy() {
  if (player) carry_manager_sources(false);
}

void CarSound::start_loops() {
  if (engine::prefs(engine()).get_int(keys::Sound) != 0) return;
  sounding_ = true;
  for (auto* r : {&engine_load, &engine_coast, &tyre_squeal, &tyre_skid, &road_roll, &offroad_roll})
    if (auto* s = r->get()) {
      s->volume = 0.f;
      s->play();
    }
}

void CarSound::stop_loops() {
  sounding_ = false;
  for (auto* r : {&engine_load, &engine_coast, &tyre_squeal, &tyre_skid, &road_roll, &offroad_roll})
    if (auto* s = r->get()) s->stop();
}

// The siren and the horn are the sound manager's, but they are on this car.
void CarSound::carry_manager_sources(bool on) {
  if (!SoundManager::Instance) return;
  SoundManager& sm = *SoundManager::Instance;
  for (auto* r : {&sm.aud_Police_siren, &sm.aud_horn})
    if (auto* s = r->get()) {
      s->spatial = on;
      s->min_distance = player_near;
      s->emitter = on ? engine::Ref<engine::Object>(object()) : engine::Ref<engine::Object>();
    }
}
