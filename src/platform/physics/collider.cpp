/*
 * Queues a changed collider for the next sync_dirty to rebuild, and unqueues a dying one.
 */
#include "platform/physics/collider.h"

#include "platform/core/object.h"
#include "platform/physics/bullet_bridge.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  // Left queued, its pointer would dangle when sync_dirty next runs.
  if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->impl().forget(this);
}

void Collider::mark_changed() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->impl().mark_dirty(this);
}

}  // namespace engine
