#pragma once
// A piece of an object: data (a camera, a text label) or, as a Behaviour, game logic.
#include "platform/core/ref.h"

namespace engine {

class Object;
class Transform;
class Engine;

class Component : public Lifetime {
 public:
  ~Component() override = default;

  Object& object() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;

  // A disabled component gets no calls and (camera, canvas) does not show, whatever its object.
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool active_and_enabled() const;

 protected:
  // The object became active or inactive in the hierarchy, or this component was (dis)enabled.
  virtual void refresh_state() {}

 private:
  friend class Object;
  friend class Engine;
  Object* owner_ = nullptr;
  bool enabled_ = true;
};

}  // namespace engine
