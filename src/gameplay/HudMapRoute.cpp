/*
 * At intervals of check_every seconds, tests the route held by the minimap against the player and
 * the objective, and searches the road network again only if it no longer serves.
 */
#include "gameplay/HudMapRoute.h"

#include "gameplay/GameManager.h"
#include "gameplay/HudObjective.h"
#include "platform/core/object.h"
#include "platform/core/engine.h"

bool HudMapRoute::still_good(const std::vector<glm::vec3>& route, glm::vec3 player, glm::vec3 target, float stray,
                             float target_move) {
  // An empty route never serves, so a search that found nothing is repeated at the next check.
  if (route.size() < 2) return false;
  const glm::vec3 end = route.back();
  const float moved = glm::length(glm::vec2(end.x - target.x, end.z - target.z));
  return engine::nav::RoadNetwork::distance_to(route, player) <= stray && moved <= target_move;
}

void HudMapRoute::on_late_frame() {
  engine::minimap::MapCanvas* m = map.get();
  if (!m || !network) return;
  wait_ -= engine().delta_time();
  if (wait_ > 0.f) return;
  wait_ = check_every;
  const GameManager* gm = GameManager::Instance.get();
  const HudObjective::Target t = gm ? HudObjective::find(*gm) : HudObjective::Target{};
  if (!t.object) {
    if (!m->route().empty()) m->set_route({});
    return;
  }
  const glm::vec3 target = t.object->transform.position();
  const auto& now = m->route();
  if (still_good(now, t.player, target, stray, target_move)) return;
  ++searches_;
  std::vector<glm::vec3> r = network->route(t.player, target);
  // From the player himself to the street, and from the street to the objective.
  if (!r.empty()) {
    r.insert(r.begin(), t.player);
    // The objective becomes the last point, from which still_good measures on the ground plane: by
    // default a move of 20 m keeps the route, 30 m renews it.
    r.push_back(target);
  }
  m->set_route(std::move(r));
}
