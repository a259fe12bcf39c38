#pragma once
// The way to the current objective (HudObjective) along the streets, drawn on the minimap: found
// on the road network when the objective appears, and again only when the player strays off it
// or the objective moves far from its end, so the search runs seldom.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/minimap/map_canvas.h"
#include "platform/nav/road_network.h"

class HudMapRoute : public engine::Behaviour {
 public:
  engine::Ref<engine::minimap::MapCanvas> map;
  std::shared_ptr<const engine::nav::RoadNetwork> network;
  float stray = 15.f;         // metres off the route that make it look again
  float target_move = 25.f;   // metres the objective may move from the route's end
  float check_every = 0.25f;  // seconds between looks

  // Whether a route found from `player` to `target` as `route` still serves.
  static bool still_good(const std::vector<glm::vec3>& route, glm::vec3 player, glm::vec3 target, float stray,
                         float target_move);
  int searches() const { return searches_; }

  void on_late_frame() override;

 private:
  float wait_ = 0.f;
  int searches_ = 0;
};
