/*
 * Turns a car's motion and damage into tyre smoke, dust, sparks, engine smoke, skid marks and
 * darkened paint. equip adds the emitters with their own rate at zero, so particles are born only
 * when on_late_frame or on_collision asks for them. Both read the RigidBody on the same object,
 * and the frame work also needs its VehicleController. One slide strength per wheel drives both
 * the marks and the tyre smoke, while the share of damage drives the engine smoke and the paint.
 */
#include "platform/effects/vehicle_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/blob_shadow.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/effects/particle_looks.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine {
namespace {

// Whole particles owed at `rate` a second over `dt`; the fraction waits for the next frame.
int due(float& owed, float rate, float dt) {
  // At 45 a second and 60 frames a second each frame adds 0.75: the first gives no particle, the
  // second gives one and keeps 0.5, the third gives one and keeps 0.25. A negative rate or dt adds
  // nothing.
  owed += std::max(rate, 0.f) * std::max(dt, 0.f);
  const int n = int(owed);
  owed -= float(n);
  return n;
}

}  // namespace

// The car needs its VehicleController before this call to be given a shadow, since the size comes
// from its axles and wheels. A BlobShadow already there is left as it is.
VehicleEffects& VehicleEffects::equip(Object& car) {
  auto& fx = car.add<VehicleEffects>();
  auto make = [&](void (*look)(ParticleEmitter&)) {
    auto& em = car.add<ParticleEmitter>();
    look(em);
    em.rate = 0.f;  // the car says when
    return Ref<ParticleEmitter>(em);
  };
  fx.tyre_smoke = make(particle_looks::tyre_smoke);
  fx.dust = make(particle_looks::dust);
  fx.sparks = make(particle_looks::sparks);
  fx.engine_smoke = make(particle_looks::engine_smoke);
  fx.skids = Ref<SkidMarks>(car.add<SkidMarks>());
  // Its shadow on the low quality: the wheelbase and track, a little beyond the wheels.
  if (const VehicleController* vc = car.get<VehicleController>(); vc && !car.get<BlobShadow>()) {
    auto& shadow = car.add<BlobShadow>();
    shadow.size = {2.f * vc->track_half_width + 0.9f, vc->front_axle - vc->rear_axle + 2.f * vc->wheel_radius + 1.1f};
    shadow.offset = {0.f, vc->wheel_rest_height() - vc->wheel_radius, 0.5f * (vc->front_axle + vc->rear_axle)};
  }
  return fx;
}

// Looked up on first use and then kept; while there is none, each call looks again.
const VehicleController* VehicleEffects::controller() const {
  if (!vehicle_) vehicle_ = Ref<VehicleController>(object().get<VehicleController>());
  return vehicle_.get();
}

const RigidBody* VehicleEffects::body_of() const {
  if (!rigid_) rigid_ = Ref<RigidBody>(object().get<RigidBody>());
  return rigid_.get();
}

// A car without a controller, or with a damage limit of zero or less, counts as undamaged, which
// also avoids dividing by zero.
float VehicleEffects::damage_share() const {
  const VehicleController* vc = controller();
  if (!vc || vc->max_damage <= 0.f) return 0.f;
  return std::clamp(vc->damage() / vc->max_damage, 0.f, 1.f);
}

float VehicleEffects::wheel_slide(int i) const {
  const VehicleController* vc = controller();
  const RigidBody* rb = body_of();
  if (!vc || !rb || i < 0 || i > 3) return 0.f;
  const glm::vec3 v = rb->velocity();
  const glm::vec3 right = transform().rotation() * glm::vec3(1.f, 0.f, 0.f);
  return slide_of(*vc, i, v, std::abs(glm::dot(v, right)));
}

// The strongest cause wins; they do not add up. Sideways speed counts from slide_from and is full
// 5 above it, wheel slip from spin_from and is full 6 above it. A sideways speed 2.5 over the
// threshold gives 0.5, and a locked wheel on a car faster than 3 lifts that to 0.7.
float VehicleEffects::slide_of(const VehicleController& vc, int i, glm::vec3 v, float sideways) const {
  float s = std::clamp((sideways - slide_from) / 5.f, 0.f, 1.f);
  s = std::max(s, std::clamp((vc.wheel_slip(i) - spin_from) / 6.f, 0.f, 1.f));
  if (vc.wheel_locked(i) && glm::length(v) > 3.f) s = std::max(s, 0.7f);
  // Airborne wheels leave nothing on the road.
  if (std::abs(v.y) > 4.f) s = 0.f;
  return s;
}

// Wheels 0 and 1 are the front pair, 2 and 3 the rear, with even numbers on the left; i must be in
// 0..3. The wheel's own object gives the point when there is one, otherwise it is estimated from
// the axle positions and the height at rest.
glm::vec3 VehicleEffects::contact_point(int i) const {
  const VehicleController* vc = controller();
  const Transform& t = transform();
  if (Object* w = vc ? vc->wheel_visuals[std::size_t(i)].get() : nullptr)
    return w->transform.position() - glm::vec3(0.f, vc->wheel_radius, 0.f);
  const float x = (i % 2 == 0 ? -1.f : 1.f) * (vc ? vc->track_half_width : 0.8f);
  const float z = i < 2 ? (vc ? vc->front_axle : 1.3f) : (vc ? vc->rear_axle : -1.3f);
  const float y = vc ? vc->wheel_rest_height() - vc->wheel_radius : -0.6f;
  return t.position() + t.rotation() * glm::vec3(x, y, z);
}

void VehicleEffects::on_late_frame() {
  const float dt = engine().delta_time();
  const VehicleController* vc = controller();
  const RigidBody* rb = body_of();
  if (!vc || !rb) return;
  const glm::vec3 v = rb->velocity();
  const float speed = glm::length(v);
  float smoke = 0.f;
  bool dusty = false;
  // A parked car (most of the police cars of a level) raises nothing: once its wheels have
  // reported still for a few frames, their strips are closed and nothing needs looking at.
  const DriverInput::Controls& in = vc->controls();
  const bool resting = speed < 0.2f && in.throttle < 0.05f && in.brake < 0.05f && !in.handbrake;
  resting_frames_ = resting ? resting_frames_ + 1 : 0;
  if (resting_frames_ <= 3) {
    const double now = engine().game_time();
    // The road is asked about at most ten times a second of game time, and off_road_ holds the
    // answers in between. A time earlier than the last check also triggers one, or a clock that
    // went back would stop the checks until it caught up.
    const bool look = on_road && (road_checked_ < 0.0 || now - road_checked_ >= 0.1 || now < road_checked_);
    if (look) road_checked_ = now;
    const float sideways = std::abs(glm::dot(v, transform().rotation() * glm::vec3(1.f, 0.f, 0.f)));
    for (int i = 0; i < 4; ++i) {
      const float s = slide_of(*vc, i, v, sideways);
      const glm::vec3 p = contact_point(i);
      if (look) off_road_[i] = !on_road(p);
      const bool off = on_road && off_road_[i];
      // Off the road the strength is passed as 0, which breaks the strip; the point is raised by
      // 0.03 to lie just above the ground.
      if (SkidMarks* sk = skids.get()) sk->track(i, p + glm::vec3(0.f, 0.03f, 0.f), 0.26f, off ? 0.f : s);
      smoke = std::max(smoke, s);
      if (off && speed > 4.f) dusty = true;
    }
  }
  // Outside the resting test, so that marks go on fading behind a parked car.
  if (SkidMarks* sk = skids.get()) sk->age(dt);
  const int smoke_n = tyre_smoke ? due(owed_smoke_, 45.f * smoke, dt) : 0;
  // Dust grows with speed up to 25: a speed of 10 gives 12 a second, and 25 or more gives 30.
  const int dust_n = dust ? due(owed_dust_, dusty ? std::min(speed, 25.f) * 1.2f : 0.f, dt) : 0;
  if (smoke_n > 0 || dust_n > 0) {
    const glm::vec3 rear_left = contact_point(2), rear_right = contact_point(3);
    if (ParticleEmitter* em = tyre_smoke.get())
      for (int k = 0; k < smoke_n; ++k) em->emit_at(k % 2 ? rear_left : rear_right, v * 0.2f, 1);
    if (ParticleEmitter* em = dust.get())
      for (int k = 0; k < dust_n; ++k) em->emit_at(k % 2 ? rear_left : rear_right, v * 0.15f, 1);
  }
  const float d = damage_share();
  if (ParticleEmitter* em = engine_smoke.get()) {
    // Starts at 5 a second when damage reaches smoke_from and rises to 30 at full damage, 17.5
    // halfway between. The lower bound on the divisor covers a smoke_from of 1.
    const float rate = d >= smoke_from ? 5.f + 25.f * (d - smoke_from) / std::max(1.f - smoke_from, 1e-3f) : 0.f;
    const glm::vec3 bonnet = transform().position() +
                             transform().rotation() * glm::vec3(0.f, 0.7f, vc->front_axle + 0.3f);
    em->emit_at(bonnet, v * 0.5f, due(owed_engine_, rate, dt));
  }
  darken();
}

void VehicleEffects::on_collision(Object& other) {
  const RigidBody* rb = body_of();
  ParticleEmitter* em = sparks.get();
  if (!rb || !em) return;
  const float impact = rb->last_impact_speed();
  if (impact < sparks_from) return;
  // Between the two, a little over bumper height: where the metal meets.
  const glm::vec3 here = transform().position();
  glm::vec3 toward = other.transform.position() - here;
  toward.y = 0.f;
  const float len = glm::length(toward);
  // Half the way to the other object's centre, but at most 2.3, so a large object with a distant
  // centre does not pull the sparks away from the car. With the centres on top of each other there
  // is no direction, and the car's own position is used.
  const glm::vec3 at = here + (len > 1e-3f ? toward / len * std::min(len * 0.5f, 2.3f) : glm::vec3(0.f)) +
                       glm::vec3(0.f, 0.4f, 0.f);
  // Six particles per unit of impact speed, held to 12..80: an impact of 5 gives 30, and one of 20
  // gives 80.
  em->emit_at(at, rb->velocity() * 0.3f, std::clamp(int(impact * 6.f), 12, 80));
}

void VehicleEffects::darken() {
  const float d = damage_share();
  // A part repainted by someone else (a repaint at the arrest) is taken as its new paint.
  bool changed = paint_.size() != body.size();
  for (std::size_t i = 0; !changed && i < body.size(); ++i)
    if (const MeshRenderer* m = body[i].get(); m && !m->materials.empty() && m->materials.front().color != shown_[i])
      changed = true;
  if (changed) {
    paint_.clear();
    for (auto& r : body) paint_.push_back(r.get() ? r.get()->material().color : glm::vec4(1.f));
    shown_ = paint_;
    painted_share_ = 0.f;
  }
  // Damage that has changed by less than a hundredth is left for later, so the materials are not
  // rewritten every frame.
  if (std::abs(d - painted_share_) < 0.01f) return;
  painted_share_ = d;
  const float k = 1.f - darken_at_worst * d;
  for (std::size_t i = 0; i < body.size(); ++i)
    if (MeshRenderer* m = body[i].get()) {
      // Scaled from the kept paint and not from the colour now shown, or each further bit of
      // damage would darken an already darkened colour. Alpha stays as it was.
      m->material().color = glm::vec4(glm::vec3(paint_[i]) * k, paint_[i].a);
      // Remembers what was written, so the comparison at the next call does not take this
      // darkening for a repaint.
      shown_[i] = m->material().color;
    }
}

}  // namespace engine
