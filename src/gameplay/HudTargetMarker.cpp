#include "gameplay/HudTargetMarker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/HudObjective.h"
#include "platform/ads_sdk/banner_placement.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/core/camera_projection.h"
#include "platform/core/screen.h"
#include "platform/ui/rect.h"

namespace {

std::string metres(float m) { return std::to_string(int(std::lround(std::max(m, 0.f)))) + " m"; }

void show(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* p = o.get(); p && p->active_self() != on) p->set_active(on);
}

}  // namespace

glm::vec2 HudTargetMarker::edge_point(glm::vec2 size, glm::vec2 d, float margin) {
  const glm::vec2 half = glm::max(size * 0.5f - margin, glm::vec2(1.f));
  const float len = glm::length(d);
  d = len > 1e-5f ? d / len : glm::vec2(0.f, 1.f);
  // Along the direction from the centre to the first side of the inset frame it meets.
  const float tx = std::abs(d.x) > 1e-5f ? half.x / std::abs(d.x) : 1e9f;
  const float ty = std::abs(d.y) > 1e-5f ? half.y / std::abs(d.y) : 1e9f;
  return size * 0.5f + d * std::min(tx, ty);
}

float HudTargetMarker::bearing(glm::vec2 d) { return glm::degrees(std::atan2(d.x, -d.y)); }

glm::vec2 HudTargetMarker::clear_of(glm::vec2 at, glm::vec2 size, glm::vec2 pivot, const std::vector<engine::ui::Box>& keep_out,
                                     glm::vec2 screen) {
  for (int pass = 0; pass < 2; ++pass)
    for (const engine::ui::Box& box : keep_out) {
      const glm::vec2 lo = at - size * pivot, hi = lo + size;
      if (hi.x <= box.min.x || lo.x >= box.max.x || hi.y <= box.min.y || lo.y >= box.max.y) continue;
      const glm::vec2 moves[4] = {{box.max.x - lo.x, 0.f}, {box.min.x - hi.x, 0.f}, {0.f, box.max.y - lo.y}, {0.f, box.min.y - hi.y}};
      const glm::vec2* best = nullptr;
      for (const glm::vec2& m : moves) {
        const glm::vec2 nlo = lo + m, nhi = hi + m;
        if (nlo.x < 0.f || nlo.y < 0.f || nhi.x > screen.x || nhi.y > screen.y) continue;
        if (!best || glm::length(m) < glm::length(*best)) best = &m;
      }
      if (best) at += *best;
    }
  return at;
}

void HudTargetMarker::place(engine::Object& group, glm::vec2 at) {
  auto* rect = group.get<engine::ui::Rect>();
  if (!rect) return;
  rect->anchor = {0.f, 0.f};
  std::vector<engine::ui::Box> banners;
  for (const engine::ads::BannerState& b : engine::ads::TestNetwork::banners()) {
    if (!b.loaded || !b.visible) continue;
    const auto area = engine::ads::BannerPlacement::area(b.position, b.size);
    banners.push_back({area.min, area.max});
  }
  rect->position = clear_of(at, rect->size, rect->pivot, banners, engine::Screen::canvas_size());
  // Under a card the player is reading, the pin waits: pushed off it, it would sit on the clock.
  const engine::ui::Box mine = rect->box();
  for (const auto& card : cards)
    if (const engine::Object* c = card.get(); c && c->active())
      if (const auto* r = c->get<engine::ui::Rect>()) {
        const engine::ui::Box b = r->box();
        if (mine.min.x < b.max.x && mine.max.x > b.min.x && mine.min.y < b.max.y && mine.max.y > b.min.y)
          group.set_active(false);
      }
}

const engine::Camera* HudTargetMarker::camera() const {
  std::vector<engine::Camera*> live;
  live.reserve(cameras.size());
  for (const auto& c : cameras)
    if (engine::Camera* p = c.get()) live.push_back(p);
  return engine::CameraProjection::main_camera(live);
}

void HudTargetMarker::on_late_frame() {
  const GameManager* gm = GameManager::Instance.get();
  const engine::Camera* cam = camera();
  const HudObjective::Target t = gm ? HudObjective::find(*gm) : HudObjective::Target{};
  if (!t.object || !cam) {
    show(marker, false);
    show(arrow, false);
    return;
  }
  const glm::vec2 screen = engine::Screen::canvas_size();
  const glm::vec3 aim = t.object->transform.position() + glm::vec3(0.f, lift, 0.f);
  const auto seen = engine::CameraProjection::see(*cam, aim, screen);
  const std::string distance = metres(glm::length(t.object->transform.position() - t.player));
  const bool in_view = seen.in_front && seen.canvas.x >= margin && seen.canvas.x <= screen.x - margin &&
                       seen.canvas.y >= margin && seen.canvas.y <= screen.y - margin;
  show(marker, in_view);
  show(arrow, !in_view);
  if (in_view) {
    if (engine::Object* m = marker.get()) place(*m, seen.canvas);
    if (auto* text = marker_distance.get()) text->text = distance;
  } else {
    if (engine::Object* a = arrow.get()) place(*a, edge_point(screen, seen.direction, margin));
    if (auto* img = arrow_image.get()) img->rotation = bearing(seen.direction);
    if (auto* text = arrow_distance.get()) text->text = distance;
  }
}
