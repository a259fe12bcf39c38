/*
 * Plays the game by itself for scripted runs and registers the runner commands that drive, place
 * and tip cars. Each frame the driver answers buttons first, then either walks the policeman to
 * the car or drives it. Driving turns the current objective into a list of lane points, picks an
 * aim point and a wanted speed, and lets each step adjust these before one throttle and steer pair
 * goes to the vehicle. The steps share the plan, the lane offset, the cones and a set of timers,
 * where a negative time means not running. Cones must be gathered before a route is planned,
 * because they decide the lane offset built into its points.
 */
#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "app/ScenarioRunner.h"
#include "app/Session.h"
#include "gameplay/GameManager.h"
#include "gameplay/PCPoliceCar.h"
#include "platform/core/angles.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/PlayCityLayout.h"
#include "state/SavedKeys.h"

namespace siren {
namespace {

namespace city = scenes::city;
using engine::Object;

constexpr const char* source = "autopilot";
// Speed limits ahead of a stop or a corner come from v = sqrt(end² + 2 * rate * distance): with 27
// m left to a stop that is sqrt(2 * 6 * 27) = 18 m/s.
constexpr float brake_rate = 6.f;    // m/s^2 the driver plans to brake at
constexpr float press_delay = 0.6f;  // real seconds a player takes to press a button that shows

using engine::flat;
// The planning below works in metres a second while the vehicle reports km/h, so 90 becomes 25.
float ms(float kmh) { return kmh / 3.6f; }

// The whole text must be one finite number: "1.5x", "nan" and "inf" give none. Empty text needs
// its own test, since strtof then stops at the very end of the string and looks successful.
std::optional<float> parse(const std::string& s) {
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The children tagged `tag` in their numbered order ("... Checkpoint 3" before "... Checkpoint 4").
std::vector<Object*> tagged_in_order(Object& root, const char* tag) {
  std::vector<std::pair<int, Object*>> found;
  for (Object* c : root.children()) {
    if (c->destroying() || !c->active() || c->tag != tag) continue;
    // The number is what follows the last space; a name without a space, or with no digits there,
    // counts as 0.
    const auto sp = c->name.rfind(' ');
    found.emplace_back(sp == std::string::npos ? 0 : std::atoi(c->name.c_str() + sp + 1), c);
  }
  // Sorted as numbers, so 10 comes after 9, and stable, so children with equal numbers keep their
  // order under the parent.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Object*> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

// The road the car is on: the nearest one, but in a crossing, where two roads are about as near,
// the one it points along.
int edge_along(glm::vec3 p, glm::vec3 heading) {
  const auto& g = city::RoadGraph::get();
  heading = flat(heading);
  const float hl = glm::length(heading);
  int best = 0;
  float best_score = std::numeric_limits<float>::max();
  for (std::size_t k = 0; k < g.edges().size(); ++k) {
    const glm::vec3 a = g.nodes()[std::size_t(g.edges()[k].a)].position;
    const glm::vec3 b = g.nodes()[std::size_t(g.edges()[k].b)].position;
    float score = city::segment_distance(p, a, b);
    const glm::vec3 d = flat(b - a);
    // Pointing across a road costs up to 6 m, along it nothing, either way round. A car 1 m off
    // the road it follows scores 1 there, against 6 for the crossing road it is right on top of.
    if (hl > 1e-4f && glm::length(d) > 1e-4f)
      score += 6.f * (1.f - std::abs(glm::dot(d, heading)) / (glm::length(d) * hl));
    if (score < best_score) {
      best_score = score;
      best = int(k);
    }
  }
  return best;
}

// A child that drives itself: the criminal's car of a level or a mission.
Object* fleeing_car(Object& root) {
  // The first match in child order wins, and an inactive car counts too, so a caller that needs it
  // active has to check.
  for (Object* c : root.children())
    if (!c->destroying() && c->get<engine::AiDriver>()) return c;
  return nullptr;
}

}  // namespace

// Puts the player's car at rest on whatever lies under (x, z), facing `yaw` degrees (0 along +z,
// 90 along +x): how a scenario frames a place the level's route never passes.
std::string place_car(engine::Engine& e, glm::vec3 at, float yaw) {
  engine::VehicleController* v = engine::ActiveVehicle::controller();
  if (!v) return "no active player vehicle";
  engine::PhysicsWorld* world = engine::PhysicsWorld::of(e);
  if (!world) return "no physics world";
  // Only static things may answer the ray, or it could land on traffic or on the player's own car
  // already standing there.
  engine::CastOptions only_scenery;
  only_scenery.static_only = true;
  const auto ground = world->raycast({at.x, 60.f, at.z}, {0.f, -1.f, 0.f}, 80.f, only_scenery);
  if (!ground) return "nothing under " + std::to_string(at.x) + " " + std::to_string(at.z);
  // A roof or a prop is no place to put a car down.
  if (ground->point.y > 1.5f)
    return "a building or a prop stands at " + std::to_string(at.x) + " " + std::to_string(at.z);
  Object& car = v->object();
  // The rotation is replaced outright, so a tipped car also comes back level. It starts 0.6 m
  // above the ground found.
  car.transform.place({at.x, ground->point.y + 0.6f, at.z}, glm::angleAxis(glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f)));
  // Without this the car would carry the speed and spin it had before into its new place.
  if (auto* body = car.get<engine::RigidBody>()) {
    body->set_velocity(glm::vec3(0.f));
    body->set_angular_velocity(glm::vec3(0.f));
  }
  return "";
}

namespace {

// The forms of the runner's commands, checked before a script plays.
std::string drive_form(const std::vector<std::string>& a) {
  auto t = parse(a[0]), st = parse(a[1]);
  if (!t || !st || std::abs(*t) > 1.f || std::abs(*st) > 1.f)
    return "drive takes a throttle and a steer from -1 to 1, got " + a[0] + " " + a[1];
  return "";
}

// The distance is the last word in both named forms, so one parse of a.back() serves "chase 30"
// and "behind NAME 30"; the word count then tells a missing or extra name.
std::string place_car_form(const std::vector<std::string>& a) {
  if (a[0] == "chase" || a[0] == "behind") {
    const bool chase = a[0] == "chase";
    auto d = parse(a.back());
    if (a.size() != (chase ? 2u : 3u) || !d || *d < 3.f || *d > 200.f)
      return chase ? "place-car chase D: D from 3 to 200 metres" : "place-car behind NAME D: D from 3 to 200 metres";
    return "";
  }
  if (!parse(a[0]) || !parse(a[1]) || (a.size() > 2 && !parse(a[2])))
    return "place-car X Z [YAW], place-car chase D or place-car behind NAME D, got " + a[0] + " " + a[1] +
           (a.size() > 2 ? " " + a[2] : "");
  return "";
}

// Only the angle can be judged before the script plays; whether the named object exists is found
// out when the command runs.
std::string roll_car_form(const std::vector<std::string>& a) {
  auto d = parse(a[1]);
  if (!d || std::abs(*d) > 180.f) return "roll-car NAME DEGREES: from -180 to 180 (90 on its side, 180 on its roof)";
  return "";
}

// Words after "on" may be combined, as in "on decline once".
std::string autopilot_form(const std::vector<std::string>& a) {
  if (a[0] == "off") return a.size() > 1 ? "autopilot off takes nothing after off" : "";
  if (a[0] != "on") return "autopilot on or off, got " + a[0];
  for (std::size_t k = 1; k < a.size(); ++k)
    if (a[k] != "accept" && a[k] != "decline" && a[k] != "ignore" && a[k] != "once")
      return "autopilot on takes accept, decline, ignore or once, got " + a[k];
  return "";
}

}  // namespace

// Each command pairs the function that runs it with a form check. The run functions dereference
// parse() without testing it, so a form check must turn down whatever parse() cannot read;
// loosening one means adding a test in the other.
void register_autopilot_commands(Session& session) {
  ScenarioRunner::add_command(session, "drive",
                              {2, 2,
                               [](Session& s, const std::vector<std::string>& a) -> std::string {
                                 engine::VehicleController* v = engine::ActiveVehicle::controller();
                                 if (!v) return "no active player vehicle";
                                 // The autopilot goes first: stop() clears the script input, so
                                 // calling it after set_script_input() would wipe the values just
                                 // given, and a running autopilot would overwrite them on its next
                                 // frame.
                                 Autopilot::of(s.engine()).stop();
                                 v->set_script_input(*parse(a[0]), *parse(a[1]));
                                 return "";
                               },
                               drive_form});
  ScenarioRunner::add_command(session, "place-car",
                              {2, 3,
                               [](Session& s, const std::vector<std::string>& a) -> std::string {
                                 if (a[0] == "chase" || a[0] == "behind") {
                                   const bool chase = a[0] == "chase";
                                   const float d = *parse(a.back());
                                   Object* c = nullptr;
                                   if (chase) {
                                     GameManager* gm = GameManager::Instance.get();
                                     // Levels count from 1 and the vector from 0. Level 0, or one
                                     // past the end, gives no level object and so ends in the
                                     // error below.
                                     const int level = gm ? gm->PCCurrentLevel : 0;
                                     Object* l = gm && level >= 1 && std::size_t(level) <= gm->PCGameLevel.size()
                                                     ? gm->PCGameLevel[std::size_t(level - 1)].get()
                                                     : nullptr;
                                     c = l ? fleeing_car(*l) : nullptr;
                                     if (!c) return "no fleeing car in this level";
                                   } else {
                                     c = s.engine().find(a[1]);
                                     if (!c) return "no object named " + a[1];
                                   }
                                   const glm::vec3 ahead = flat(c->transform.rotation() * glm::vec3(0.f, 0.f, 1.f));
                                   if (glm::length(ahead) < 1e-3f) return a[1] + " is on its side";
                                   const glm::vec3 f = glm::normalize(ahead);
                                   // The car lands D metres behind the target, facing the same
                                   // way. For one at x 100, z 50 heading along +x, D = 30 gives x
                                   // 70, z 50 and atan2(1, 0) = 90 degrees, the yaw place_car()
                                   // expects for +x.
                                   return place_car(s.engine(), c->transform.position() - f * d,
                                                    glm::degrees(std::atan2(f.x, f.z)));
                                 }
                                 const float yaw = a.size() > 2 ? *parse(a[2]) : 0.f;
                                 return place_car(s.engine(), {*parse(a[0]), 0.f, *parse(a[1])}, yaw);
                               },
                               place_car_form});
  ScenarioRunner::add_command(session, "roll-car",
                              {2, 2,
                               [](Session& s, const std::vector<std::string>& a) -> std::string {
                                 // Turned about its own length where it stands: on its side or its roof, at rest.
                                 Object* c = s.engine().find(a[0]);
                                 if (!c) return "no object named " + a[0];
                                 const glm::quat turn = c->transform.rotation();
                                 const glm::vec3 along = turn * glm::vec3(0.f, 0.f, 1.f);
                                 // The turn is applied on top of the present rotation, so it adds
                                 // to any roll already there and leaves the direction the object
                                 // points in unchanged. The 0.8 m lift gives the body room to turn
                                 // over above the road.
                                 c->transform.place(c->transform.position() + glm::vec3(0.f, 0.8f, 0.f),
                                                    glm::angleAxis(glm::radians(*parse(a[1])), along) * turn);
                                 if (auto* body = c->get<engine::RigidBody>()) {
                                   body->set_velocity(glm::vec3(0.f));
                                   body->set_angular_velocity(glm::vec3(0.f));
                                 }
                                 return "";
                               },
                               roll_car_form});
  ScenarioRunner::add_command(session, "autopilot",
                              {1, 3,
                               [](Session& s, const std::vector<std::string>& a) -> std::string {
                                 Autopilot& ap = Autopilot::of(s.engine());
                                 if (a[0] == "off") {
                                   ap.stop();
                                   return "";
                                 }
                                 // Both settings go back to their defaults on each "on", so
                                 // nothing carries over from an earlier command. If two answers
                                 // are given, the later word wins.
                                 ap.answer = Autopilot::Answer::accept;
                                 ap.once = false;
                                 for (std::size_t k = 1; k < a.size(); ++k) {
                                   if (a[k] == "accept") ap.answer = Autopilot::Answer::accept;
                                   else if (a[k] == "decline") ap.answer = Autopilot::Answer::decline;
                                   else if (a[k] == "ignore") ap.answer = Autopilot::Answer::ignore;
                                   else if (a[k] == "once") ap.once = true;
                                 }
                                 ap.on = true;
                                 engine::log("Autopilot on");
                                 return "";
                               },
                               autopilot_form});
}

// Gives the one living driver, making it on first use. It is kept across scene loads, so a script
// can switch it on before the gameplay scene is there, and one that is being destroyed is passed
// over.
Autopilot& Autopilot::of(engine::Engine& e) {
  for (Object* o : e.find_all("Autopilot"))
    if (auto* a = o->get<Autopilot>(); a && !o->destroying()) return *a;
  Object& o = e.create("Autopilot");
  o.keep_across_loads();
  auto& a = o.add<Autopilot>();
  e.flush();
  return a;
}

// Lets go of both kinds of input, or the car would go on with the last throttle and steer it was
// given. The plan and the timers stay as they are; new_scene() is what resets them.
void Autopilot::stop() {
  on = false;
  release_walk();
  if (engine::VehicleController* v = engine::ActiveVehicle::controller()) v->clear_script_input();
  set_activity("idle");
}

// Called on every frame of a state, so it logs a change and not each call.
void Autopilot::set_activity(const char* a) {
  if (activity_ == a) return;
  activity_ = a;
  engine::log(std::string("Autopilot: ") + a);
}

// Runs on each active frame that is not spent walking, so it has to work when no axis is set.
void Autopilot::release_walk() {
  for (const char* axis : {"Vertical", "Horizontal", "Fire1", "Fire2", "Mouse X", "Mouse Y"})
    engine::Input::clear_axis(axis, source);
}

// Needs a live GameManager, which on_frame() has checked. Everything remembered from the scene
// before is dropped or looked up again here, so a new field that belongs to one scene has to be
// reset here too.
void Autopilot::new_scene() {
  GameManager* gm = GameManager::Instance.get();
  // The manager's object stands for the loaded scene: a load brings another one, and on_frame()
  // sees the difference even when the scene has the same name.
  scene_marker_ = engine::Ref<Object>(gm->object());
  buttons_.clear();
  for (auto* b : engine().components<engine::ui::Button>()) buttons_.emplace_back(b);
  car_ = engine::Ref<Object>(gm->car());
  criminal_ = {};
  const int level = gm->PCCurrentLevel;
  if (gm->PCCurrentMode == mode::career && level >= 1 && std::size_t(level) <= gm->PCGameLevel.size())
    if (Object* l = gm->PCGameLevel[std::size_t(level - 1)].get()) criminal_ = engine::Ref<Object>(fleeing_car(*l));
  plan_ = {};
  button_seen_.clear();
  calls_answered_ = 0;
  result_seen_ = false;
  // -1 lies before any game time, so it reads as not started for the "since" fields and as already
  // over for the "until" fields.
  slow_since_ = reverse_until_ = tipped_since_ = back_off_until_ = kturn_until_ = avoid_until_ = blocked_since_ = -1.f;
  retries_ = 0;
  rams_seen_ = 0;
}

// Returns true only on the frame the click happens. The first sighting just notes the time and
// returns false, so a button first seen at 10.0 s is clicked on a frame around 10.6 s, and callers
// must keep asking each frame.
bool Autopilot::press(const char* label) {
  for (auto& ref : buttons_) {
    engine::ui::Button* b = ref.get();
    if (!b || b->label() != label || !b->reachable()) continue;
    // A player needs a moment to see a button before pressing it.
    const float now = float(engine().real_time());
    if (button_seen_ != label) {
      button_seen_ = label;
      button_seen_at_ = now;
      return false;
    }
    if (now - button_seen_at_ < press_delay) return false;
    // Forgotten before the click, so a button with this label has to be seen for the full delay
    // again before the next press.
    button_seen_.clear();
    b->click();
    engine::log(std::string("Autopilot pressed ") + label);
    return true;
  }
  return false;
}

// Each successful press returns, so one frame clicks one button at most, and the order of the
// tests is their priority.
void Autopilot::press_buttons() {
  if (press("press_ok")) return;
  // A car that asks for repair gets it, as a player would before it is wrecked.
  if (const engine::VehicleController* v = engine::ActiveVehicle::controller();
      v && v->damage_share() >= 0.75f && press("RepairCar"))
    return;
  // With `once`, only the first call answered since the scene began gets an answer. With `ignore`,
  // neither test below matches and calls are left alone.
  const bool answering = !once || calls_answered_ == 0;
  if (answering && answer == Answer::accept && press("AcceptOpenWorldMission")) {
    ++calls_answered_;
    return;
  }
  if (answering && answer == Answer::decline && press("DeclineOpenWorldMission")) {
    ++calls_answered_;
    return;
  }
  // With `once` the result screen's button is not pressed either, so the run stays where the first
  // call ended.
  if (!once && press("OpenWorldContinueButton")) return;
}

void Autopilot::on_frame() {
  if (!on) return;
  engine::Engine& e = engine();
  GameManager* gm = GameManager::Instance.get();
  if (e.active_scene() != "PCGamePlay" || !gm) {
    release_walk();
    set_activity("idle");
    return;
  }
  // Has to come before the buttons and the car are used, as the references held until now belong
  // to the scene before.
  if (scene_marker_.get() != &gm->object()) new_scene();
  press_buttons();

  Object* car = car_.get();
  auto* vc = car ? car->get<engine::VehicleController>() : nullptr;
  // The car must also be the active vehicle; until the policeman has taken it over, this is false
  // and he is walked to it.
  const bool driving = vc && engine::ActiveVehicle::controller() == vc;
  if (!driving) {
    Object* man = gm->PCPoliceman.get();
    // While the briefing panel is up he stands still; press_buttons() above has already had its
    // chance to close it.
    const bool briefing = gm->PCInstructionPannel && gm->PCInstructionPannel->active();
    if (man && man->active() && !briefing && (gm->PCCurrentMode == mode::career || gm->PCCurrentMode == mode::free_roam)) {
      walk_to_car();
    } else {
      release_walk();
      set_activity("waiting");
    }
    return;
  }
  release_walk();
  drive();
}

// Expects the policeman to exist, as on_frame() has checked. The goal is the car's child tagged
// "check_point"; if there are several, the last one counts.
void Autopilot::walk_to_car() {
  Object* man = GameManager::Instance->PCPoliceman.get();
  Object* car = car_.get();
  Object* door = nullptr;
  if (car)
    for (Object* c : car->children())
      if (c->tag == "check_point" && !c->destroying()) door = c;
  if (!door) {
    release_walk();
    set_activity("waiting");
    return;
  }
  set_activity("walking");
  const glm::vec3 p = man->transform.position(), t = door->transform.position();
  const float yaw = man->transform.euler_angles().y;
  // Wrapped so that he turns the short way: heading 350 with yaw 10 is -20, not 340. That asks for
  // -10 units, held to -5, which is 10 degrees this frame and the rest on the next.
  const float turn = engine::wrap_signed_degrees(city::heading(p, t) - yaw);
  // The look axis turns him by lookSpeed (2 degrees) per unit each frame.
  engine::Input::set_axis("Mouse X", std::clamp(turn / 2.f, -5.f, 5.f), source);
  engine::Input::set_axis("Mouse Y", 0.f, source);
  // He walks only when facing within 25 degrees of the door and otherwise turns on the spot, which
  // keeps him from circling it.
  if (std::abs(turn) < 25.f) engine::Input::set_axis("Vertical", 1.f, source);
  else engine::Input::clear_axis("Vertical", source);
}

// Returns false when there is nothing to drive to, and drive() then brakes; `where` is only to be
// used on true. `chase` is set when the goal is a car to ram, `full_speed` when corners are not to
// be slowed for, and `then` when a further ring is known.
bool Autopilot::objective(glm::vec3& where, Object*& chase, bool& full_speed, std::optional<glm::vec3>& then) {
  GameManager* gm = GameManager::Instance.get();
  chase = nullptr;
  full_speed = false;
  then.reset();
  auto* police = car_ ? car_->get<PCPoliceCar>() : nullptr;
  switch (gm->PCCurrentMode) {
    case 1: {
      if (GameManager::ISPCLevelCompleted) return false;
      Object* c = criminal_.get();
      if (!c || !c->active()) return false;
      where = c->transform.position();
      chase = c;
      return true;
    }
    case 2: {
      Object* gifts = gm->PCGiftsFreeMode.get();
      if (!gifts) return false;
      // The nearest box by level straight-line distance, not by road. It is chosen again each
      // frame, so the goal moves on once a box is gone or inactive.
      float best = std::numeric_limits<float>::max();
      const glm::vec3 p = car_->transform.position();
      for (Object* g : gifts->children()) {
        if (g->destroying() || !g->active() || g->tag != "GiftBox") continue;
        const float d = glm::length(flat(g->transform.position() - p));
        if (d < best) {
          best = d;
          where = g->transform.position();
        }
      }
      return best < std::numeric_limits<float>::max();
    }
    case 3: {
      Object* go = gm->go.get();
      if (!GameManager::isLevelTimeStart || !go) return false;
      const int n = gm->OpenWorldMissonNumer;
      // These two are a plain run to the end of the straight, over when the police car reports
      // completion.
      if (n == 3 || n == 8) {
        if (police && police->completed()) return false;
        where = city::straight_end();
        full_speed = true;
        return true;
      }
      if (n == 4) {
        // Four hits end the chase, and the car then waits.
        if (police && police->hit_counter() >= 4) return false;
        Object* c = fleeing_car(*go);
        if (!c) return false;
        where = c->transform.position();
        chase = c;
        return true;
      }
      const bool to_end = n == 2 || n == 5 || n == 6 || n == 9;
      // Points that are inactive or being destroyed are left out, so the first in the list is the
      // next one to reach and an empty list means all are done.
      const auto ahead = tagged_in_order(*go, to_end ? "EndPoint" : "CheckPoint");
      if (ahead.empty()) return false;
      where = ahead[0]->transform.position();
      // A ring trail is driven through: knowing the ring after, the car keeps its speed.
      if (!to_end && ahead.size() > 1) then = ahead[1]->transform.position();
      return true;
    }
    default: return false;
  }
}

// Builds the way from one place to another as points in the right-hand lane. The start is matched
// to a road by position and heading, the goal by position alone. The result has at least one
// point.
std::vector<glm::vec3> Autopilot::leg(glm::vec3 from, glm::vec3 heading, glm::vec3 to) const {
  const auto& g = city::RoadGraph::get();
  const auto& from_edge = g.edges()[std::size_t(edge_along(from, heading))];
  const auto& to_edge = g.edges()[std::size_t(g.nearest_edge(to))];
  auto pos = [&](int n) { return g.nodes()[std::size_t(n)].position; };
  std::vector<glm::vec3> points;
  // On the objective's own road and heading for it: straight there.
  const bool same = (from_edge.a == to_edge.a && from_edge.b == to_edge.b);
  if (same && glm::dot(flat(to - from), flat(heading)) > 0.f) {
    // Along the road, in the right-hand lane.
    glm::vec3 d = flat(pos(to_edge.b) - pos(to_edge.a));
    // The road is taken in the car's own direction, so that `right` is the car's right whichever
    // way round the road's nodes are stored.
    if (glm::dot(d, flat(heading)) < 0.f) d = -d;
    d = glm::normalize(d);
    const glm::vec3 right{d.z, 0.f, -d.x};
    // The goal is projected onto the centre line, then moved into the lane. On a road along +z at
    // x = 0, a goal at x 2, z 40 gives the point x 3.5, z 40 with the usual lane offset.
    const glm::vec3 on_road = pos(to_edge.a) + d * glm::dot(flat(to - pos(to_edge.a)), d);
    points.push_back(on_road + right * lane_);
    return points;
  }
  float best = std::numeric_limits<float>::max();
  std::vector<int> best_route;
  for (int s : {from_edge.a, from_edge.b}) {
    // Turning round costs a good deal more than its length.
    const bool behind = glm::dot(flat(pos(s) - from), flat(heading)) < 0.f;
    // An end 40 m behind counts as 190 m, so a longer way ahead is taken unless it costs more than
    // that.
    const float to_start = glm::length(flat(pos(s) - from)) + (behind ? 150.f : 0.f);
    for (int goal : {to_edge.a, to_edge.b}) {
      // When the start lies behind, the car will have turned round by then, so the route is asked
      // for with the opposite heading.
      auto route = g.route(s, goal, behind ? -heading : heading);
      if (route.empty()) continue;
      const float cost = to_start + g.length(route) + glm::length(flat(to - pos(goal)));
      if (cost < best) {
        best = cost;
        best_route = std::move(route);
      }
    }
  }
  // With no route in the graph, the car heads straight for the goal.
  if (best_route.empty()) {
    points.push_back(to);
    return points;
  }
  // The last node may be the far end of the objective's road: stop at the objective instead.
  if (best_route.size() >= 2) {
    const int last = best_route.back(), prev = best_route[best_route.size() - 2];
    // When the route's last two nodes are the two ends of the goal's road, going to the last one
    // would pass the goal and come back. With the goal between A and B, a route ending A, B is cut
    // to end at A.
    const bool on_last_road = (to_edge.a == last && to_edge.b == prev) || (to_edge.a == prev && to_edge.b == last);
    if (on_last_road) best_route.pop_back();
  }
  // Lane points over the whole way, from the car through the crossings to the objective.
  std::vector<glm::vec3> way{flat(from)};
  for (int n : best_route) way.push_back(flat(pos(n)));
  way.push_back(flat(to));
  auto right_of = [](glm::vec3 d) {
    const float l = glm::length(d);
    return l > 1e-4f ? glm::vec3(d.z, 0.f, -d.x) / l : glm::vec3(0.f);
  };
  // Starts at 1, as the car's own position is only needed for the direction of the first stretch.
  for (std::size_t k = 1; k < way.size(); ++k) {
    const glm::vec3 r_in = right_of(way[k] - way[k - 1]);
    const glm::vec3 r_out = k + 1 < way.size() ? right_of(way[k + 1] - way[k]) : r_in;
    const float c = glm::dot(r_in, r_out);
    // Places the corner point at lane distance from both roads. For a right angle c is 0 and the
    // side is the sum of both, 1.41 long, so 3.5 m of lane puts the point 4.95 m from the node.
    // Within about 14 degrees of straight the incoming side will do, and the 0.3 floor keeps a
    // near U-turn from throwing the point far out.
    const glm::vec3 side = c > 0.97f ? r_in : (r_in + r_out) / std::max(1.f + c, 0.3f);
    points.push_back(way[k] + side * lane_);
  }
  return points;
}

void Autopilot::plan_route(glm::vec3 from, glm::vec3 heading, glm::vec3 to, const std::optional<glm::vec3>& then) {
  plan_.points = leg(from, heading, to);
  plan_.target = to;
  plan_.replanned_at = float(engine().game_time());
  if (!then) return;
  const auto& pts = plan_.points;
  // The second leg starts with the direction the car will arrive in, taken from the last stretch
  // of the first, so its choice of road and its cost for turning round fit that moment. With these
  // points appended, the first goal is no longer the last point and the car does not brake for it.
  const glm::vec3 arrive = flat(to - (pts.size() >= 2 ? pts[pts.size() - 2] : from));
  auto more = leg(to, glm::length(arrive) > 1e-3f ? arrive : heading, *then);
  plan_.points.insert(plan_.points.end(), more.begin(), more.end());
}

void Autopilot::find_cones() {
  // Rebuilt each driving frame, so the list empties and the lane goes back to normal as soon as
  // the call is over.
  cones_.clear();
  GameManager* gm = GameManager::Instance.get();
  const int n = gm->OpenWorldMissonNumer;
  if (gm->PCCurrentMode == mode::open_world && GameManager::isLevelTimeStart && n >= 1 &&
      std::size_t(n) <= gm->OpenWorldMisson.size())
    if (Object* m = gm->OpenWorldMisson[std::size_t(n - 1)].get(); m && m->active())
      for (Object* c : m->children())
        if (c->tag == "Hit" && c->active() && !c->destroying()) cones_.push_back(flat(c->transform.position()));
  // With cones on the centre line, keep well over to the right.
  lane_ = cones_.empty() ? 3.5f : 4.6f;
}

// Shifts `aim` sideways when the line to it passes too close to a cone, and returns whether any
// cone was that close, which the caller uses to slow down.
bool Autopilot::keep_clear_of_cones(glm::vec3 p, glm::vec3 h, glm::vec3& aim) const {
  constexpr float clear = 2.8f;  // half the widest car, half a cone and room to spare
  glm::vec3 d = flat(aim - p);
  float len = glm::length(d);
  // An aim almost on top of the car gives no usable direction, so the heading stands in for it at
  // a length of 1 m.
  if (len < 1.f) {
    d = h;
    len = 1.f;
  }
  const glm::vec3 dir = d / len;
  const glm::vec3 right{dir.z, 0.f, -dir.x};
  bool near = false;
  float shift = 0.f;
  for (const glm::vec3& c : cones_) {
    const glm::vec3 rel = c - p;
    const float along = glm::dot(rel, dir);
    // Cones just behind still count for 3 m, until the car's tail is past them.
    if (along < -3.f || along > 35.f) continue;
    const float lat = glm::dot(rel, right);
    if (std::abs(lat) >= clear) continue;
    // The shift is scaled from the cone's distance to the aim's. A cone 10 m ahead and 0.8 m to
    // the right, with the aim 20 m off, needs 2 m of room there, so the aim moves 4 m left.
    // Treating nearer cones as 6 m away keeps the scale from growing without bound.
    near = true;
    // Move the line toward the aim so that it passes the cone `clear` metres to its side.
    const float need = (lat > 0.f ? -1.f : 1.f) * (clear - std::abs(lat)) * len / std::max(along, 6.f);
    // The largest single shift wins; shifts for cones on opposite sides are not added up.
    if (std::abs(need) > std::abs(shift)) shift = need;
  }
  aim += right * std::clamp(shift, -6.f, 6.f);
  return near;
}

// Runs only when car_ holds the active vehicle, so neither pointer is tested here.
void Autopilot::drive() {
  Object* car = car_.get();
  auto* vc = car->get<engine::VehicleController>();
  if (!vc->engine_running()) {
    vc->set_script_input(0.f, 0.f);
    set_activity("parked");
    return;
  }
  glm::vec3 where{0.f};
  Object* chase = nullptr;
  bool full = false;
  std::optional<glm::vec3> then;
  // The brake is held only while the car rolls forward faster than 1 km/h, as holding it at a
  // standstill would send the car backwards.
  if (!objective(where, chase, full, then)) {
    // Nothing to do: stop and wait for what comes.
    vc->set_script_input(vc->forward_speed_kmh() > 1.f ? -1.f : 0.f, 0.f);
    set_activity("waiting");
    plan_ = {};
    return;
  }
  set_activity(chase ? "chasing" : full ? "speeding" : "driving");
  find_cones();
  const float now = float(engine().game_time());
  const glm::vec3 p = car->transform.position();
  // A chased car moves all the time, so it has to get 10 m from the planned target before that
  // alone calls for a new route.
  const bool moved = glm::length(flat(where - plan_.target)) > (chase ? 10.f : 2.f);
  // A standing objective keeps its plan through a crossing: there the nearest road is ambiguous.
  const auto& g = city::RoadGraph::get();
  const bool in_crossing = glm::length(flat(g.nodes()[std::size_t(g.nearest(p))].position - p)) < 14.f;
  // Routes are renewed each second in a chase and every 4 s otherwise. A planning time below -50
  // is no real time but a request: drive_towards() sets -100 after getting stuck, and that gets a
  // new plan even inside a crossing.
  const bool due = now - plan_.replanned_at > (chase ? 1.f : 4.f) &&
                   (chase || !in_crossing || plan_.replanned_at < -50.f);
  if (plan_.points.empty() || moved || due) plan_route(p, car->transform.forward(), where, then);
  steer_along(*vc, chase, full);
}

// The order matters: the aim and the top speed are set first, ramming may replace the aim, then
// corners and traffic adjust both, and only the final values become throttle and steer.
void Autopilot::steer_along(engine::VehicleController& vc, Object* chase, bool full_speed) {
  Object* car = car_.get();
  Steering s;
  s.now = float(engine().game_time());
  s.p = flat(car->transform.position());
  s.h = flat(car->transform.forward());
  // A car standing on its nose has no level heading, and normalizing that would spread NaN into
  // the steering, so +z stands in.
  s.h = glm::length(s.h) > 1e-4f ? glm::normalize(s.h) : glm::vec3(0.f, 0.f, 1.f);
  s.speed = ms(vc.speed_kmh());

  right_if_tipped(*car, s.now);

  // Backing out of a wall or a car it got stuck against.
  if (s.now < reverse_until_) {
    vc.set_script_input(-1.f, reverse_steer_);
    return;
  }

  // The points already reached fall away.
  auto& pts = plan_.points;
  // The last point is never removed, so the car keeps something to aim at until the objective
  // itself changes.
  while (pts.size() > 1) {
    const glm::vec3 a = flat(pts.front());
    const glm::vec3 b = flat(pts[1]);
    const bool close = glm::length(a - s.p) < 7.f;
    // Passed means beyond the point in the direction of the next stretch. The 25 m limit keeps a
    // far-off point from being dropped just because the car happens to lie on that side of it.
    const bool passed = glm::dot(s.p - a, b - a) > 0.f && glm::length(a - s.p) < 25.f;
    if (!close && !passed) break;
    pts.erase(pts.begin());
  }

  s.aim = pts.empty() ? s.p + s.h : flat(pts.front());
  // Starts from the car's top speed and the later steps lower it; only pulling out round a blocker
  // sets a floor.
  s.desired = ms(vc.max_speed_kmh);
  const bool direct = chase && close_in_on(*car, *chase, s);
  // A direct chase steers at the target instead of the plan, so the plan's corners do not apply to
  // it.
  if (!direct && !full_speed) slow_for_corners(chase != nullptr, s);
  keep_behind_traffic(*car, chase, s);
  drive_towards(vc, s);
}

void Autopilot::right_if_tipped(Object& car, float now) {
  // Lying on its side or roof: the reload button puts it back on its wheels.
  if (car.transform.up().y < 0.5f) {
    if (tipped_since_ < 0.f) tipped_since_ = now;
    // The wait lets a car that is only bouncing come down by itself, and clearing the timer
    // afterwards gives each reload another 1.5 s to work.
    if (now - tipped_since_ > 1.5f && GameManager::Instance) {
      GameManager::Instance->ReloadVehicle();
      engine::log("Autopilot pressed ReloadVehicle");
      tipped_since_ = -1.f;
    }
  } else {
    tipped_since_ = -1.f;
  }
}

// Returns true when the aim is now the target itself rather than a point of the plan. The slower
// pace after a ram applies in either case.
bool Autopilot::close_in_on(Object& car, Object& chase, Steering& s) {
  bool direct = false;
  auto* police = car.get<PCPoliceCar>();
  const glm::vec3 p = s.p, h = s.h;
  const glm::vec3 c = flat(chase.transform.position());
  const float dist = glm::length(c - p);
  // Each new hit starts 2.2 s at 20 km/h or less, which lets the target draw away for another
  // run-up.
  if (police && police->hit_counter() > rams_seen_) {
    rams_seen_ = police->hit_counter();
    back_off_until_ = s.now + 2.2f;
  }
  // Ram straight at it when it is close, or ahead on the same road.
  const auto& g = city::RoadGraph::get();
  const bool same_road = g.nearest_edge(c) == g.nearest_edge(p) && glm::dot(c - p, h) > 0.f;
  if (dist < 25.f || (same_road && dist < 150.f)) {
    direct = true;
    glm::vec3 vel{0.f};
    if (auto* rb = chase.get<engine::RigidBody>()) vel = flat(rb->velocity());
    // The closing speed is held to at least 4 m/s, so a target that is as fast as the car cannot
    // cause a division by zero. The tiny offset does the same for two cars at one spot.
    const float closing = std::max(s.speed - glm::dot(vel, glm::normalize(c - p + glm::vec3(1e-4f))), 4.f);
    // Leads the target by the time needed to reach it, at most 1.2 s. At 20 m distance, with 20
    // m/s against its 10 straight ahead, that would be 2 s, so the aim lies 12 m in front of it.
    s.aim = c + vel * std::clamp(dist / closing, 0.f, 1.2f);
    // Close in fast, but not so fast that a turn of the road throws the car past it.
    const float its_speed = glm::length(vel);
    s.desired = std::min(s.desired, its_speed + ms(dist > 40.f ? 60.f : 30.f));
    // It may turn at the next crossing: arrive there slow enough to turn after it.
    if (dist > 12.f) {
      // Each crossing within 170 m ahead and 10 m to the side caps the speed so that 45 km/h is
      // reached 8 m before it. At 58 m that allows sqrt(12.5² + 2 * 6 * 50) = 27.5 m/s, or 99
      // km/h.
      for (const auto& node_at : g.nodes()) {
        const glm::vec3 node = flat(node_at.position);
        const float ahead = glm::dot(node - p, h);
        const float aside = std::abs(glm::dot(node - p, glm::vec3(h.z, 0.f, -h.x)));
        if (ahead > 0.f && ahead < 170.f && aside < 10.f)
          s.desired = std::min(s.desired, std::sqrt(ms(45.f) * ms(45.f) + 2.f * brake_rate * std::max(ahead - 8.f, 0.f)));
      }
    }
  }
  if (s.now < back_off_until_) s.desired = std::min(s.desired, ms(20.f));
  return direct;
}

void Autopilot::slow_for_corners(bool chasing, Steering& s) const {
  const auto& pts = plan_.points;
  // Slow down ahead of corners: the sharper the turn, the slower.
  glm::vec3 prev = s.p;
  float along = 0.f;
  // Looks at up to four points ahead. The last point of the plan has no stretch after it, so it is
  // no corner and falls to the arrival rule below.
  for (std::size_t k = 0; k + 1 < pts.size() && k < 4; ++k) {
    along += glm::length(flat(pts[k]) - prev);
    const float turn = std::abs(engine::yaw_between(flat(pts[k]) - prev, flat(pts[k + 1]) - flat(pts[k])));
    if (turn > 20.f) {
      // A right angle is taken at 122 - 90 = 32 km/h, and turns of 92 degrees or more at 30. With
      // the corner 29 m away, braking counts from 25 m and allows about 70 km/h now.
      const float corner = ms(std::clamp(122.f - turn, 30.f, 110.f));
      s.desired = std::min(s.desired, std::sqrt(corner * corner + 2.f * brake_rate * std::max(along - 4.f, 0.f)));
    }
    prev = flat(pts[k]);
  }
  // Arriving: no need to race past the objective.
  if (pts.size() == 1 && !chasing)
    s.desired = std::min(s.desired, std::max(ms(40.f), std::sqrt(2.f * brake_rate * glm::length(s.aim - s.p))));
}

void Autopilot::keep_behind_traffic(Object& car, Object* chase, Steering& s) {
  const glm::vec3 h = s.h;
  const float now = s.now;
  // A car ahead (traffic crossing or in the lane): keep behind it, and pull out into the other
  // lane only when it has blocked the way for a while.
  if (auto* world = engine::PhysicsWorld::current()) {
    engine::CastOptions opt;
    opt.ignore = &car;
    const glm::vec3 from = car.transform.position() + glm::vec3(0.f, 0.9f, 0.f) + h * 3.f;
    bool blocked = false;
    // The look-ahead grows with speed: 29 m at 20 m/s. Only something with a rigid body counts as
    // traffic, and the chased car is left out because it is meant to be hit.
    if (auto hit = world->sphere_cast(from, 1.1f, h, 5.f + s.speed * 1.2f, opt))
      if (hit->object && hit->object != chase && hit->object->get<engine::RigidBody>()) {
        blocked = true;
        // Aims to be standing 3 m short of the hit: 9 m away allows sqrt(2 * 6 * 6), about 8.5
        // m/s.
        s.desired = std::min(s.desired, std::sqrt(2.f * brake_rate * std::max(hit->distance - 3.f, 0.f)));
      }
    // After 2.5 s blocked, each further blocked frame renews the pull-out, so it lasts 2.5 s
    // beyond the last of them.
    if (!blocked) blocked_since_ = -1.f;
    else if (blocked_since_ < 0.f) blocked_since_ = now;
    else if (now - blocked_since_ > 2.5f) avoid_until_ = now + 2.5f;
  }
  // Pulling out would cross the centre line, where a checkpoint call's cones stand: there the
  // car stays behind, as traffic always moves on.
  if (now < avoid_until_ && cones_.empty()) {
    // 7 m to the left is twice the usual lane offset, which puts the aim in the oncoming lane.
    s.aim += glm::vec3(-h.z, 0.f, h.x) * 7.f;
    // The floor of 12 km/h is applied last, or the braking for the blocker would keep the car
    // standing behind it and it could never pull out.
    s.desired = std::max(std::min(s.desired, ms(30.f)), ms(12.f));
  }
  if (!cones_.empty()) {
    // A careful pace along the cones: room to brake for a car that turns in ahead.
    s.desired = std::min(s.desired, ms(90.f));
    if (keep_clear_of_cones(s.p, h, s.aim)) s.desired = std::min(s.desired, ms(40.f));
  }
}

// The only step that turns aim and speed into input. It may override both to turn round, and it
// notices when the car is stuck.
void Autopilot::drive_towards(engine::VehicleController& vc, const Steering& s) {
  const float now = s.now, speed = s.speed;
  float desired = s.desired;
  const float alpha = engine::yaw_between(s.h, s.aim - s.p);
  // The way on lies behind: back round in a turn of three points rather than circle into a wall.
  if (std::abs(alpha) > 110.f && speed < ms(12.f) && kturn_until_ < now) kturn_until_ = now + 3.f;
  // The turn lasts 3 s at most and ends early once the aim is within 60 degrees. The gap to the
  // 110 that starts it keeps the car from switching back and forth.
  if (now < kturn_until_) {
    if (std::abs(alpha) < 60.f) {
      kturn_until_ = -1.f;
    } else {
      // Brakes first while still rolling forward, then backs up gently. The wheels point away from
      // the aim because in reverse that swings the nose towards it.
      vc.set_script_input(vc.forward_speed_kmh() > 2.f ? -1.f : -0.7f, alpha > 0.f ? -1.f : 1.f);
      return;
    }
  }
  if (std::abs(alpha) > 50.f) desired = std::min(desired, ms(22.f));
  // Full lock from 28 degrees off; 14 degrees gives half.
  float steer = std::clamp(alpha / 28.f, -1.f, 1.f);
  // Full throttle when 4 m/s or more too slow, full brake when as much too fast, and in proportion
  // between.
  float throttle = std::clamp((desired - speed) / 4.f, -1.f, 1.f);
  if (throttle < 0.f && speed < 1.5f) throttle = 0.f;  // a brake at a standstill would reverse
  last_steer_ = steer;

  // Pressing on but not moving: back out with the wheels the other way, then try again.
  if (throttle > 0.3f && speed < 0.8f) {
    if (slow_since_ < 0.f) slow_since_ = now;
    // Throttle without movement for 1.2 s means stuck. The 1.4 s of reversing start on the next
    // frame, when steer_along() finds reverse_until_ ahead of the clock and skips the rest.
    if (now - slow_since_ > 1.2f) {
      reverse_until_ = now + 1.4f;
      reverse_steer_ = alpha > 0.f ? -1.f : 1.f;
      slow_since_ = -1.f;
      ++retries_;
      // Far below the -50 that drive() tests for, so the route is planned anew from wherever the
      // reversing leaves the car.
      plan_.replanned_at = -100.f;
      engine::log("Autopilot reversing");
    }
  } else {
    slow_since_ = -1.f;
  }
  vc.set_script_input(throttle, steer);
}

}  // namespace siren
