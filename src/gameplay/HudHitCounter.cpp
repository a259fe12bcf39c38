#include "gameplay/HudHitCounter.h"

#include <algorithm>

#include "gameplay/GameManager.h"
#include "gameplay/HudObjective.h"
#include "gameplay/PCPoliceCar.h"
#include "platform/core/engine.h"
#include "platform/ui/rect.h"

void HudHitCounter::on_late_frame() {
  const GameManager* gm = GameManager::Instance.get();
  const int needed = gm ? std::min(HudObjective::hits_needed(*gm), int(icons.size())) : 0;
  // The count, read from the car's own behaviour, found again only when the player's car changes.
  engine::Object* car = gm ? gm->car() : nullptr;
  if (car != seen_car_.get() || (car && !police_)) {
    seen_car_ = engine::Ref<engine::Object>(car);
    police_ = engine::Ref<PCPoliceCar>(car ? car->get<PCPoliceCar>() : nullptr);
  }
  const PCPoliceCar* police = police_.get();
  const int hits = police && needed > 0 ? std::clamp(police->hit_counter(), 0, needed) : 0;
  // Laid out as it stands and nothing popping: nothing to redo (most frames).
  if (needed == shown_needed_ && hits == shown_hits_ && pop_left_ <= 0.f) return;
  if (engine::Object* b = bar.get(); b && b->active_self() != (needed > 0)) b->set_active(needed > 0);
  if (sizes_.size() != icons.size()) {
    sizes_.clear();
    for (auto& i : icons) {
      const auto* r = i ? i->object().get<engine::ui::Rect>() : nullptr;
      sizes_.push_back(r ? r->size : glm::vec2(0.f));
    }
  }
  // The bar fits the icons it shows, centred.
  if (auto* r = bar ? bar->get<engine::ui::Rect>() : nullptr; r && needed > 0)
    r->size.x = float(needed) * spacing + padding;
  if (hits > shown_hits_) pop_left_ = pop_seconds;
  shown_hits_ = hits;
  shown_needed_ = needed;
  pop_left_ = std::max(0.f, pop_left_ - engine().real_delta_time());
  for (std::size_t k = 0; k < icons.size(); ++k) {
    engine::ui::Image* img = icons[k].get();
    if (!img) continue;
    const bool wanted = int(k) < needed;
    if (img->object().active_self() != wanted) img->object().set_active(wanted);
    img->color = int(k) < hits ? hit : to_go;
    // The ram just counted pops out and settles.
    const bool popping = int(k) == hits - 1 && pop_left_ > 0.f;
    const float s = popping ? 1.f + (pop_scale - 1.f) * (pop_left_ / std::max(pop_seconds, 1e-3f)) : 1.f;
    if (auto* r = img->object().get<engine::ui::Rect>()) {
      r->size = sizes_[k] * s;
      r->anchor = {0.5f, 0.5f};
      r->position = {(float(k) - float(needed - 1) * 0.5f) * spacing, 0.f};
    }
  }
}
