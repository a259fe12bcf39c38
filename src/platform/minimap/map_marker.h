#pragma once
// A point of interest shown on every map canvas of its engine (an end point, a criminal's car).
// Removing it takes it off the map for good; the object itself is left alone.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine::minimap {

struct MarkerList;

class MapMarker : public Component {
 public:
  MapMarker();
  explicit MapMarker(glm::vec4 color_, float size_ = 26.f);
  ~MapMarker() override;

  glm::vec4 color{0.898f, 0.220f, 0.231f, 1.f};
  float size = 26.f;  // canvas pixels

  void remove();
  bool removed() const { return removed_; }
  // On the map now: not removed, enabled and on an active object.
  bool shown() const;

  // Every marker alive on an object of the current engine, or of `e`, in the order they were
  // put on their objects (the canvases read it).
  static const std::vector<MapMarker*>& all();
  static const std::vector<MapMarker*>& all(const Engine& e);

 protected:
  void refresh_state() override;

 private:
  bool removed_ = false;
  MarkerList* list_ = nullptr;  // of its object's engine, once on an object
};

}  // namespace engine::minimap
