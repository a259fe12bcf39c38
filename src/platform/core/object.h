#pragma once
// A scene object: name, tag, active flag, transform, components and children.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace engine {

class Engine;

class Object : public Lifetime {
 public:
  Object(Engine& engine, std::string name);
  ~Object() override;

  std::string name;
  std::string tag = "Untagged";
  Transform transform{*this};

  // Further names the runner and tests find this object by (several fields refer to it).
  void add_alias(std::string alias) { aliases_.push_back(std::move(alias)); }
  const std::vector<std::string>& aliases() const { return aliases_; }
  bool answers_to(std::string_view n) const;

  bool active_self() const { return active_self_; }
  bool active() const { return active_in_hierarchy_; }  // itself and every parent active
  void set_active(bool on);

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  void set_parent(Object* parent, bool keep_world = true);
  Object* find_child(std::string_view name, bool recursive = true) const;

  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  // The first component that is a T. Each type's answer is kept, since behaviours ask every
  // frame and a cast per component is dear; components are only ever added, and adding one
  // forgets the answers. An object being freed is searched afresh.
  template <class T>
  T* get() const {
    const std::type_info* key = &typeid(T*);
    if (!dead_)
      for (const Found& f : found_)
        if (f.type == key) return static_cast<T*>(const_cast<void*>(f.at));
    T* hit = nullptr;
    for (auto& c : components_)
      if ((hit = dynamic_cast<T*>(c.get()))) break;
    if (!dead_) found_.push_back({key, hit});
    return hit;
  }
  template <class T>
  T* get_in_children() const {
    if (T* t = get<T>()) return t;
    for (Object* child : children_)
      if (T* t = child->get_in_children<T>()) return t;
    return nullptr;
  }
  template <class T>
  void get_all_in_children(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Object* child : children_) child->get_all_in_children(out);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Deferred to the end of the frame; children go too. A second call does nothing.
  void destroy();
  bool destroying() const { return destroying_; }

  // Kept when another scene loads (the cross-scene managers).
  void keep_across_loads();
  bool survives_loads() const;

  Engine& engine() const { return engine_; }

 private:
  friend class Engine;
  void attach(std::unique_ptr<Component> c);
  void update_hierarchy_state(bool parent_active);

  Engine& engine_;
  std::vector<std::string> aliases_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroying_ = false;
  bool dead_ = false;  // being freed now
  bool keep_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  struct Found {
    const std::type_info* type;
    const void* at;  // the T* that get<T> found, or null
  };
  mutable std::vector<Found> found_;  // declared before components_, so that it outlives them
  std::vector<std::unique_ptr<Component>> components_;
};

// Through a handle: nothing happens once its object is gone.
inline void set_active(const Ref<Object>& o, bool on) {
  if (Object* p = o.get()) p->set_active(on);
}

}  // namespace engine
