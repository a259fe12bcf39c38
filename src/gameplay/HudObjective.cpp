/*
 * Works out from the game manager's mode and progress which object the HUD points at, and how many
 * hits are needed and made. find() first settles where the player is, on foot or in the car, then
 * the branch for the current mode picks a target with the child-scanning helpers. Nothing is kept
 * between calls, so each answer reflects the scene at that moment and a caller should ask again
 * rather than hold on to the object.
 */
#include "gameplay/HudObjective.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "gameplay/GameManager.h"
#include "gameplay/PCPoliceCar.h"
#include "platform/core/object.h"
#include "platform/vehicle/ai_driver.h"
#include "state/SavedKeys.h"

namespace {

using engine::Object;

// Null counts as not live, so a ref's raw pointer can be passed straight in.
bool live(const Object* o) { return o && !o->destroying() && o->active(); }

// A child that drives itself: the criminal's car of a level or of a chase.
Object* fleeing_car(const Object& root) {
  for (Object* c : root.children())
    if (live(c) && c->get<engine::AiDriver>()) return c;
  return nullptr;
}

// The child tagged `tag` with the lowest number at the end of its name ("... Checkpoint 3").
Object* first_tagged(const Object& root, const char* tag) {
  Object* best = nullptr;
  int best_n = std::numeric_limits<int>::max();
  for (Object* c : root.children()) {
    if (!live(c) || c->tag != tag) continue;
    const auto sp = c->name.rfind(' ');
    // A name without a space, or with no number after its last one, counts as 0 and so comes
    // before "Checkpoint 1". On equal numbers the earlier child stays.
    const int n = sp == std::string::npos ? 0 : std::atoi(c->name.c_str() + sp + 1);
    if (n < best_n) best = c, best_n = n;
  }
  return best;
}

bool chase_running(const GameManager& gm) {
  return gm.PCCurrentMode == mode::open_world && GameManager::isLevelTimeStart && gm.go && gm.OpenWorldMissonNumer == 4;
}

}  // namespace

bool HudObjective::on_foot(const GameManager& gm) { return live(gm.PCPoliceman.get()); }

HudObjective::Target HudObjective::find(const GameManager& gm) {
  Target t;
  Object* car = gm.car();
  const bool walking = on_foot(gm);
  if (walking) t.player = gm.PCPoliceman->transform.position();
  else if (car) t.player = car->transform.position();
  // A null pick changes nothing, so the kind stays none unless an object goes with it.
  auto pick = [&](Kind k, Object* o) {
    if (o) t.kind = k, t.object = o;
  };
  switch (gm.PCCurrentMode) {
    case mode::career:
      if (GameManager::ISPCLevelCompleted) break;
      if (walking) {
        pick(Kind::police_car, live(car) ? car : nullptr);
      } else if (gm.PCCurrentLevel >= 1 && std::size_t(gm.PCCurrentLevel) <= gm.PCGameLevel.size()) {
        // Levels count from 1 and the list from 0: level 3 reads PCGameLevel[2].
        if (const Object* level = gm.PCGameLevel[std::size_t(gm.PCCurrentLevel - 1)].get())
          pick(Kind::criminal, fleeing_car(*level));
      }
      break;
    case mode::free_roam: {
      if (walking) {
        pick(Kind::police_car, live(car) ? car : nullptr);
        break;
      }
      const Object* gifts = gm.PCGiftsFreeMode.get();
      if (!gifts) break;
      float best = std::numeric_limits<float>::max();
      for (Object* g : gifts->children()) {
        if (!live(g) || g->tag != "GiftBox") continue;
        const float d = glm::length(g->transform.position() - t.player);
        if (d < best) best = d, pick(Kind::gift, g);
      }
      break;
    }
    case mode::open_world: {
      const Object* go = gm.go.get();
      if (!GameManager::isLevelTimeStart || !go) break;
      const int n = gm.OpenWorldMissonNumer;
      if (n == 3 || n == 8) break;  // a top-speed run has no place to go
      if (n == 4) {
        pick(Kind::criminal, fleeing_car(*go));
        break;
      }
      pick(Kind::checkpoint, first_tagged(*go, "CheckPoint"));
      // The end point is looked for only when no live checkpoint is left.
      if (!t.object) pick(Kind::end_point, first_tagged(*go, "EndPoint"));
      break;
    }
    default: break;
  }
  return t;
}

int HudObjective::hits_needed(const GameManager& gm) {
  if (gm.PCCurrentMode == mode::career) return 2;
  return chase_running(gm) ? 4 : 0;
}

int HudObjective::hits_made(const GameManager& gm) {
  const Object* car = gm.car();
  const PCPoliceCar* police = car ? car->get<PCPoliceCar>() : nullptr;
  // Extra rams do not run past the goal: 3 counted in a career level read as 2, and where none are
  // needed the answer is 0.
  return police ? std::clamp(police->hit_counter(), 0, std::max(hits_needed(gm), 0)) : 0;
}
