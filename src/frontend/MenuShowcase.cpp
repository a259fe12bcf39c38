#include "frontend/MenuShowcase.h"

#include <string>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "state/SavedKeys.h"

int MenuShowcase::wanted() const {
  if (const engine::Object* g = garage.get(); g && g->active()) return -1;
  const int chosen = engine::prefs(engine()).get_int(keys::SelectIem);
  if (chosen >= 0 && chosen < int(cars.size())) return chosen;
  // A saved choice the garage does not have (an older or edited file) shows its first car.
  if (!reported_) {
    reported_ = true;
    engine::log_error("menu: no garage car " + std::to_string(chosen) + " to show: showing the first");
  }
  return cars.empty() ? -1 : 0;
}

void MenuShowcase::on_frame() {
  const int want = wanted();
  for (std::size_t i = 0; i < cars.size(); ++i)
    if (engine::Object* c = cars[i].get(); c && c->active_self() != (int(i) == want)) c->set_active(int(i) == want);
}
