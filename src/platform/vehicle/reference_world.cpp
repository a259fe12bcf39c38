#include "platform/vehicle/reference_world.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

struct ReferenceWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btDefaultVehicleRaycaster raycaster{&world};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btRaycastVehicle>> cars;

  ~Impl() {
    for (auto& c : cars) world.removeAction(c.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }

  btRigidBody& add_static(btCollisionShape* shape, const btVector3& at) {
    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, shape);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody& b = *bodies.back();
    b.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addRigidBody(&b, 2, 1);
    b.forceActivationState(ISLAND_SLEEPING);
    return b;
  }
};

ReferenceWorld::ReferenceWorld(int n_cars, int n_boxes) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.world.setGravity(btVector3(0, -9.81f, 0));
  m.world.setForceUpdateAllAabbs(false);
  m.shapes.push_back(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.f));
  m.add_static(m.shapes.back().get(), btVector3(0, 0, 0));
  for (int i = 0; i < n_boxes; ++i) {
    m.shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1)));
    btCompoundShape* c = new btCompoundShape(false, 1);
    c->addChildShape(btTransform::getIdentity(), m.shapes.back().get());
    m.shapes.emplace_back(c);
    m.add_static(c, btVector3(float(i % 20) * 20.f + 300.f, 1.f, float(i / 20) * 20.f - 150.f));
  }
  for (int i = 0; i < n_cars; ++i) {
    m.shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.95f, 0.6f, 2.25f)));
    btCollisionShape* box = m.shapes.back().get();
    auto* body_shape = new btCompoundShape(true, 4);
    body_shape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0)), box);
    m.shapes.emplace_back(body_shape);
    btVector3 inertia;
    body_shape->calculateLocalInertia(1500.f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1500.f, nullptr, body_shape, inertia);
    info.m_friction = 0.6f;
    info.m_angularDamping = 0.1f;
    m.bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody& chassis = *m.bodies.back();
    chassis.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(float(i) * 8.f - 160.f, 0.65f, 0.f)));
    m.world.addRigidBody(&chassis, 1, -1);
    chassis.forceActivationState(DISABLE_DEACTIVATION);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 28.f;
    tuning.m_suspensionCompression = 2.4f;
    tuning.m_suspensionDamping = 3.4f;
    tuning.m_maxSuspensionTravelCm = 30.f;
    tuning.m_frictionSlip = 1.3f;
    tuning.m_maxSuspensionForce = 1500.f * 9.81f * 3.f;
    m.cars.push_back(std::make_unique<btRaycastVehicle>(tuning, &chassis, &m.raycaster));
    btRaycastVehicle& v = *m.cars.back();
    v.setCoordinateSystem(0, 1, 2);
    const float x = 0.8f, z = 1.35f;
    const btVector3 mounts[4] = {{-x, 0, z}, {x, 0, z}, {-x, 0, -z}, {x, 0, -z}};
    for (int w = 0; w < 4; ++w)
      v.addWheel(mounts[w], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.36f, tuning, w < 2).m_rollInfluence = 0.08f;
    m.world.addAction(&v);
  }
}

ReferenceWorld::~ReferenceWorld() = default;

void ReferenceWorld::step(float dt) {
  for (auto& c : impl_->cars) {
    // Held near the engine cars' cruising speed, so both worlds move alike.
    const float f = c->getRigidBody()->getLinearVelocity().length() * 3.6f < 217.f ? 2000.f : 0.f;
    c->applyEngineForce(f, 2);
    c->applyEngineForce(f, 3);
    c->setSteeringValue(0.f, 0);
    c->setSteeringValue(0.f, 1);
  }
  impl_->world.stepSimulation(dt, 0);
}

float ReferenceWorld::mean_speed_kmh() const {
  if (impl_->cars.empty()) return 0.f;
  float sum = 0.f;
  for (auto& c : impl_->cars) sum += c->getRigidBody()->getLinearVelocity().length() * 3.6f;
  return sum / float(impl_->cars.size());
}

}  // namespace engine
