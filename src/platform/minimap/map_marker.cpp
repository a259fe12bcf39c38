#include "platform/minimap/map_marker.h"

#include <algorithm>

namespace engine::minimap {
namespace {
std::vector<MapMarker*>& registry() {
  static std::vector<MapMarker*> r;
  return r;
}
}  // namespace

MapMarker::MapMarker() { registry().push_back(this); }

MapMarker::MapMarker(glm::vec4 color_, float size_) : color(color_), size(size_) { registry().push_back(this); }

MapMarker::~MapMarker() {
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void MapMarker::remove() {
  removed_ = true;
  set_enabled(false);
}

bool MapMarker::shown() const { return !removed_ && active_and_enabled(); }

const std::vector<MapMarker*>& MapMarker::all() { return registry(); }

}  // namespace engine::minimap
