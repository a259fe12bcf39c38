#pragma once
// The built-in driver of the play scene, for the headless demo, the scenarios and QA. In career
// levels and free roam it walks the policeman into his car; then it drives the car over the road
// graph toward the current objective: the criminal's car (ramming it), the next checkpoint, the
// end point, the mission's criminal, top speed on the straight, or the nearest gift box. It reads
// the scene through the controller's fields and the engine, and acts only as a player can: the
// walking axes, the car's driving input, and the buttons on the screen (OK, the call's answer,
// Continue, repair when the car asks for it, the reload button when the car lies on its side).
// Where a call has cones on the centre line it keeps to the outer half of its lane, never pulls
// out, and slows by a cone.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {
class VehicleController;
namespace ui {
class Button;
}
}  // namespace engine

namespace siren {

class Session;

// Registers the runner's `drive THROTTLE STEER` and `autopilot on|off [accept|decline|ignore]
// [once]` commands in `session` (its constructor does it).
void register_autopilot_commands(Session& session);

class Autopilot : public engine::Behaviour {
 public:
  enum class Answer { accept, decline, ignore };

  bool on = false;
  Answer answer = Answer::accept;
  bool once = false;  // answer one call only and leave its result on the screen

  // The autopilot of this engine (made on first use, kept across scene loads).
  static Autopilot& of(engine::Engine& e);

  void on_frame() override;

  // What it is doing, for tests and the log: "idle", "walking", "waiting", "driving", ...
  const std::string& activity() const { return activity_; }
  int calls_answered() const { return calls_answered_; }
  void stop();

 private:
  struct Plan {
    std::vector<glm::vec3> points;  // the road ahead, the objective last
    glm::vec3 target{0.f};
    float replanned_at = -100.f;
  };

  void new_scene();
  void press_buttons();
  bool press(const char* label);
  void walk_to_car();
  void drive();
  // Where to go now and how: false when there is nothing to drive to. `then` is where the route
  // goes on afterwards (the ring after the next), when it is known.
  bool objective(glm::vec3& where, engine::Object*& chase, bool& full_speed, std::optional<glm::vec3>& then);
  void plan_route(glm::vec3 from, glm::vec3 heading, glm::vec3 to, const std::optional<glm::vec3>& then);
  // Lane points from `from` to `to` over the road graph, `heading` the way the car points.
  std::vector<glm::vec3> leg(glm::vec3 from, glm::vec3 heading, glm::vec3 to) const;
  // The running mission's obstacles (tagged "Hit"), read afresh each frame.
  void find_cones();
  // Moves the aim point to pass the cones ahead with room to spare; true when one is close.
  bool keep_clear_of_cones(glm::vec3 p, glm::vec3 h, glm::vec3& aim) const;
  void steer_along(engine::VehicleController& car, engine::Object* chase, bool full_speed);
  // One frame's steering: where the car is and points, and where and how fast it aims to go.
  struct Steering {
    glm::vec3 p{0.f}, h{0.f};
    float speed = 0.f, now = 0.f;
    glm::vec3 aim{0.f};
    float desired = 0.f;
  };
  void right_if_tipped(engine::Object& car, float now);
  // Aims at the chased car when it is close or ahead on the same road: true then.
  bool close_in_on(engine::Object& car, engine::Object& chase, Steering& s);
  void slow_for_corners(bool chasing, Steering& s) const;
  void keep_behind_traffic(engine::Object& car, engine::Object* chase, Steering& s);
  void drive_towards(engine::VehicleController& vc, const Steering& s);
  void release_walk();
  void set_activity(const char* a);

  engine::Ref<engine::Object> scene_marker_;  // the controller this state was built for
  engine::Ref<engine::Object> car_;
  engine::Ref<engine::Object> criminal_;
  std::vector<engine::Ref<engine::ui::Button>> buttons_;
  Plan plan_;
  std::vector<glm::vec3> cones_;
  float lane_ = 3.5f;  // metres right of the road's centre line
  std::string activity_ = "idle";
  float button_seen_at_ = -1.f;
  std::string button_seen_;
  int calls_answered_ = 0;
  bool result_seen_ = false;
  // Unsticking: reversing until `reverse_until_`, after being slow under throttle since `slow_since_`.
  float slow_since_ = -1.f;
  float reverse_until_ = -1.f;
  float reverse_steer_ = 0.f;
  int retries_ = 0;
  float tipped_since_ = -1.f;
  float kturn_until_ = -1.f;
  float avoid_until_ = -1.f;    // passing a car in the lane ahead
  float blocked_since_ = -1.f;  // backing round toward a way on that lies behind
  // Ramming: after a counted ram, back off until `back_off_until_`.
  int rams_seen_ = 0;
  float back_off_until_ = -1.f;
  float last_steer_ = 0.f;
};

}  // namespace siren
