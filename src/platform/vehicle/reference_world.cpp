/*
 * Builds a bare Bullet world from a bench layout and steps it, so its work can be counted beside
 * the engine's own. The constructor adds the ground, then the boxes, then the cars; step sets each
 * car's engine force before advancing the world, and work reads the bodies and contacts the last
 * step left. Car bodies have their origin at the centre of mass, while layout and reported
 * positions refer to a point centre_of_mass_y lower.
 */
#include "platform/vehicle/reference_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>

#include "platform/physics/wheel_raycaster.h"

namespace engine {

namespace {

// As the engine's world: cars and loose boxes are dynamic (group 1, meeting everything), fixed
// boxes and the ground static (group 2, meeting dynamic bodies only).
constexpr int dynamic_group = 1, static_group = 2;

// VehicleController::equip() and the controller's defaults.
constexpr float car_mass = 1500.f;
constexpr float centre_of_mass_y = 0.35f;
const btVector3 body_half(0.95f, 0.6f, 2.25f);
// The body box starts 0.35 above the car's base and is 1.2 high, so its centre lies at 0.95.
constexpr float body_centre_y = 0.35f + 0.6f;
constexpr float track_half_width = 0.95f - 0.15f;
constexpr float axle = 4.5f * 0.3f;
constexpr float wheel_mount_y = 0.35f;
constexpr float suspension_rest = 0.3f;
constexpr float wheel_radius = 0.36f;
constexpr float full_force = 9000.f;  // the engine cars' force at the driven wheels from rest

}  // namespace

// Bullet keeps raw pointers, so the order of members matters: the world comes after the parts it
// is built from, and shapes come before the bodies that use them, as members are destroyed in
// reverse.
struct ReferenceWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<physics_detail::WheelRaycaster>> raycasters;
  std::vector<std::unique_ptr<btRaycastVehicle>> cars;
  // Not owned; in layout order, so a layout index finds its body.
  std::vector<const btRigidBody*> boxes;
  // Scratch room for work(), mutable so that const method can reuse it; two calls at once would
  // clash.
  mutable std::vector<std::pair<const void*, const void*>> pairs;

  // The bodies and cars are destroyed before the world, so they must leave it first or it would
  // hold dangling pointers.
  ~Impl() {
    for (auto& c : cars) world.removeAction(c.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }

  // Every body of the engine's world but the ground is a compound of its colliders (a fixed
  // one without the compound's tree).
  btCompoundShape* compound(btCollisionShape* child, const btVector3& at, bool moving) {
    auto* c = new btCompoundShape(moving, moving ? 4 : 1);
    c->addChildShape(btTransform(btQuaternion::getIdentity(), at), child);
    // Only the compound is taken over here; the child must already be owned by `shapes`, as Bullet
    // does not delete it.
    shapes.emplace_back(c);
    return c;
  }

  btRigidBody& add(btCollisionShape* shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    // Mass 0 marks a static body in Bullet, and its inertia stays zero.
    if (mass > 0.f) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_friction = 0.6f;
    info.m_angularDamping = 0.05f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody& b = *bodies.back();
    // Placed before joining the world, which works out the body's broadphase bounds on adding;
    // those of a sleeping static body are not refreshed by later steps.
    b.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    if (mass > 0.f) {
      world.addRigidBody(&b, dynamic_group, -1);
    } else {
      world.addRigidBody(&b, static_group, dynamic_group);
      b.forceActivationState(ISLAND_SLEEPING);
    }
    return b;
  }
};

ReferenceWorld::ReferenceWorld(const BenchLayout& layout) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.world.setGravity(btVector3(0, -9.81f, 0));
  // Bounds are refreshed for active bodies only, so sleeping ones cost nothing here.
  m.world.setForceUpdateAllAabbs(false);
  m.shapes.push_back(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.f));
  m.add(m.shapes.back().get(), 0.f, btVector3(0, 0, 0));
  for (const BenchLayout::Box& box : layout.boxes) {
    // Half extents, at least 5 mm: a box of zero thickness becomes 1 cm thick.
    const glm::vec3 h = glm::max(box.size * 0.5f, glm::vec3(0.005f));
    m.shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
    btCollisionShape* shape = m.compound(m.shapes.back().get(), btVector3(0, 0, 0), box.mass > 0.f);
    m.boxes.push_back(&m.add(shape, box.mass, btVector3(box.at.x, box.at.y, box.at.z)));
  }
  // One box shape serves every car.
  m.shapes.push_back(std::make_unique<btBoxShape>(body_half));
  btCollisionShape* body_box = m.shapes.back().get();
  for (const glm::vec3& at : layout.cars) {
    btCollisionShape* shape = m.compound(body_box, btVector3(0, body_centre_y - centre_of_mass_y, 0), true);
    btRigidBody& chassis = m.add(shape, car_mass, btVector3(at.x, at.y + centre_of_mass_y, at.z));
    // Replaces the angular damping that add() gave.
    chassis.setDamping(0.f, 0.1f);
    // Keeps a standing car from falling asleep, where engine force would no longer move it; it
    // also means every car counts as awake in work().
    chassis.forceActivationState(DISABLE_DEACTIVATION);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 28.f;
    tuning.m_suspensionCompression = 2.4f;
    tuning.m_suspensionDamping = 3.4f;
    tuning.m_maxSuspensionTravelCm = suspension_rest * 100.f;
    tuning.m_frictionSlip = 1.3f;
    // About 44145 N for each wheel, three times the car's weight.
    tuning.m_maxSuspensionForce = car_mass * 9.81f * 3.f;
    m.raycasters.push_back(std::make_unique<physics_detail::WheelRaycaster>(m.world, &chassis));
    m.cars.push_back(std::make_unique<btRaycastVehicle>(tuning, &chassis, m.raycasters.back().get()));
    btRaycastVehicle& v = *m.cars.back();
    v.setCoordinateSystem(0, 1, 2);
    // Comes to 0: the wheels are mounted level with the centre of mass.
    const float y = wheel_mount_y - centre_of_mass_y;
    const btVector3 mounts[4] = {{-track_half_width, y, axle},
                                 {track_half_width, y, axle},
                                 {-track_half_width, y, -axle},
                                 {track_half_width, y, -axle}};
    for (int w = 0; w < 4; ++w)
      v.addWheel(mounts[w], btVector3(0, -1, 0), btVector3(-1, 0, 0), suspension_rest, wheel_radius, tuning, w < 2)
          .m_rollInfluence = 0.08f;
    // As an action, the vehicle updates its suspension and wheels inside each world step.
    m.world.addAction(&v);
  }
}

ReferenceWorld::~ReferenceWorld() = default;

// Full throttle until 10 km/h below the target, then fading to none at it: 55 towards 60 gives
// 0.5. It does not go negative, so a car that is too fast only coasts.
float ReferenceWorld::cruise(float speed_kmh, float kmh) { return std::clamp((kmh - speed_kmh) / 10.f, 0.f, 1.f); }

std::size_t ReferenceWorld::cars() const { return impl_->cars.size(); }

void ReferenceWorld::step(float dt, float kmh) {
  for (auto& c : impl_->cars) {
    const float speed = c->getRigidBody()->getLinearVelocity().length() * 3.6f;
    // Half for each rear wheel: a cruise of 0.5 puts 2250 N on each.
    const float f = cruise(speed, kmh) * full_force * 0.5f;
    c->applyEngineForce(f, 2);
    c->applyEngineForce(f, 3);
  }
  // With 0 substeps Bullet takes a single step of exactly dt, rather than splitting it into fixed
  // ones.
  impl_->world.stepSimulation(dt, 0);
}

float ReferenceWorld::speed_kmh(std::size_t car) const {
  if (car >= impl_->cars.size()) return 0.f;
  return impl_->cars[car]->getRigidBody()->getLinearVelocity().length() * 3.6f;
}

glm::vec3 ReferenceWorld::car_position(std::size_t car) const {
  if (car >= impl_->cars.size()) return glm::vec3(0.f);
  const btVector3& p = impl_->cars[car]->getRigidBody()->getWorldTransform().getOrigin();
  // Back from the centre of mass to the car's base, undoing the constructor's offset.
  return {p.x(), p.y() - centre_of_mass_y, p.z()};
}

glm::vec3 ReferenceWorld::box_position(std::size_t box) const {
  if (box >= impl_->boxes.size()) return glm::vec3(0.f);
  const btVector3& p = impl_->boxes[box]->getWorldTransform().getOrigin();
  return {p.x(), p.y(), p.z()};
}

StepWork ReferenceWorld::work() const {
  const Impl& m = *impl_;
  StepWork w;
  // Includes the ground.
  w.bodies = m.bodies.size();
  for (const auto& b : m.bodies)
    if (!b->isStaticObject() && b->isActive()) ++w.awake;
  // Touching as the engine counts it: a pair with a contact point within 1 cm, once per pair.
  m.pairs.clear();
  for (int i = 0; i < m.dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < pm->getNumContacts(); ++j)
      if (pm->getContactPoint(j).getDistance() <= 0.01f) {
        // Ordered by address, so the same two bodies give the same pair whichever comes first in a
        // manifold.
        m.pairs.emplace_back(std::min<const void*>(pm->getBody0(), pm->getBody1()),
                             std::max<const void*>(pm->getBody0(), pm->getBody1()));
        break;
      }
  }
  // std::unique drops only neighbouring duplicates, so the pairs must be sorted first.
  std::sort(m.pairs.begin(), m.pairs.end());
  w.touching = std::size_t(std::unique(m.pairs.begin(), m.pairs.end()) - m.pairs.begin());
  return w;
}

}  // namespace engine
