/*
 * Feeds the game a seeded random stream of player actions and counts what comes of it. run()
 * alternates play_session(), which repeats act() and observe() and counts one event a round, with
 * head_home(), which has to reach the main menu in time; a miss is recorded as stuck and the game
 * is started anew. Frames run through frames(), which also tallies scene changes. The random
 * choices come from one generator, so adding, removing or reordering a draw changes what follows
 * for a given seed.
 */
#include "app/Monkey.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "app/Autopilot.h"
#include "platform/ads_sdk/full_screen_touch.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_controller.h"

namespace siren {
namespace {

using engine::ads::FullScreenTouch;

// The name under which axis values are set, so that they can be cleared together by
// clear_source().
constexpr const char* source = "monkey";
constexpr int finger_count = 5;
constexpr double press_delay = 0.6;  // real seconds a player takes to find the next button

// The keys a player's keyboard or controller gives the game.
const char* const keys[] = {"W",     "A", "S", "D",      "UpArrow", "DownArrow", "LeftArrow",   "RightArrow",
                            "Space", "H", "R", "Escape", "Return",  "LeftAlt",   "LeftControl", "LeftShift"};
const char* const walking_axes[] = {"Vertical", "Horizontal", "Fire1", "Fire2"};

// The way back to the main menu, in the order a player would try: stay in the game, close what
// is open, back out, leave the level; on the first start the country must be chosen first.
const char* const way_home[] = {
    "no",
    "close_not_enough_cash",
    "close_reward_popup",
    "close_daily_reward",
    "PCHideRewardedVideoPopUp",
    "close_controls",
    "hide_setting",
    "HideCreditPanel",
    "HideFlagPanel",
    "back_from_store_pannel",
    "back_from_levelSelection",
    "backFrom_ModeSelection",
    "BackFromGerageShop",
    "GoToMainMenu",
    "menu",
    "OpenWorldContinueButton",
    "pause",
    "PressNextButton",
    "ShowCountery(1)",
};
// Never pressed on the way back: it ends the game instead of reaching the menu.
constexpr const char* quit_label = "yes";

}  // namespace

// The first placeholder is empty for the first scene and a comma for the later ones: two scenes A
// and B entered 3 times and once give "scenes: A 3, B 1".
std::string MonkeyReport::summary() const {
  std::string s = fmt::format("monkey: {} events, {} sessions, {} stuck, scenes:", events, sessions, stuck.size());
  for (std::size_t i = 0; i < scenes.size(); ++i)
    s += fmt::format("{} {} {}", i ? "," : "", scenes[i].first, scenes[i].second);
  if (scenes.empty()) s += " none";
  return s;
}

std::string MonkeyReport::outcomes() const {
  return fmt::format(
      "monkey: seed {}, {} game starts, levels won {} lost {}, missions completed {} failed {}, {} error lines", seed,
      games, levels_won, levels_lost, missions_completed, missions_failed, error_lines);
}

// The seed is read from options_, as the parameter has been moved from. Members are initialised in
// the order the class declares them, so options_ must stay declared ahead of rng_.
Monkey::Monkey(MonkeyOptions options) : options_(std::move(options)), rng_(options_.seed), fingers_(finger_count) {
  report_.seed = options_.seed;
}

// Covers a run that was left early; after a full run() there is no game and end_game() does
// nothing.
Monkey::~Monkey() { end_game(); }

// Valid only between start_game() and end_game(), since game_ is null otherwise.
engine::Engine& Monkey::engine() { return game_->engine(); }

// The scene's name is not enough: an ad or a popup may lie over the menu. It counts as reached
// once "play" itself can be pressed.
bool Monkey::at_main_menu(const engine::Engine& e) {
  if (e.active_scene() != "PCMainMenu" || FullScreenTouch::covering()) return false;
  for (engine::ui::Button* b : pressable(e))
    if (b->label() == "play") return true;
  return false;
}

// A button counts only if a hit test at its centre finds that same button, so one covered there by
// another is left out. Those without a Rect are dropped too, which lets inside() and head_home()
// use the Rect of a listed button without a null check.
std::vector<engine::ui::Button*> Monkey::pressable(const engine::Engine& e) {
  std::vector<engine::ui::Button*> out;
  for (engine::ui::Button* b : e.components<engine::ui::Button>()) {
    if (!b->reachable()) continue;
    const auto* r = b->object().get<engine::ui::Rect>();
    if (r && engine::ui::UiSystem::button_at(e, r->box().center()) == b) out.push_back(b);
  }
  return out;
}

// --- the game -----------------------------------------------------------------------------------

void Monkey::start_game() {
  SessionOptions so = options_.session;
  // Each game takes its own seed from the run's generator, so a run of several games still replays
  // from one number.
  so.seed = rng_.next();
  game_ = std::make_unique<Session>(so);
  ++report_.games;
  if (options_.on_game_start) options_.on_game_start(*game_);
  const auto names = engine().scene_names();
  if (!names.empty()) engine().load_scene(names.front());
  // Emptied so that the first frame of the new game counts its scene as entered, even if the last
  // game ended in the same one.
  scene_.clear();
  complete_shown_ = fail_shown_ = false;
  autopilot_events_ = 0;
  mouse_on_ad_ = mouse_held_ = false;
  fingers_.assign(finger_count, Finger{});
  keys_held_.clear();
  // Taken last: observe() counts the error lines logged after this point.
  log_mark_ = engine::Log::mark();
}

void Monkey::end_game() {
  if (!game_) return;
  // Input is static and outlives the session, so without this a key or finger still down would
  // carry over into the next game.
  engine::Input::reset();
  game_.reset();  // the session writes the saved data as the game's exit does
}

// Stops early once the game asks to quit, so callers may get fewer frames than they asked for,
// even none.
void Monkey::frames(int n) {
  for (int i = 0; i < n && !engine().quit_requested(); ++i) {
    // As in the window: a full-screen ad stays until the player closes it.
    engine::ads::TestNetwork::settings().auto_close = false;
    game_->frame();
    // Compares names between frames, so a scene loaded again under the same name is not counted as
    // a new entry.
    if (engine().active_scene() != scene_) {
      scene_ = engine().active_scene();
      auto it = std::find_if(report_.scenes.begin(), report_.scenes.end(),
                             [&](const auto& s) { return s.first == scene_; });
      if (it == report_.scenes.end()) report_.scenes.emplace_back(scene_, 1);
      else ++it->second;
      if (scene_ == "PCLevelEnd") {
        // The result is read on the frame the level end scene appears. A flag that cannot be read
        // counts as 0, hence as a lost level.
        if (engine::Statics::read("GameManager.ISPCLevelCompleted").value_or(0.0) != 0.0) ++report_.levels_won;
        else ++report_.levels_lost;
      }
    }
  }
}

// Rounds to the nearest frame, with at least one: 0.6 seconds at 60 frames a second gives
// int(36.5), so 36 frames.
void Monkey::seconds(double s) { frames(std::max(1, int(s * game_->fps() + 0.5))); }

// Between events: the mission results on screen, and the error lines logged.
void Monkey::observe() {
  // Counts a panel when it goes from hidden to shown, so one that stays up over many events counts
  // once. Outside the play scene it reads as hidden, which readies the count for the next showing.
  auto shown = [&](const char* name, bool& was, int& count) {
    engine::Object* o = engine().active_scene() == "PCGamePlay" ? engine().find(name) : nullptr;
    const bool now = o && o->active();
    if (now && !was) ++count;
    was = now;
  };
  shown("PCOpenWorldLevelComplete", complete_shown_, report_.missions_completed);
  shown("PCOpenWorldLevelFail", fail_shown_, report_.missions_failed);
  for (const engine::LogLine& l : engine::Log::since(log_mark_))
    if (l.level == engine::LogLevel::error) ++report_.error_lines;
  // Moved on after each look, so that a line is not counted twice.
  log_mark_ = engine::Log::mark();
}

// --- input, as a player gives it ------------------------------------------------------------------

void Monkey::tap(glm::vec2 p) {
  // The ad has the first claim on a tap; the interface gets it only when release() reports that it
  // was not taken.
  if (!FullScreenTouch::release(p)) engine::ui::UiSystem::tap(engine(), p);
}

// What the press lands on decides where the release goes. mouse_on_ad_ remembers it, because the
// ad may open or close while the button is held.
void Monkey::mouse_down(glm::vec2 p) {
  engine::Input::set_pointer(p);
  mouse_held_ = true;
  if (FullScreenTouch::covering()) {
    mouse_on_ad_ = true;
    return;
  }
  engine::Input::set_pointer_button(0, true);
}

void Monkey::mouse_move(glm::vec2 p) { engine::Input::set_pointer(p); }

void Monkey::mouse_up(glm::vec2 p) {
  // release_all() calls this whether or not the button is down, so a release without a press must
  // do nothing.
  if (!mouse_held_) return;
  mouse_held_ = false;
  engine::Input::set_pointer(p);
  // The game's button 0 was not set down for a press on an ad, so the release goes to the ad
  // alone.
  if (mouse_on_ad_) {
    mouse_on_ad_ = false;
    FullScreenTouch::release(p);
    return;
  }
  engine::Input::set_pointer_button(0, false);
}

// A finger belongs to what it landed on until it lifts: its Hand is set here, and finger_move()
// and finger_up() go by that, not by what is on the screen by then. A finger already down is left
// as it is.
void Monkey::finger_down(int id, glm::vec2 p) {
  Finger& f = fingers_[std::size_t(id)];
  if (f.hand != Hand::up) return;
  f.at = p;
  if (FullScreenTouch::covering()) {
    // The first finger on an ad presses it when it lifts; the others press nothing.
    const bool taken = mouse_on_ad_ ||
                       std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& g) { return g.hand == Hand::ad; });
    f.hand = taken ? Hand::nothing : Hand::ad;
    return;
  }
  f.hand = Hand::game;
  engine::Input::touch_down(id, p);
}

void Monkey::finger_move(int id, glm::vec2 p) {
  Finger& f = fingers_[std::size_t(id)];
  if (f.hand == Hand::up) return;
  f.at = p;
  if (f.hand == Hand::game) engine::Input::touch_move(id, p);
}

void Monkey::finger_up(int id) {
  Finger& f = fingers_[std::size_t(id)];
  // The finger is marked up before its lift is passed on. A touch the game saw begin gets its end
  // even if an ad has opened since; one marked as pressing nothing lifts without a word to either
  // side.
  const Hand hand = std::exchange(f.hand, Hand::up);
  if (hand == Hand::game) engine::Input::touch_up(id, f.at);
  else if (hand == Hand::ad) FullScreenTouch::release(f.at);
}

// keys_held_ keeps each name once, so pressing a held key again still needs only one release.
void Monkey::key(const std::string& name, bool down) {
  engine::Input::set_key(name, down);
  auto it = std::find(keys_held_.begin(), keys_held_.end(), name);
  if (down && it == keys_held_.end()) keys_held_.push_back(name);
  if (!down && it != keys_held_.end()) keys_held_.erase(it);
}

// Lets go of everything: fingers, mouse, keys, sticks, the car's input and the autopilot.
void Monkey::release_all() {
  for (int id = 0; id < finger_count; ++id) finger_up(id);
  mouse_up(engine::Input::pointer());
  // Loops over a copy, since key() erases the name from keys_held_ on each release.
  for (const std::string& k : std::vector<std::string>(keys_held_)) key(k, false);
  engine::Input::clear_source(source);
  if (engine::VehicleController* v = engine::ActiveVehicle::controller()) v->clear_script_input();
  Autopilot::of(engine()).stop();
  autopilot_events_ = 0;
}

// --- the events -----------------------------------------------------------------------------------

glm::vec2 Monkey::random_point() {
  return {rng_.float_in(0.f, engine::ui::canvas_width), rng_.float_in(0.f, engine::ui::canvas_height)};
}

// Mostly the middle of the button, sometimes anywhere on it, as fingers land.
glm::vec2 Monkey::inside(const engine::ui::Button& b) {
  // Needs a button with a Rect, as pressable() returns.
  const engine::ui::Box box = b.object().get<engine::ui::Rect>()->box();
  if (rng_.int_in(0, 2) > 0) return box.center();
  // One time in three the point is spread by up to 0.4 of the size either side of the centre,
  // leaving a tenth free at each edge. A 200 by 50 box gives offsets of up to 80 and 20.
  const glm::vec2 d = box.size() * 0.4f;
  return box.center() + glm::vec2(rng_.float_in(-d.x, d.x), rng_.float_in(-d.y, d.y));
}

// Returns an index with a chance in proportion to its weight. For {6, 3, 1} the draw is 0 to 9: a
// 7 is not below 6, becomes 1, and is below 3, so index 1 is chosen. The weights must add up to at
// least 1; an entry of 0 is not picked.
int Monkey::pick(const std::vector<int>& weights) {
  int total = 0;
  for (int w : weights) total += w;
  int r = rng_.int_in(0, total - 1);
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (r < weights[i]) return int(i);
    r -= weights[i];
  }
  return 0;
}

void Monkey::click_button() {
  const auto buttons = pressable(engine());
  if (buttons.empty()) return random_tap();
  engine::ui::Button* chosen = buttons[std::size_t(rng_.int_in(0, int(buttons.size()) - 1))];
  // Only the point is kept over the frames that follow, because the button may be gone before the
  // release.
  const glm::vec2 p = inside(*chosen);
  switch (pick({6, 3, 1})) {
    case 0: tap(p); break;
    case 1:  // the mouse: press, hold a moment, release
      mouse_down(p);
      frames(rng_.int_in(1, 8));
      mouse_up(p);
      break;
    default: {
      const auto free = std::find_if(fingers_.begin(), fingers_.end(),
                                     [](const Finger& f) { return f.hand == Hand::up; });
      // With all the fingers down there is none to press with, so the click becomes a plain tap.
      if (free == fingers_.end()) return tap(p);
      const int id = int(free - fingers_.begin());
      finger_down(id, p);
      frames(rng_.int_in(1, 8));
      finger_up(id);
    }
  }
}

void Monkey::random_tap() { tap(random_point()); }

void Monkey::mouse_drag() {
  glm::vec2 p = random_point();
  const glm::vec2 to = random_point();
  mouse_down(p);
  // The way is cut into n equal steps with a frame before each, so the game sees the pointer
  // travel; at i = n it has reached the end point.
  const int n = rng_.int_in(2, 20);
  for (int i = 1; i <= n; ++i) {
    frames(1);
    mouse_move(p + (to - p) * (float(i) / float(n)));
  }
  // Lets the game see the last position with the button still down, before the release.
  frames(1);
  mouse_up(to);
}

// Works on one random finger and may leave it down, so fingers stay on the screen across later
// events and several can be held at once. A finger that is down slides or lifts with equal chance.
void Monkey::finger_event() {
  const int id = rng_.int_in(0, finger_count - 1);
  Finger& f = fingers_[std::size_t(id)];
  if (f.hand == Hand::up) {
    // Often on a control or button, where fingers go: pedals, steering, the walking pad.
    const auto buttons = pressable(engine());
    // Three times in five it aims at a button, if there is one. With no buttons the draw is
    // skipped altogether.
    const glm::vec2 p = !buttons.empty() && rng_.int_in(0, 4) < 3
                            ? inside(*buttons[std::size_t(rng_.int_in(0, int(buttons.size()) - 1))])
                            : random_point();
    finger_down(id, p);
  } else if (rng_.int_in(0, 1) == 0) {
    const glm::vec2 slide{rng_.float_in(-120.f, 120.f), rng_.float_in(-120.f, 120.f)};
    // Kept on the canvas, since a slide of up to 120 units from near an edge would leave it.
    finger_move(id, glm::clamp(f.at + slide, glm::vec2(0.f),
                               glm::vec2(engine::ui::canvas_width, engine::ui::canvas_height)));
  } else {
    finger_up(id);
  }
}

void Monkey::key_event() {
  // With keys held, four events in ten let one go, which keeps the held keys from only piling up.
  if (!keys_held_.empty() && rng_.int_in(0, 9) < 4) {
    key(keys_held_[std::size_t(rng_.int_in(0, int(keys_held_.size()) - 1))], false);
    return;
  }
  const std::string k = keys[rng_.int_in(0, int(std::size(keys)) - 1)];
  key(k, true);
  // Half of the presses are short; the others stay down until a later event or release_all() lifts
  // them.
  if (rng_.int_in(0, 1) == 0) {
    frames(rng_.int_in(1, 6));
    key(k, false);
  }
}

void Monkey::drive_or_walk() {
  // With an active vehicle three events in four go to the car; the rest, and those without one,
  // set the walking axes.
  if (engine::VehicleController* v = engine::ActiveVehicle::controller(); v && rng_.int_in(0, 3) > 0) {
    // The autopilot also sets the car's driving input, so it is stopped before random values are
    // given.
    Autopilot::of(engine()).stop();
    // One time in six the car is let go. Otherwise throttle runs from -0.6 to 1, which favours
    // driving forwards, and steering covers the full range both ways.
    if (rng_.int_in(0, 5) == 0) v->clear_script_input();
    else v->set_script_input(rng_.float_in(-0.6f, 1.f), rng_.float_in(-1.f, 1.f));
    return;
  }
  if (rng_.int_in(0, 5) == 0) {
    engine::Input::clear_source(source);
    return;
  }
  // Each axis is pressed one time in four, independently, so opposite wishes such as walking and
  // both fire axes can fall together. The values are left set when the event ends.
  for (const char* axis : walking_axes) engine::Input::set_axis(axis, rng_.int_in(0, 3) == 0 ? 1.f : 0.f, source);
  engine::Input::set_axis("Mouse X", rng_.float_in(-3.f, 3.f), source);
}

// The right mouse button held and dragged: the look axes.
void Monkey::look_drag() {
  // The same step is added ahead of each frame, which makes a steady turn rather than a single
  // jump.
  const int n = rng_.int_in(3, 30);
  const float dx = rng_.float_in(-4.f, 4.f), dy = rng_.float_in(-2.f, 2.f);
  for (int i = 0; i < n; ++i) {
    engine::Input::add_axis_delta("Mouse X", dx);
    engine::Input::add_axis_delta("Mouse Y", dy);
    frames(1);
  }
}

// With the autopilot on, half of the events switch it off; the other half hand over afresh with a
// new answer and a new number of events.
void Monkey::autopilot_event() {
  Autopilot& ap = Autopilot::of(engine());
  if (ap.on && rng_.int_in(0, 1) == 0) {
    ap.stop();
    autopilot_events_ = 0;
    return;
  }
  // Handing over: the player lets go of the controls first.
  release_all();
  const int a = rng_.int_in(0, 9);
  // Draws 0 to 6 accept, 7 and 8 decline and 9 ignores: 70, 20 and 10 in a hundred. This has to
  // follow release_all(), which stops the autopilot and zeroes autopilot_events_.
  ap.answer = a < 7 ? Autopilot::Answer::accept : a < 9 ? Autopilot::Answer::decline : Autopilot::Answer::ignore;
  ap.once = false;
  ap.on = true;
  engine::log("Autopilot on");
  // Long enough to walk to the car, chase the criminal down and see the result.
  autopilot_events_ = rng_.int_in(40, 300);
}

void Monkey::tap_ad_close() {
  const FullScreenTouch::Area a = FullScreenTouch::close_area();
  // Reaches 0.45 of the size either side of the centre, so the point stays inside the close area
  // by a twentieth at each edge.
  const glm::vec2 d = (a.max - a.min) * 0.45f;
  const glm::vec2 p = a.center() + glm::vec2(rng_.float_in(-d.x, d.x), rng_.float_in(-d.y, d.y));
  if (rng_.int_in(0, 3) == 0) {
    mouse_down(p);
    frames(rng_.int_in(1, 6));
    mouse_up(p);
  } else {
    tap(p);
  }
}

// While the autopilot has events left the shortest wait is 0.3 seconds instead of 0.05, so that
// each event spent on it gives it some time to drive.
void Monkey::wait_a_while() { seconds(autopilot_events_ > 0 ? rng_.float_in(0.3f, 2.f) : rng_.float_in(0.05f, 3.f)); }

// Picks the table for where the player is, draws one kind from it by weight and carries it out.
void Monkey::act() {
  // The event kinds, each with its weight where the player is.
  enum Kind { click, tap_anywhere, drag, finger, key_press, drive_walk, look, autopilot, ad_close, wait };
  struct Choice {
    Kind kind;
    int weight;
  };
  static const std::vector<Choice> on_ad{{ad_close, 35}, {wait, 20}, {tap_anywhere, 15}, {click, 10},
                                         {finger, 10},   {drag, 5},  {key_press, 5}};
  // The autopilot drives: the player mostly watches, and now and then presses something.
  static const std::vector<Choice> watching{{wait, 90}, {click, 4}, {tap_anywhere, 3}, {key_press, 2}, {finger, 1}};
  // Weights are relative and need not add up to 100. These total 106, so the autopilot's 20 comes
  // up about 19 times in a hundred.
  static const std::vector<Choice> playing{{click, 24},  {tap_anywhere, 8}, {drag, 5},
                                           {finger, 12}, {key_press, 10},   {drive_walk, 10},
                                           {look, 3},    {autopilot, 20},   {wait, 14}};
  static const std::vector<Choice> menus{{click, 30},  {tap_anywhere, 10}, {drag, 7},
                                         {finger, 10}, {key_press, 10},    {drive_walk, 5},
                                         {look, 3},    {autopilot, 2},     {wait, 23}};
  const bool in_play = engine().active_scene() == "PCGamePlay";
  // A won level: the player takes over again, and presses what there is in the seconds before the
  // level end (the pause among it).
  if (in_play && autopilot_events_ > 0 && engine::Statics::read("GameManager.ISPCLevelCompleted").value_or(0.0) != 0.0)
    autopilot_events_ = 0;
  const std::vector<Choice>* table = &menus;
  // The ad is checked first, because it can cover any scene.
  if (FullScreenTouch::covering()) {
    table = &on_ad;
  } else if (in_play && autopilot_events_ > 0 && Autopilot::of(engine()).on) {
    table = &watching;
    // Only events spent watching count down, not those on an ad or outside the play scene.
    // Reaching 0 leaves the autopilot on, but the player's own events mix in again.
    --autopilot_events_;
  } else if (in_play) {
    table = &playing;
  }
  std::vector<int> weights;
  for (const Choice& c : *table) weights.push_back(c.weight);
  const Kind kind = (*table)[std::size_t(pick(weights))].kind;
  switch (kind) {
    case click: click_button(); break;
    case tap_anywhere: random_tap(); break;
    case drag: mouse_drag(); break;
    case finger: finger_event(); break;
    case key_press: key_event(); break;
    case drive_walk: drive_or_walk(); break;
    case look: look_drag(); break;
    case autopilot: autopilot_event(); break;
    case ad_close: tap_ad_close(); break;
    // Returns at once because the wait has already run its frames; the other kinds are followed by
    // 1 to 12 more.
    case wait: wait_a_while(); return;
  }
  frames(rng_.int_in(1, 12));
}

// --- sessions ---------------------------------------------------------------------------------------

void Monkey::play_session(std::int64_t until) {
  // `end` is where the session would like to stop and `until` is the hard limit. At event 1000
  // with a draw of 300 and a limit of 1200, `end` is 1200. A driving autopilot may pass `end` but
  // not `until`.
  const std::int64_t end = std::min(until, report_.events + rng_.int_in(100, 600));
  // A session does not end while the autopilot is left to drive: its level or call plays out.
  auto driving = [&] {
    return autopilot_events_ > 0 && engine().active_scene() == "PCGamePlay" && Autopilot::of(engine()).on;
  };
  while ((report_.events < end || driving()) && report_.events < until && !engine().quit_requested()) {
    act();
    observe();
    ++report_.events;
  }
}

// Back to the main menu with player actions only: close the ad, press the way home, wait for
// what is loading. False when the menu is not reached in time.
bool Monkey::head_home() {
  // Held keys, fingers or a driving autopilot would go on acting during the way home; the frame
  // after lets the game take in the releases.
  release_all();
  frames(1);
  const double deadline = engine().real_time() + options_.stuck_after;
  double idle = 0.0;  // seconds with nothing on the way home to press
  while (engine().real_time() < deadline && !engine().quit_requested()) {
    observe();
    if (at_main_menu(engine())) return true;
    if (FullScreenTouch::covering()) {
      tap(FullScreenTouch::close_area().center());
      // Each pass that goes on ends in this delay, here or at the foot of the loop, so the game
      // has frames to react before the next look.
      seconds(press_delay);
      continue;
    }
    const auto buttons = pressable(engine());
    engine::ui::Button* next = nullptr;
    // The order of the labels decides, not that of the buttons: with both "no" and "pause" on the
    // screen, "no" is pressed.
    for (const char* label : way_home) {
      for (engine::ui::Button* b : buttons)
        if (b->label() == label) next = b;
      if (next) break;
    }
    // A screen with no known way on: any other button a player might try.
    if (!next && idle > 15.0) {
      // At 0.6 seconds a pass this takes about 25 passes in a row without a known button. The
      // press sets idle back to 0, so a further try waits as long again. Buttons without a label
      // are left out.
      std::vector<engine::ui::Button*> others;
      for (engine::ui::Button* b : buttons)
        if (b->label() != quit_label && !b->label().empty()) others.push_back(b);
      if (!others.empty()) next = others[std::size_t(rng_.int_in(0, int(others.size()) - 1))];
    }
    if (next) {
      idle = 0.0;
      tap(next->object().get<engine::ui::Rect>()->box().center());
    } else {
      idle += press_delay;
    }
    seconds(press_delay);
  }
  observe();
  // A game that quit on the way is not a stuck screen. If events remain, run() finds the quit
  // request on its next round, where play_session() adds no events, and relaunches.
  return engine().quit_requested() || at_main_menu(engine());
}

std::string Monkey::screen_summary() {
  std::string s;
  // A button without a label goes by its object's name, so that the report can still tell which
  // one it was.
  for (engine::ui::Button* b : pressable(engine()))
    s += (s.empty() ? "" : ", ") + (b->label().empty() ? b->object().name : b->label());
  if (FullScreenTouch::covering()) s = "a full-screen ad" + (s.empty() ? "" : " over " + s);
  return s.empty() ? "nothing to press" : "buttons " + s;
}

MonkeyReport Monkey::run() {
  report_ = MonkeyReport{};
  report_.seed = options_.seed;
  start_game();
  while (report_.events < options_.events) {
    play_session(options_.events);
    ++report_.sessions;
    bool relaunch = engine().quit_requested();
    // After a quit request frames() runs nothing, so the way home is not tried.
    if (!relaunch && !head_home()) {
      // Taken before end_game(), as the scene and the buttons are read from the running engine.
      // The event number also serves as the event count of the replay command, which ends the
      // replay at this point.
      MonkeyReport::Stuck st{report_.events, engine().active_scene(), screen_summary()};
      std::fprintf(stderr,
                   "monkey: stuck screen after event %lld (seed %u): %s with %s, no way back to the main menu in %g "
                   "seconds; replay: siren --headless --monkey %lld --seed %u\n",
                   (long long)st.event, options_.seed, st.scene.c_str(), st.screen.c_str(), options_.stuck_after,
                   (long long)st.event, options_.seed);
      report_.stuck.push_back(std::move(st));
      relaunch = true;
    }
    // Now and then the player leaves the game and comes back later.
    if (!relaunch && rng_.int_in(0, 5) == 0) relaunch = true;
    // No new game is started when the events are used up, so the last one stays open for the final
    // observe().
    if (relaunch && report_.events < options_.events) {
      end_game();
      start_game();
    }
  }
  // Must come before end_game(), since it reads the scene through the engine.
  observe();
  end_game();
  return report_;
}

int run_monkey(const MonkeyOptions& options) {
  Monkey monkey(options);
  const MonkeyReport r = monkey.run();
  std::printf("%s\n%s\n", r.summary().c_str(), r.outcomes().c_str());
  std::fflush(stdout);
  // Only stuck screens make the run fail; lost levels and error lines are printed but leave the
  // exit code at 0.
  return r.stuck.empty() ? 0 : 1;
}

}  // namespace siren
