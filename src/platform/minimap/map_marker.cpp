/*
 * Keeps one list of markers per engine, which a marker enters on its first refresh_state() and
 * leaves in its destructor. Hidden and removed markers stay listed, so readers of all() must check
 * shown().
 */
#include "platform/minimap/map_marker.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine::minimap {

// One engine's markers.
struct MarkerList {
  std::vector<MapMarker*> markers;
};

namespace {
MarkerList& markers_of(const Engine& e) { return e.services().get<MarkerList>(); }
}  // namespace

MapMarker::MapMarker() = default;

MapMarker::MapMarker(glm::vec4 color_, float size_) : color(color_), size(size_) {}

MapMarker::~MapMarker() {
  if (!list_) return;
  auto& r = list_->markers;
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// A marker joins the list of its object's engine as it joins the object.
void MapMarker::refresh_state() {
  // Later calls stop here, so a marker is listed only once.
  if (list_) return;
  list_ = &markers_of(engine());
  list_->markers.push_back(this);
}

void MapMarker::remove() {
  // Enabling the marker again does not bring it back, since shown() also tests this flag.
  removed_ = true;
  set_enabled(false);
}

bool MapMarker::shown() const { return !removed_ && active_and_enabled(); }

const std::vector<MapMarker*>& MapMarker::all() { return all(Engine::current()); }
const std::vector<MapMarker*>& MapMarker::all(const Engine& e) { return markers_of(e).markers; }

}  // namespace engine::minimap
