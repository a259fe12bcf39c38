/*
 * Keeps the object tree and the active state that components depend on. An object is listed either
 * among its parent's children or among the engine's roots, and set_parent() moves it between the
 * two. Whether it is active in the hierarchy is cached, and both set_active() and set_parent()
 * push changes down through update_hierarchy_state().
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

// owner_ is set by Object::attach(), after the component is constructed, so neither accessor works
// in a component's constructor.
Transform& Component::transform() const { return owner_->transform; }
Engine& Component::engine() const { return owner_->engine(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  refresh_state();
}

bool Component::active_and_enabled() const { return enabled_ && owner_->active() && !owner_->destroying(); }

Object::Object(Engine& engine, std::string n) : name(std::move(n)), engine_(engine) {}
Object::~Object() = default;

bool Object::answers_to(std::string_view n) const {
  if (name == n) return true;
  return std::find(aliases_.begin(), aliases_.end(), n) != aliases_.end();
}

void Object::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  update_hierarchy_state(parent_ ? parent_->active() : true);
}

void Object::update_hierarchy_state(bool parent_active) {
  const bool now = parent_active && active_self_;
  // Children depend only on this result, so an unchanged one ends the walk: switching an object
  // under an inactive parent alters just its own flag.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  // Parents hear of it first, then their children, in order.
  for (auto& c : components_) c->refresh_state();
  if (!now) engine_.stop_sequences_of(*this);
  for (Object* child : children_) child->update_hierarchy_state(now);
}

void Object::set_parent(Object* parent, bool keep_world) {
  if (parent == parent_ || parent == this) return;
  // Read before the links change, since afterwards the transform would answer relative to the new
  // parent. Scale is not carried over.
  const glm::vec3 pos = transform.position();
  const glm::quat rot = transform.rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    engine_.unlist_root(*this);
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  else engine_.list_root(*this);
  transform.moved();
  if (keep_world) {
    transform.set_position(pos);
    transform.set_rotation(rot);
  }
  update_hierarchy_state(parent_ ? parent_->active() : true);
}

Object* Object::find_child(std::string_view n, bool recursive) const {
  for (Object* c : children_)
    if (c->answers_to(n)) return c;
  // Direct children win over deeper ones, but the descent then finishes one child's whole subtree
  // before trying the next.
  if (recursive)
    for (Object* c : children_)
      if (Object* found = c->find_child(n, true)) return found;
  return nullptr;
}

void Object::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // A remembered "none" for some type may be wrong now. This comes before the engine is told, so
  // lookups made from there find the new component.
  found_.clear();
  engine_.component_added(*raw);
}

void Object::destroy() {
  if (destroying_) return;
  engine_.mark_destroyed(*this);
}

void Object::keep_across_loads() {
  Object* root = this;
  while (root->parent_) root = root->parent_;
  // The mark goes on the root, so keeping a child keeps its whole tree; a child later detached
  // from it is judged by its own flag.
  root->keep_ = true;
}

bool Object::survives_loads() const {
  const Object* root = this;
  while (root->parent_) root = root->parent_;
  return root->keep_;
}

}  // namespace engine
