#pragma once
// The play scene bench's driver: the player's police car driven as a player would, through the
// runner's drive input, over a fixed tour of the city that crosses all four traffic districts.
// From the open world's start (heading south on road line 4) it turns onto the square of road
// lines 2 and 7 and goes round it: down the middle of each district and across the gaps between
// them. It keeps to the right-hand lane, slows for corners, gives way to traffic that would meet
// it ahead, and backs out when stuck. Everything it does is bench code, timed apart from frames.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/PlayCityLayout.h"

namespace bench {

class RouteDriver {
 public:
  static constexpr float cruise_kmh = 50.f;
  static constexpr float corner_kmh = 25.f;

  // `traffic`: the district cars it gives way to.
  explicit RouteDriver(std::vector<engine::Ref<engine::Object>> traffic) : traffic_(std::move(traffic)) {
    namespace c = scenes::city;
    using G = c::RoadGraph;
    std::vector<int> nodes{G::grid(4, 4), G::grid(4, 3)};
    // Round the square (2,2)-(7,7) counter-clockwise, from (4,2) on, three times.
    std::vector<int> square = c::rectangle_loop(2, 2, 7, 7);
    const auto from = std::find(square.begin(), square.end(), G::grid(4, 2));
    std::rotate(square.begin(), from, square.end());
    for (int lap = 0; lap < 3; ++lap) nodes.insert(nodes.end(), square.begin(), square.end());
    nodes.push_back(G::grid(4, 2));
    path_ = c::lane_points(nodes, c::lane_offset, false);
    for (auto& p : path_) p.y = 0.f;
    position_.assign(traffic_.size(), glm::vec3(0.f));
    velocity_.assign(traffic_.size(), glm::vec3(0.f));
    seen_.assign(traffic_.size(), false);
  }

  // Sets the car's input for the coming frame; `dt` is the frame's length.
  void drive(float now, float dt) {
    engine::VehicleController* vc = engine::ActiveVehicle::controller();
    if (!vc) return;
    const engine::Object& car = vc->object();
    const glm::vec3 p = flat(car.transform.position());
    glm::vec3 h = flat(car.transform.forward());
    h = glm::length(h) > 1e-4f ? glm::normalize(h) : glm::vec3(0.f, 0.f, -1.f);
    glm::vec3 right = flat(car.transform.right());
    right = glm::length(right) > 1e-4f ? glm::normalize(right) : glm::vec3(1.f, 0.f, 0.f);
    const float speed = vc->speed_kmh() / 3.6f;
    driven_ += moved_ ? glm::length(p - last_p_) : 0.f;
    last_p_ = p;
    moved_ = true;

    track_traffic(dt);
    if (now < reverse_until_) {
      vc->set_script_input(-1.f, 0.f);
      return;
    }

    // Along the path: the segment the car is on, and a point ahead to steer for.
    while (seg_ + 1 < path_.size()) {
      const glm::vec3 a = path_[seg_], b = path_[seg_ + 1];
      const glm::vec3 ab = b - a;
      const float t = glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-4f);
      if (t < 1.f) break;
      ++seg_;
    }
    const float look = std::clamp(6.f + 0.6f * speed, 8.f, 20.f);
    const glm::vec3 aim = ahead(p, look);
    const glm::vec3 d = aim - p;
    const float angle = std::atan2(glm::dot(d, right), glm::dot(d, h));
    const float steer = std::clamp(angle / 0.45f, -1.f, 1.f);

    // Slower into corners: the turn ahead within 35 m.
    float want = cruise_kmh / 3.6f;
    if (seg_ + 2 < path_.size()) {
      const glm::vec3 a = path_[seg_], b = path_[seg_ + 1], c = path_[seg_ + 2];
      const float to_corner = glm::length(b - p);
      const float turn = std::acos(std::clamp(glm::dot(glm::normalize(b - a), glm::normalize(c - b)), -1.f, 1.f));
      if (turn > 0.3f && to_corner < 35.f) want = corner_kmh / 3.6f;
    }
    if (seg_ + 1 >= path_.size()) want = 0.f;  // the tour's end
    // Gives way, but not for ever: in dense traffic a gap may never come, and after 3 s of
    // waiting it goes for 2 s whatever comes (traffic pushes it about, as it would a player).
    const bool give = now >= pushing_until_ && gives_way(p, h, speed);
    if (give) {
      if (waiting_since_ < 0.f) waiting_since_ = now;
      if (now - waiting_since_ > 3.f) {
        pushing_until_ = now + 2.f;
        waiting_since_ = -1.f;
        ++pushed_on_;
      }
    } else {
      waiting_since_ = -1.f;
    }
    yielding_ = give && now >= pushing_until_;
    if (yielding_) want = 0.f;

    float throttle = std::clamp((want - speed) / 2.f, -1.f, 1.f);
    if (want == 0.f && speed < 0.3f) throttle = 0.f;  // stopped: no brake held, or it reverses
    vc->set_script_input(throttle, steer);

    // Stuck against something while it means to go: back out a little.
    if (want > 0.f && speed < 0.5f) {
      if (slow_since_ < 0.f) slow_since_ = now;
      if (now - slow_since_ > 2.f) {
        reverse_until_ = now + 1.5f;
        slow_since_ = -1.f;
        ++backed_out_;
      }
    } else {
      slow_since_ = -1.f;
    }
  }

  float driven_m() const { return driven_; }
  int backed_out() const { return backed_out_; }
  int pushed_on() const { return pushed_on_; }  // times it stopped waiting for a gap
  bool finished() const { return seg_ + 1 >= path_.size(); }

 private:
  static glm::vec3 flat(glm::vec3 v) { return {v.x, 0.f, v.z}; }

  glm::vec3 ahead(glm::vec3 p, float dist) const {
    std::size_t k = seg_;
    glm::vec3 from = p;
    while (k + 1 < path_.size()) {
      const glm::vec3 b = path_[k + 1];
      const float len = glm::length(b - from);
      if (len >= dist) return from + (b - from) * (dist / std::max(len, 1e-4f));
      dist -= len;
      from = b;
      ++k;
    }
    return path_.back();
  }

  // Where each shown traffic car is and how fast it goes, from its move since the last frame.
  void track_traffic(float dt) {
    for (std::size_t i = 0; i < traffic_.size(); ++i) {
      engine::Object* o = traffic_[i].get();
      if (!o || !o->active()) {
        seen_[i] = false;
        continue;
      }
      const glm::vec3 q = flat(o->transform.position());
      velocity_[i] = seen_[i] && dt > 0.f ? (q - position_[i]) / dt : glm::vec3(0.f);
      position_[i] = q;
      seen_[i] = true;
    }
  }

  // True when a traffic car would come within 6 m of the car somewhere ahead of it in the next
  // 2.5 s, both keeping their velocities.
  bool gives_way(glm::vec3 p, glm::vec3 h, float speed) const {
    const glm::vec3 v = h * std::max(speed, 3.f);
    for (std::size_t i = 0; i < traffic_.size(); ++i) {
      if (!seen_[i] || glm::length(position_[i] - p) > 45.f) continue;
      for (float t = 0.f; t <= 2.5f; t += 0.25f) {
        const glm::vec3 them = position_[i] + velocity_[i] * t, us = p + v * t;
        if (glm::length(them - us) < 6.f && glm::dot(them - p, h) > 2.f) return true;
      }
    }
    return false;
  }

  std::vector<engine::Ref<engine::Object>> traffic_;
  std::vector<glm::vec3> position_, velocity_;
  std::vector<bool> seen_;
  std::vector<glm::vec3> path_;
  std::size_t seg_ = 0;
  glm::vec3 last_p_{0.f};
  bool moved_ = false;
  float driven_ = 0.f;
  bool yielding_ = false;
  float slow_since_ = -1.f;
  float reverse_until_ = -1.f;
  int backed_out_ = 0;
  float waiting_since_ = -1.f;
  float pushing_until_ = -1.f;
  int pushed_on_ = 0;
};

}  // namespace bench
