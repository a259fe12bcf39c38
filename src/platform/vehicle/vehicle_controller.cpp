#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/touch_input.h"
#include "platform/physics/bullet_bridge.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_settings.h"

namespace engine {

using physics_detail::bt;
using physics_detail::gl;

namespace {

constexpr float g = 9.81f;

Ref<VehicleController>& active_ref() {
  static Ref<VehicleController> r;
  return r;
}

float sign(float x) { return x > 0.f ? 1.f : (x < 0.f ? -1.f : 0.f); }

// Wheel rays see only bodies that push back: not trigger volumes, not the car itself.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld& w, const btCollisionObject* self) : world_(w), self_(self) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Cb : btCollisionWorld::ClosestRayResultCallback {
      Cb(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {}
      const btCollisionObject* self;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (co == self || !co->hasContactResponse()) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
      }
    };
    Cb cb(from, to, self_);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // precise on big boxes
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
    if (!body) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject* self_;
};

}  // namespace

struct VehicleController::Impl {
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btDynamicsWorld* world = nullptr;
  std::uint32_t generation = 0;
  const physics_detail::BodyRec* chassis = nullptr;

  void drop() {
    if (vehicle && world) world->removeAction(vehicle.get());
    vehicle.reset();
    raycaster.reset();
    world = nullptr;
    chassis = nullptr;
  }
};

VehicleController::VehicleController() : impl_(std::make_unique<Impl>()) {}

VehicleController::~VehicleController() {
  impl_->drop();
  if (pre_step_id_)
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->remove_pre_step(pre_step_id_);
}

VehicleController* VehicleController::active() { return active_ref().get(); }
void VehicleController::set_active(VehicleController* v) { active_ref() = v; }

Object* ActiveVehicle::get() {
  VehicleController* v = VehicleController::active();
  return v ? &v->object() : nullptr;
}
VehicleController* ActiveVehicle::controller() { return VehicleController::active(); }
void ActiveVehicle::set(VehicleController* v) { VehicleController::set_active(v); }
void ActiveVehicle::set(Object& car) {
  VehicleController* v = car.get<VehicleController>();
  if (!v) log_error("vehicle: " + car.name + " has no vehicle controller");
  VehicleController::set_active(v);
}
void ActiveVehicle::repair() {
  if (VehicleController* v = VehicleController::active()) v->repair();
}

VehicleController& VehicleController::equip(Object& car, float mass, glm::vec3 size) {
  auto& rb = car.add<RigidBody>(mass);
  rb.center_of_mass = {0.f, 0.35f, 0.f};
  rb.angular_damping = 0.1f;
  car.add<BoxCollider>(size, glm::vec3(0.f, 0.35f + size.y * 0.5f, 0.f));
  auto& v = car.add<VehicleController>();
  v.front_axle = size.z * 0.3f;
  v.rear_axle = -size.z * 0.3f;
  v.track_half_width = size.x * 0.5f - 0.15f;
  return v;
}

void VehicleController::set_input(float throttle, float brake, float steer, bool handbrake) {
  throttle_ = std::clamp(throttle, 0.f, 1.f);
  brake_ = std::clamp(brake, 0.f, 1.f);
  steer_ = std::clamp(steer, -1.f, 1.f);
  handbrake_ = handbrake;
}

void VehicleController::set_script_input(float throttle, float steer) {
  script_ = true;
  script_throttle_ = std::clamp(throttle, -1.f, 1.f);
  script_steer_ = std::clamp(steer, -1.f, 1.f);
}

void VehicleController::clear_script_input() {
  script_ = false;
  script_throttle_ = script_steer_ = 0.f;
}

void VehicleController::add_damage(float amount) { damage_ = std::clamp(damage_ + amount, 0.f, max_damage); }

bool VehicleController::wheel_grounded(int i) const { return i >= 0 && i < 4 && wheels_[i].grounded; }
bool VehicleController::wheel_locked(int i) const { return i >= 0 && i < 4 && wheels_[i].locked; }
bool VehicleController::wheel_spinning(int i) const { return i >= 0 && i < 4 && wheels_[i].spin > 0.f; }
float VehicleController::wheel_slip(int i) const { return i >= 0 && i < 4 ? wheels_[i].spin : 0.f; }

float VehicleController::forward_speed_kmh() const {
  const RigidBody* rb = object().get<RigidBody>();
  if (!rb) return 0.f;
  return glm::dot(rb->velocity(), transform().forward()) * 3.6f;
}

float VehicleController::speed_kmh() const { return std::abs(forward_speed_kmh()); }

void VehicleController::on_enable() {
  if (!object().get<RigidBody>()) log_error("vehicle: " + object().name + " has no rigid body");
  PhysicsWorld* w = PhysicsWorld::of(engine());
  if (!w) {
    log_error("vehicle: no physics world for " + object().name);
    return;
  }
  if (!pre_step_id_) pre_step_id_ = w->add_pre_step([this](float dt) { pre_step(dt); });
}

void VehicleController::on_disable() {
  impl_->drop();
  if (pre_step_id_)
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->remove_pre_step(pre_step_id_);
  pre_step_id_ = 0;
  for (auto& wh : wheels_) wh = Wheel{};
}

void VehicleController::on_collision(Object& other) {
  const RigidBody* rb = object().get<RigidBody>();
  if (!rb) return;
  const float closing = rb->last_impact_speed();
  if (closing > 3.f) add_damage((closing - 3.f) * damage_per_impact);
}

void VehicleController::pre_step(float dt) {
  RigidBody* rb = object().get<RigidBody>();
  auto* rec = rb ? PhysicsWorld_Access::rec(*rb).get() : nullptr;
  // A frozen (kinematic) or absent body is not driven.
  if (!rec || !rec->world || rec->kind != physics_detail::Kind::dynamic) {
    impl_->drop();
    for (auto& wh : wheels_) wh = Wheel{};
    return;
  }
  Impl& im = *impl_;
  btRigidBody& chassis = *rec->body;
  if (!im.vehicle || im.chassis != rec || im.generation != rec->generation) {
    im.drop();
    im.world = &rec->world->world;
    im.chassis = rec;
    im.generation = rec->generation;
    im.raycaster = std::make_unique<WheelRaycaster>(*im.world, &chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspension_stiffness;
    tuning.m_suspensionCompression = damping_compression;
    tuning.m_suspensionDamping = damping_relaxation;
    tuning.m_maxSuspensionTravelCm = suspension_rest * 100.f;
    tuning.m_frictionSlip = side_grip;
    tuning.m_maxSuspensionForce = rb->mass * g * 3.f;
    im.vehicle = std::make_unique<btRaycastVehicle>(tuning, &chassis, im.raycaster.get());
    im.vehicle->setCoordinateSystem(0, 1, 2);
    chassis.forceActivationState(DISABLE_DEACTIVATION);
    const glm::vec3 com = rec->com;
    const glm::vec3 mounts[4] = {{-track_half_width, wheel_mount_height, front_axle},
                                 {track_half_width, wheel_mount_height, front_axle},
                                 {-track_half_width, wheel_mount_height, rear_axle},
                                 {track_half_width, wheel_mount_height, rear_axle}};
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& w = im.vehicle->addWheel(bt(mounts[i] - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            suspension_rest, wheel_radius, tuning, i < 2);
      w.m_rollInfluence = roll_influence;
    }
    im.world->addAction(im.vehicle.get());
  }
  btRaycastVehicle& v = *im.vehicle;

  // What the driver asks for.
  float throttle = throttle_, brake = brake_, steer = steer_;
  bool handbrake = handbrake_;
  if (active() == this) {
    if (Input::key("W") || Input::key("UpArrow")) throttle = 1.f;
    if (Input::key("S") || Input::key("DownArrow")) brake = 1.f;
    if (Input::key("A") || Input::key("LeftArrow")) steer -= 1.f;
    if (Input::key("D") || Input::key("RightArrow")) steer += 1.f;
    if (Input::key("Space")) handbrake = true;
    if (VehicleSettings::instance().mobile_controller) {
      throttle = std::max(throttle, TouchInput::value("Gas"));
      brake = std::max(brake, TouchInput::value("Brake"));
      steer += TouchInput::value("Steer");
      handbrake = handbrake || TouchInput::value("Handbrake") > 0.5f;
    }
    if (script_) {
      if (script_throttle_ > 0.f) throttle = std::max(throttle, script_throttle_);
      else brake = std::max(brake, -script_throttle_);
      steer += script_steer_;
    }
  }
  throttle = std::clamp(throttle, 0.f, 1.f);
  brake = std::clamp(brake, 0.f, 1.f);
  steer = std::clamp(steer, -1.f, 1.f);

  const btTransform& tr = chassis.getWorldTransform();
  const glm::vec3 fwd = gl(tr.getBasis().getColumn(2));
  const glm::vec3 up = gl(tr.getBasis().getColumn(1));
  const glm::vec3 vel = gl(chassis.getLinearVelocity());
  const float vf = glm::dot(vel, fwd);
  const float speed = std::abs(vf);
  const float kmh = speed * 3.6f;

  // Pedals: the brake pedal reverses once the car has stopped; the throttle brakes a reversing car.
  float drive_cmd = 0.f, brake_cmd = 0.f;
  if (brake > 0.f) {
    if (vf > 0.5f) brake_cmd = brake;
    else drive_cmd = -brake;
  } else if (throttle > 0.f) {
    if (vf < -0.5f) brake_cmd = throttle;
    else drive_cmd = throttle;
  }

  const float performance = 1.f - damage_;
  float drive_force = 0.f;
  if (engine_running_ && drive_cmd != 0.f) {
    const float limit = drive_cmd > 0.f ? max_speed_kmh * (1.f - 0.5f * damage_) : reverse_speed_kmh;
    const float taper = std::clamp((limit - kmh) / 3.f, 0.f, 1.f);  // eases off at the limit
    drive_force = drive_cmd * std::min(engine_force, engine_power / std::max(speed, 1.f)) * performance * taper;
  }

  // ESP: yaw running ahead of what the steering asks for is braked by a counter torque,
  // and the engine backs off while it acts.
  const float wheelbase = std::max(0.5f, front_axle - rear_axle);
  const float yaw_rate = glm::dot(gl(chassis.getAngularVelocity()), up);
  const float steer_rad = glm::radians(steer_angle_);
  float wanted = vf * std::tan(steer_rad) / wheelbase;
  const float yaw_cap = 0.85f * grip * g / std::max(speed, 1.f);
  wanted = std::clamp(wanted, -yaw_cap, yaw_cap);
  int grounded_count = 0;
  for (int i = 0; i < 4; ++i) grounded_count += v.getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  if (esp_enabled && speed > 3.f && grounded_count >= 2) {
    const float err = yaw_rate - wanted;
    if (std::abs(err) > 0.05f) {
      const btVector3 inv = chassis.getInvInertiaDiagLocal();
      const float iyy = inv.y() > 0.f ? 1.f / inv.y() : 0.f;
      chassis.applyTorque(bt(up) * (-esp_gain * err * iyy));
      if (std::abs(err) > 0.3f) drive_force *= 0.5f;
    }
  }

  const bool driven[4] = {drive != Drive::rear, drive != Drive::rear, drive != Drive::front, drive != Drive::front};
  const int n_driven = drive == Drive::all ? 4 : 2;
  for (int i = 0; i < 4; ++i) {
    btWheelInfo& w = v.getWheelInfo(i);
    Wheel& wh = wheels_[i];
    const bool front = i < 2;
    wh.grounded = w.m_raycastInfo.m_isInContact;
    const float load = wh.grounded ? std::max(0.f, w.m_wheelsSuspensionForce) : 0.f;
    const float peak = grip * load;
    const float slide = slide_grip * peak;

    float f_brake = brake_cmd * brake_force * (front ? 0.3f : 0.2f);
    if (abs_enabled) f_brake = std::min(f_brake, 0.9f * peak);  // just under the lock point
    if (!front && handbrake) f_brake += handbrake_force * 0.5f;

    if (!wh.grounded) wh.locked = false;
    else if (!wh.locked && speed > 1.f && f_brake > peak) wh.locked = true;
    else if (wh.locked && (f_brake < slide || speed < 0.3f)) wh.locked = false;

    float f_drive = driven[i] ? drive_force / float(n_driven) : 0.f;
    if (driven[i] && wh.grounded && !wh.locked) {
      float asked = std::abs(f_drive);
      if (tcs_enabled) asked = wh.spin > 0.f ? std::min(asked, 0.5f * slide) : std::min(asked, 0.95f * peak);
      if (wh.spin == 0.f && asked > peak) wh.spin = 0.01f;
      if (wh.spin > 0.f) {
        wh.spin += (asked - slide) * wheel_radius * wheel_radius / wheel_inertia * dt;
        wh.spin = std::clamp(wh.spin, 0.f, 40.f);
      }
      f_drive = sign(f_drive) * asked;
    } else {
      wh.spin = 0.f;
    }

    float force = 0.f;
    float hold = 0.f;  // Bullet's rolling brake (an impulse), for near standstill
    if (!wh.grounded) {
      force = 0.f;
    } else if (wh.locked) {
      force = -sign(vf) * slide;
    } else if (wh.spin > 0.f) {
      force = sign(f_drive) * slide;
    } else if (f_brake > 0.f && speed < 1.f && f_drive == 0.f) {
      hold = f_brake * dt;
    } else {
      force = std::clamp(f_drive - sign(vf) * f_brake, -peak, peak);
    }
    if (force == 0.f && hold == 0.f && throttle == 0.f && brake == 0.f && speed < 0.5f)
      hold = 0.02f * rb->mass * g * dt;  // parked: stay put
    w.m_engineForce = force;
    w.m_brake = hold;
    // A sliding or spinning tyre holds the road sideways much less.
    w.m_frictionSlip = side_grip * ((wh.locked || wh.spin > 0.f) ? 0.45f : 1.f);
  }

  // Steering eases toward the request, and narrows with speed.
  const float target = steer;
  const float step = steer_speed * dt;
  steer_state_ += std::clamp(target - steer_state_, -step, step);
  const float narrowing = 1.f - (1.f - high_speed_steer) * std::clamp(kmh / std::max(1.f, max_speed_kmh), 0.f, 1.f);
  steer_angle_ = steer_state_ * max_steer_angle * narrowing;
  v.setSteeringValue(glm::radians(steer_angle_), 0);
  v.setSteeringValue(glm::radians(steer_angle_), 1);

  // Air drag and rolling resistance.
  glm::vec3 resist = -vel * glm::length(vel) * drag;
  if (grounded_count > 0 && speed > 0.1f) resist -= fwd * sign(vf) * rolling_resistance * rb->mass * g;
  chassis.applyCentralForce(bt(resist));
}

void VehicleController::on_late_frame() {
  Impl& im = *impl_;
  if (!im.vehicle || !im.chassis) return;
  // Bullet's own wheel transform, worked out in the car's frame: chassis point plus suspension,
  // steering about the car's up, then spin about the axle (at rest the wheel is square with the
  // car). Set locally on a wheel that hangs from the car, it needs no world pose at all.
  const glm::vec3 com = im.chassis->com;
  const Object& car = object();
  for (int i = 0; i < 4; ++i) {
    Object* o = wheel_visuals[i].get();
    if (!o) continue;
    const btWheelInfo& w = im.vehicle->getWheelInfo(i);
    const glm::vec3 at = gl(w.m_chassisConnectionPointCS) + com + gl(w.m_wheelDirectionCS) * w.m_raycastInfo.m_suspensionLength;
    const glm::quat turn = glm::angleAxis(w.m_steering, -gl(w.m_wheelDirectionCS)) *
                           glm::angleAxis(-w.m_rotation, gl(w.m_wheelAxleCS));
    if (o->parent() == &car) {
      o->transform.set_local_position(at);
      o->transform.set_local_rotation(turn);
    } else {
      const Transform& ct = car.transform;
      o->transform.set_position(ct.transform_point(at));
      o->transform.set_rotation(ct.rotation() * turn);
    }
  }
}

}  // namespace engine
