/*
 * Each late frame turns the button's pressed or touched state into a scale for the icon's rect and
 * a lit or dark glow, and disabling puts both back at rest. The full size is read once and later
 * sizes are worked out from it, so the scaling can't build up.
 */
#include "gameplay/HudPressAnimation.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/rect.h"

void HudPressAnimation::on_late_frame() {
  if (!button_) button_ = object().get<engine::ui::Button>();
  const engine::ui::Button* b = button_.get();
  const bool pressed = b && (b->pressed || b->touches > 0);
  // The frame of the release still gets past this: idle_ stays false until that frame has put the
  // size and glow back.
  if (!pressed && idle_) return;
  if (!rect_ && icon) rect_ = icon->get<engine::ui::Rect>();
  auto* rect = rect_.get();
  if (rect && size_ == glm::vec2(0.f)) size_ = rect->size;
  const bool down = pressed && b->reachable();
  idle_ = !down;
  if (down && !held_) since_press_ = 0.f;
  held_ = down;
  since_press_ += engine().real_delta_time();
  // Squeezed at the press, easing to the held size; back to full size when let go.
  if (!down) scale_ = 1.f;
  else if (since_press_ < squeeze_seconds)
    scale_ = squeeze_scale + (held_scale - squeeze_scale) * (since_press_ / squeeze_seconds);
  else scale_ = held_scale;
  if (rect) rect->size = size_ * scale_;
  if (engine::Object* g = glow.get(); g && g->active_self() != down) g->set_active(down);
}

void HudPressAnimation::on_disable() {
  held_ = false;
  idle_ = false;
  scale_ = 1.f;
  if (auto* rect = icon ? icon->get<engine::ui::Rect>() : nullptr; rect && size_ != glm::vec2(0.f)) rect->size = size_;
  if (engine::Object* g = glow.get()) g->set_active(false);
}
