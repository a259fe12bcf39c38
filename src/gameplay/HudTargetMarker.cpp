/*
 * Each late frame asks HudObjective for the target and projects it onto the canvas, then shows
 * either the pin over it or the arrow at the edge. Both go through place(), which gathers the
 * boxes to keep off and hands the wanted point to clear_of for the pin or along_frame for the
 * arrow. Those two and edge_point are pure geometry in canvas units with y down. Whatever still
 * overlaps after that is hidden for the frame.
 */
#include "gameplay/HudTargetMarker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/HudObjective.h"
#include "platform/ads_sdk/banner_placement.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/nav/road_network.h"
#include "platform/core/camera_projection.h"
#include "platform/core/screen.h"
#include "platform/ui/rect.h"

namespace {

std::string metres(float m) { return std::to_string(int(std::lround(std::max(m, 0.f)))) + " m"; }

using engine::set_active;

}  // namespace

// On an 800 by 600 canvas with margin 80 the half frame is 320 by 220. Direction (0.6, 0.8) meets
// the side at 533 and the bottom at 275, so the nearer wins and the point is (565, 520). Half
// sizes are held to at least 1, so a margin wider than the canvas can't turn the frame inside out.
// A zero direction counts as straight down.
glm::vec2 HudTargetMarker::edge_point(glm::vec2 size, glm::vec2 d, float margin) {
  const glm::vec2 half = glm::max(size * 0.5f - margin, glm::vec2(1.f));
  const float len = glm::length(d);
  d = len > 1e-5f ? d / len : glm::vec2(0.f, 1.f);
  // Along the direction from the centre to the first side of the inset frame it meets.
  const float tx = std::abs(d.x) > 1e-5f ? half.x / std::abs(d.x) : 1e9f;
  const float ty = std::abs(d.y) > 1e-5f ? half.y / std::abs(d.y) : 1e9f;
  return size * 0.5f + d * std::min(tx, ty);
}

// y is negated because it runs down the canvas: (0, -1) gives 0, (1, 0) gives 90 and (0, 1) gives
// 180.
float HudTargetMarker::bearing(glm::vec2 d) { return glm::degrees(std::atan2(d.x, -d.y)); }

glm::vec2 HudTargetMarker::clear_of(glm::vec2 at, glm::vec2 size, glm::vec2 pivot,
                                    const std::vector<engine::ui::Box>& keep_out, glm::vec2 screen) {
  // A move off one box may land on another: a few passes settle it among the HUD's boxes.
  for (int pass = 0; pass < 4; ++pass)
    for (const engine::ui::Box& box : keep_out) {
      const glm::vec2 lo = at - size * pivot, hi = lo + size;
      // Touching edges count as clear, so a move that brings the rect exactly up to a box's side
      // is enough.
      if (hi.x <= box.min.x || lo.x >= box.max.x || hi.y <= box.min.y || lo.y >= box.max.y) continue;
      // One move past each side of the box. With the rect at x 90 to 110 and the box at 100 to
      // 200, the sideways choices are +110 and -10, and -10 wins if it stays on the screen. If all
      // four would leave the screen the rect stays put, and place() deals with the overlap.
      const glm::vec2 moves[4] = {{box.max.x - lo.x, 0.f},
                                  {box.min.x - hi.x, 0.f},
                                  {0.f, box.max.y - lo.y},
                                  {0.f, box.min.y - hi.y}};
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

namespace {

bool meets(glm::vec2 lo, glm::vec2 hi, const engine::ui::Box& b) {
  return lo.x < b.max.x && hi.x > b.min.x && lo.y < b.max.y && hi.y > b.min.y;
}

}  // namespace

glm::vec2 HudTargetMarker::along_frame(glm::vec2 at, glm::vec2 size, glm::vec2 pivot,
                                       const std::vector<engine::ui::Box>& keep_out, glm::vec2 screen, float margin) {
  const glm::vec2 centre = screen * 0.5f;
  const glm::vec2 heading = at - centre;
  const float cos_turn = std::cos(glm::radians(max_turn));
  auto clear = [&](glm::vec2 c) {
    const glm::vec2 a = c - size * pivot, b = a + size;
    if (a.x < 0.f || a.y < 0.f || b.x > screen.x || b.y > screen.y) return false;
    for (const engine::ui::Box& box : keep_out)
      if (meets(a, b, box)) return false;
    return true;
  };
  // Still pointing the target's way: seen from the centre, within `max_turn` of where it was put.
  auto on_heading = [&](glm::vec2 c) {
    const glm::vec2 d = c - centre;
    const float l = glm::length(d) * glm::length(heading);
    // Compares cosines, so no angle has to be worked out: the dot product over both lengths is at
    // least cos(max_turn) just when the turn is within the limit. A point at the centre has no
    // direction and passes.
    return l < 1e-3f || glm::dot(d, heading) >= cos_turn * l;
  };
  // Frame after frame inward from the edge, each searched from the heading's own point along it
  // both ways, as far as the heading allows.
  const float deepest = margin + std::min(screen.x, screen.y) * 0.5f * inward_share;
  // On a 1280 by 720 canvas with margin 80 the deepest inset is 80 + 360 * 0.55 = 278, so the
  // frames run from 80 to 272 in steps of 16.
  for (float inset = margin; inset <= deepest; inset += 16.f) {
    const glm::vec2 lo = glm::vec2(inset), hi = glm::max(screen - inset, lo + 1.f);
    const glm::vec2 side = hi - lo;
    const float perimeter = 2.f * (side.x + side.y);
    // The frame as one loop: top left to right, down the right, back along the bottom, up the left.
    auto point = [&](float t) {
      // The double fmod brings a negative t back into the loop: -8 becomes perimeter - 8. The
      // leftward search needs this when it passes the top left corner.
      t = std::fmod(std::fmod(t, perimeter) + perimeter, perimeter);
      if (t < side.x) return glm::vec2(lo.x + t, lo.y);
      t -= side.x;
      if (t < side.y) return glm::vec2(hi.x, lo.y + t);
      t -= side.y;
      if (t < side.x) return glm::vec2(hi.x - t, hi.y);
      return glm::vec2(lo.x, hi.y - (t - side.x));
    };
    // The first frame starts from `at` itself; the deeper ones cast the same heading onto their
    // own sides. The clamp keeps the start within the frame before its side is chosen.
    const glm::vec2 p = glm::clamp(inset == margin ? at : edge_point(screen, heading, inset), lo, hi);
    float t0;
    {
      // The nearest side tells which stretch of the loop p is on, in the order point() walks them:
      // top, right, bottom, left. On a frame 100 wide, a point 20 down the right side gets t0 =
      // 120, and point(120) gives it back.
      const float d[4] = {std::abs(p.y - lo.y), std::abs(p.x - hi.x), std::abs(p.y - hi.y), std::abs(p.x - lo.x)};
      const int k = int(std::min_element(d, d + 4) - d);
      t0 = k == 0   ? p.x - lo.x
           : k == 1 ? side.x + p.y - lo.y
           : k == 2 ? side.x + side.y + hi.x - p.x
                    : 2.f * side.x + side.y + hi.y - p.y;
    }
    constexpr float step = 8.f;
    bool left = true, right = true;  // each way round, until it turns too far from the heading
    // Distance 0 tries the starting point first, then both ways widen together by 8 units, so the
    // first clear point is the nearest to within a step. On a tie the way of growing t wins.
    for (float d = 0.f; d <= perimeter * 0.5f && (left || right); d += step) {
      for (int way = 0; way < 2; ++way) {
        bool& going = way == 0 ? right : left;
        if (!going) continue;
        const glm::vec2 c = point(way == 0 ? t0 + d : t0 - d);
        if (!on_heading(c)) {
          going = false;
          continue;
        }
        if (clear(c)) return c;
      }
    }
  }
  return at;
}

void HudTargetMarker::place(engine::Object& group, glm::vec2 at, bool on_frame) {
  auto* rect = group.get<engine::ui::Rect>();
  if (!rect) return;
  rect->anchor = {0.f, 0.f};
  rect->follows_world = true;
  std::vector<engine::ui::Box> keep_out;
  for (const engine::ads::BannerState& b : engine::ads::TestNetwork::banners()) {
    if (!b.loaded || !b.visible) continue;
    const auto area = engine::ads::BannerPlacement::area(b.position, b.size);
    keep_out.push_back({area.min, area.max});
  }
  for (const auto& ref : avoid)
    if (const engine::Object* o = ref.get(); o && o->active())
      if (const auto* r = o->get<engine::ui::Rect>()) keep_out.push_back(r->box());
  const glm::vec2 screen = engine::Screen::canvas_size();
  rect->position = on_frame ? along_frame(at, rect->size, rect->pivot, keep_out, screen, margin)
                            : clear_of(at, rect->size, rect->pivot, keep_out, screen);
  // Where nothing near is clear, it waits rather than lie on a control, a gauge or a banner; under
  // a card the player is reading it waits too: pushed off it, it would sit on the clock.
  const engine::ui::Box mine = rect->box();
  // These tests can hide the group but not show it. on_late_frame turns it on again before each
  // call, so a hidden pin or arrow comes back in the first frame it lies clear.
  auto meets_box = [&](const engine::ui::Box& b) {
    return mine.min.x < b.max.x && mine.max.x > b.min.x && mine.min.y < b.max.y && mine.max.y > b.min.y;
  };
  for (const engine::ui::Box& b : keep_out)
    if (meets_box(b)) group.set_active(false);
  for (const auto& card : cards)
    if (const engine::Object* c = card.get(); c && c->active())
      if (const auto* r = c->get<engine::ui::Rect>(); r && meets_box(r->box())) group.set_active(false);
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
    set_active(marker, false);
    set_active(arrow, false);
    return;
  }
  const glm::vec2 screen = engine::Screen::canvas_size();
  const glm::vec3 aim = t.object->transform.position() + glm::vec3(0.f, lift, 0.f);
  const auto seen = engine::CameraProjection::see(*cam, aim, screen);
  // Measured from the objective's own origin, not the lifted aim point, so the lift adds nothing
  // to the number shown.
  const std::string distance = metres(glm::length(t.object->transform.position() - t.player));
  // The pin needs the same margin the arrow keeps: on 800 by 600 with margin 80 that is x 80 to
  // 720 and y 80 to 520. A target nearer the edge gets the arrow although it is on the screen.
  const bool in_view = seen.in_front && seen.canvas.x >= margin && seen.canvas.x <= screen.x - margin &&
                       seen.canvas.y >= margin && seen.canvas.y <= screen.y - margin;
  set_active(marker, in_view);
  set_active(arrow, !in_view);
  if (in_view) {
    if (engine::Object* m = marker.get()) place(*m, seen.canvas, false);
    if (auto* text = marker_distance.get()) text->text = distance;
  } else {
    glm::vec2 direction = seen.direction;
    // A route of fewer than two points gives nothing to follow, so the arrow then keeps the
    // straight direction to the objective.
    if (const auto* m = route_map.get(); m && m->route().size() >= 2) {
      const glm::vec3 next = engine::nav::RoadNetwork::point_ahead(m->route(), t.player, route_lead);
      direction = engine::CameraProjection::see(*cam, next + glm::vec3(0.f, lift, 0.f), screen).direction;
    }
    if (engine::Object* a = arrow.get()) place(*a, edge_point(screen, direction, margin), true);
    // Turned by the direction itself, not by where place() put the group, so an arrow that slid
    // along the frame still points the right way.
    if (auto* img = arrow_image.get()) img->rotation = bearing(direction);
    if (auto* text = arrow_distance.get()) text->text = distance;
  }
}
