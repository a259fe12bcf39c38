#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/wheel_raycaster.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/gravity.h"

namespace engine {

using physics_detail::bt;
using physics_detail::gl;

namespace {

// The player's vehicle of one engine.
struct ActivePlayerVehicle {
  Ref<VehicleController> car;
};

// Returns a reference to the engine's own slot, so set_active() can assign through it.
Ref<VehicleController>& active_ref(const Engine& e) { return e.services().get<ActivePlayerVehicle>().car; }

float sign(float x) { return x > 0.f ? 1.f : (x < 0.f ? -1.f : 0.f); }

using physics_detail::WheelRaycaster;

}  // namespace

struct VehicleController::Impl {
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btDynamicsWorld* world = nullptr;
  std::uint32_t generation = 0;
  const physics_detail::BodyRec* chassis = nullptr;

  // The world must forget the vehicle before it is freed, and the vehicle goes before the
  // raycaster it points to. Calling this again with nothing attached does no harm.
  void drop() {
    if (vehicle && world) world->removeAction(vehicle.get());
    vehicle.reset();
    raycaster.reset();
    world = nullptr;
    chassis = nullptr;
  }

  // Bullet's vehicle on the body `rec`, built anew when the body is new or was rebuilt.
  btRaycastVehicle& attach(const VehicleController& car, const physics_detail::BodyRec& rec, float mass) {
    if (vehicle && chassis == &rec && generation == rec.generation) return *vehicle;
    drop();
    btRigidBody& body = *rec.body;
    world = &rec.world->world;
    chassis = &rec;
    generation = rec.generation;
    raycaster = std::make_unique<WheelRaycaster>(*world, &body);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = car.suspension_stiffness;
    tuning.m_suspensionCompression = car.damping_compression;
    tuning.m_suspensionDamping = car.damping_relaxation;
    tuning.m_maxSuspensionTravelCm = car.suspension_rest * 100.f;
    tuning.m_frictionSlip = car.tyres.params.side_grip;
    tuning.m_maxSuspensionForce = mass * gravity * 3.f;  // the springs carry up to three times the car
    vehicle = std::make_unique<btRaycastVehicle>(tuning, &body, raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    body.forceActivationState(DISABLE_DEACTIVATION);
    const glm::vec3 com = rec.com;
    const float x = car.track_half_width, y = car.wheel_mount_height;
    const glm::vec3 mounts[4] = {{-x, y, car.front_axle},
                                 {x, y, car.front_axle},
                                 {-x, y, car.rear_axle},
                                 {x, y, car.rear_axle}};
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& w = vehicle->addWheel(bt(mounts[i] - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                         car.suspension_rest, car.wheel_radius, tuning, i < 2);
      w.m_rollInfluence = car.roll_influence;
    }
    world->addAction(vehicle.get());
    return *vehicle;
  }
};

// What the wheels share in a step.
struct VehicleController::Step {
  DriverInput::Controls controls;
  Powertrain::Demand demand;
  float drive_force = 0.f;
  float forward_speed = 0.f, speed = 0.f;
  float mass = 0.f;
  float dt = 0.f;
  bool parked = false;  // the engine is off: nobody drives it
};

VehicleController::VehicleController() : impl_(std::make_unique<Impl>()) {}

VehicleController::~VehicleController() {
  impl_->drop();
  if (pre_step_id_)
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->remove_pre_step(pre_step_id_);
}

VehicleController* VehicleController::active() { return active_ref(Engine::current()).get(); }
// A car is the player's in its own engine.
void VehicleController::set_active(VehicleController* v) { active_ref(v ? v->engine() : Engine::current()) = v; }

VehicleController& VehicleController::equip(Object& car, float mass, glm::vec3 size) {
  // The body goes on before the controller, which looks for one in on_enable().
  auto& rb = car.add<RigidBody>(mass);
  rb.center_of_mass = {0.f, 0.35f, 0.f};
  rb.angular_damping = 0.1f;
  car.add<BoxCollider>(size, glm::vec3(0.f, 0.35f + size.y * 0.5f, 0.f));
  auto& v = car.add<VehicleController>();
  // A car 4.5 long and 1.9 wide gets its axles at 1.35 and -1.35 and its wheels 0.8 from the
  // middle.
  v.front_axle = size.z * 0.3f;
  v.rear_axle = -size.z * 0.3f;
  v.track_half_width = size.x * 0.5f - 0.15f;
  return v;
}

float VehicleController::wheel_rest_height() const {
  // Each spring carries a quarter of the weight, and Bullet scales stiffness by the car's mass, so
  // the mass cancels out. A stiffness of 28 gives 9.81 / 112, about 0.088 m; the sag cannot exceed
  // the spring's rest length.
  const float sag = std::min(suspension_rest, gravity / (4.f * std::max(suspension_stiffness, 1.f)));
  return wheel_mount_height - suspension_rest + sag;
}

void VehicleController::set_input(float throttle, float brake, float steer, bool handbrake) {
  input_.set(throttle, brake, steer, handbrake);
}
void VehicleController::set_script_input(float throttle, float steer) { input_.set_script(throttle, steer); }
void VehicleController::clear_script_input() { input_.clear_script(); }

void VehicleController::add_damage(float amount) { damage_ = std::clamp(damage_ + amount, 0.f, max_damage); }

bool VehicleController::wheel_locked(int i) const { return i >= 0 && i < 4 && wheels_[i].locked; }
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
  // The callback holds `this`, so it has to be removed before the controller goes. The stored id
  // guards against registering twice and is zeroed in on_disable() so that enabling again works.
  if (!pre_step_id_) pre_step_id_ = w->add_pre_step([this](float dt) { pre_step(dt); });
}

void VehicleController::on_disable() {
  impl_->drop();
  braking_ = 0.f;
  if (pre_step_id_)
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->remove_pre_step(pre_step_id_);
  pre_step_id_ = 0;
  for (auto& wh : wheels_) wh = TyreModel::Wheel{};
}

void VehicleController::on_collision(Object& other) {
  const RigidBody* rb = object().get<RigidBody>();
  if (!rb) return;
  // A car held against something (pushing a wall, pushed by another) keeps meeting it anew as
  // the contact flickers: only the first meeting is an impact.
  const double now = engine().game_time();
  const bool leaning = last_contact_.get() == &other && now - last_contact_at_ < double(lean_time);
  last_contact_ = Ref<Object>(other);
  last_contact_at_ = now;
  if (leaning) return;
  const float closing = rb->last_impact_speed();
  if (closing > impact_speed) add_damage((closing - impact_speed) * damage_per_impact);
}

void VehicleController::pre_step(float dt) {
  RigidBody* rb = object().get<RigidBody>();
  auto* rec = rb ? PhysicsWorld_Access::rec(*rb).get() : nullptr;
  // A frozen (kinematic) or absent body is not driven.
  if (!rec || !rec->world || rec->kind != physics_detail::Kind::dynamic) {
    impl_->drop();
    for (auto& wh : wheels_) wh = TyreModel::Wheel{};
    braking_ = 0.f;
    return;
  }
  btRaycastVehicle& v = impl_->attach(*this, *rec, rb->mass);
  btRigidBody& chassis = *rec->body;

  Step s;
  s.controls = input_.read(active_ref(engine()).get() == this);
  controls_ = s.controls;
  const btTransform& tr = chassis.getWorldTransform();
  const glm::vec3 fwd = gl(tr.getBasis().getColumn(2));
  const glm::vec3 up = gl(tr.getBasis().getColumn(1));
  const glm::vec3 vel = gl(chassis.getLinearVelocity());
  s.forward_speed = glm::dot(vel, fwd);
  s.speed = std::abs(s.forward_speed);
  s.mass = rb->mass;
  s.dt = dt;

  s.demand = powertrain.demand(s.controls.throttle, s.controls.brake, s.forward_speed);
  braking_ = s.controls.handbrake ? 1.f : std::clamp(s.demand.brake, 0.f, 1.f);
  s.parked = !engine_running_;
  // A wrecked engine gives nothing until the car is repaired.
  if (engine_running_ && !wrecked()) {
    s.drive_force = powertrain.drive_force(s.demand.drive, s.speed, max_speed_kmh, damage_);
    if (s.drive_force < 0.f)
      s.drive_force = std::max(s.drive_force, -powertrain.reverse_pull(s.mass) * (1.f - damage_));
  }

  // Stability control works on the steering angle the wheels had through the last step.
  int wheels_down = 0;
  for (int i = 0; i < 4; ++i) wheels_down += v.getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  if (esp_enabled) {
    const float yaw_rate = glm::dot(gl(chassis.getAngularVelocity()), up);
    const float wheelbase = std::max(0.5f, front_axle - rear_axle);  // never zero, whatever the axles
    const float target = stability.target_yaw_rate(s.forward_speed, s.speed, steering.angle(), wheelbase,
                                                   tyres.params.grip);
    const btVector3 inv = chassis.getInvInertiaDiagLocal();
    const float yaw_inertia = inv.y() > 0.f ? 1.f / inv.y() : 0.f;
    const StabilityControl::Action esp = stability.act(yaw_rate, target, s.speed, wheels_down, yaw_inertia);
    if (esp.acts) chassis.applyTorque(bt(up) * esp.torque);
    if (esp.cut_drive) s.drive_force *= stability.params.drive_cut;
  }

  for (int i = 0; i < 4; ++i) drive_wheel(i, s);

  const float angle = steering.update(s.controls.steer, dt, s.speed, max_speed_kmh);
  v.setSteeringValue(glm::radians(angle), 0);
  v.setSteeringValue(glm::radians(angle), 1);

  glm::vec3 resist = aero.drag(vel);
  resist -= tyres.rolling_resistance(fwd, s.forward_speed, s.speed, wheels_down, s.mass);
  chassis.applyCentralForce(bt(resist));
}

// One wheel: its grip on its load, the brakes, lock or spin, traction control, then what
// it puts on the road.
void VehicleController::drive_wheel(int i, const Step& s) {
  btWheelInfo& w = impl_->vehicle->getWheelInfo(i);
  TyreModel::Wheel& wh = wheels_[std::size_t(i)];
  wh.grounded = w.m_raycastInfo.m_isInContact;
  const TyreModel::Grip grip = tyres.grip(wh.grounded ? std::max(0.f, w.m_wheelsSuspensionForce) : 0.f);
  if (s.parked) {
    // In gear with the parking brake on: each wheel holds as hard as its tyre grips, so a knock
    // slides the car a little and no push rolls it away.
    wh.locked = false;
    wh.spin = 0.f;
    w.m_engineForce = 0.f;
    w.m_brake = grip.peak * s.dt;
    w.m_frictionSlip = tyres.side_grip(wh);
    return;
  }

  const float brake = brakes.wheel_force(i, s.demand.brake, grip.peak, abs_enabled, s.controls.handbrake);
  tyres.update_lock(wh, brake, grip, s.speed);

  float drive = powertrain.wheel_force(i, s.drive_force);
  if (powertrain.driven(i) && wh.grounded && !wh.locked) {
    float asked = std::abs(drive);
    if (tcs_enabled) asked = traction.limit(asked, wh.spin > 0.f, grip);
    tyres.update_spin(wh, asked, grip, wheel_radius, s.dt);
    drive = sign(drive) * asked;
  } else {
    wh.spin = 0.f;
  }

  TyreModel::Contact c = tyres.contact(wh, grip, drive, brake, s.forward_speed, s.speed, s.dt);
  if (c.force == 0.f && c.hold == 0.f && s.controls.throttle == 0.f && s.controls.brake == 0.f)
    c.hold = brakes.parked_hold(s.speed, s.mass, s.dt);
  w.m_engineForce = c.force;
  w.m_brake = c.hold;
  w.m_frictionSlip = tyres.side_grip(wh);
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
    const glm::vec3 at = gl(w.m_chassisConnectionPointCS) + com +
                         gl(w.m_wheelDirectionCS) * w.m_raycastInfo.m_suspensionLength;
    const glm::quat spin = glm::angleAxis(-w.m_rotation, gl(w.m_wheelAxleCS));
    // A wheel not steered (the rear ones, the front ones driving straight) turns by its spin alone.
    const glm::quat turn = w.m_steering == 0.f ? spin : glm::angleAxis(w.m_steering, -gl(w.m_wheelDirectionCS)) * spin;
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
