#pragma once
// The monkey: random player input across every scene, to find crashes and screens a player
// cannot leave. It acts only as a player can: taps anywhere, clicks on buttons that are topmost
// where it presses, mouse drags, keys, several fingers at once, driving and walking input, and
// the autopilot on and off. A full-screen ad takes the presses that land on it, as in the window,
// and goes only when its close button is tapped. It never loads a scene itself.
//
// Play comes in sessions of a few hundred events. After each one it heads back to the main menu
// with the same player actions (closing pop-ups, backing out, pausing and leaving a level); a
// screen from which that takes longer than `stuck_after` simulated seconds is a stuck screen,
// reported with the seed and the index of the event it followed: `--monkey INDEX --seed S` plays
// the same events up to it and ends on the same screen. Quitting from the exit dialog, and now and
// then a relaunch, start the game afresh on the same saved data.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "app/Session.h"
#include "platform/core/random.h"

namespace engine {
class Engine;
namespace ui {
class Button;
}
}  // namespace engine

namespace siren {

struct MonkeyOptions {
  std::int64_t events = 1000;
  std::uint32_t seed = 1;
  SessionOptions session;     // data dir, configuration, frame rate; each game start gets its own seed
  double stuck_after = 60.0;  // simulated seconds the way back to the main menu may take
  // Runs on every fresh game before its first frame (tests build scenes of their own here).
  std::function<void(Session&)> on_game_start;
};

struct MonkeyReport {
  struct Stuck {
    std::int64_t event = 0;  // events played before the way back began
    std::string scene;
    std::string screen;  // the buttons a player could press there
  };
  std::uint32_t seed = 1;
  std::int64_t events = 0;
  int sessions = 0;
  int games = 0;  // starts of the game: the first, after each quit, relaunches, after a stuck screen
  std::vector<Stuck> stuck;
  std::vector<std::pair<std::string, std::int64_t>> scenes;  // times each scene began, first seen first
  int levels_won = 0;
  int levels_lost = 0;
  int missions_completed = 0;
  int missions_failed = 0;
  std::int64_t error_lines = 0;

  // "monkey: N events, S sessions, K stuck, scenes: Splash 3, PCMainMenu 9, ..."
  std::string summary() const;
  // Levels and missions won and lost, game starts and error lines, on a line of their own.
  std::string outcomes() const;
};

class Monkey {
 public:
  explicit Monkey(MonkeyOptions options);
  ~Monkey();
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  MonkeyReport run();

  // The main menu with nothing over it: its Play button is the topmost thing where it sits.
  static bool at_main_menu(const engine::Engine& e);
  // The buttons a finger can press now: reachable, and topmost at their centre.
  static std::vector<engine::ui::Button*> pressable(const engine::Engine& e);

 private:
  enum class Hand { up, game, ad, nothing };
  struct Finger {
    Hand hand = Hand::up;
    glm::vec2 at{0.f};
  };

  engine::Engine& engine();
  void start_game();
  void end_game();
  void play_session(std::int64_t until);
  bool head_home();
  void act();
  void frames(int n);
  void seconds(double s);
  void observe();

  // Player input, routed as the window routes it: presses that land on a full-screen ad are the ad's.
  void tap(glm::vec2 p);
  void mouse_down(glm::vec2 p);
  void mouse_move(glm::vec2 p);
  void mouse_up(glm::vec2 p);
  void finger_down(int id, glm::vec2 p);
  void finger_move(int id, glm::vec2 p);
  void finger_up(int id);
  void key(const std::string& name, bool down);
  void release_all();

  // The events.
  void click_button();
  void random_tap();
  void mouse_drag();
  void finger_event();
  void key_event();
  void drive_or_walk();
  void look_drag();
  void autopilot_event();
  void tap_ad_close();
  void wait_a_while();

  glm::vec2 random_point();
  glm::vec2 inside(const engine::ui::Button& b);
  int pick(const std::vector<int>& weights);
  std::string screen_summary();

  MonkeyOptions options_;
  engine::Random rng_;
  std::unique_ptr<Session> game_;
  MonkeyReport report_;
  std::string scene_;
  std::size_t log_mark_ = 0;
  bool complete_shown_ = false;
  bool fail_shown_ = false;
  int autopilot_events_ = 0;  // events left in which the autopilot is mostly left to drive
  bool mouse_on_ad_ = false;
  bool mouse_held_ = false;
  std::vector<Finger> fingers_;
  std::vector<std::string> keys_held_;
};

// Runs the monkey, prints its report (stuck screens on stderr) and returns the exit code: 0, or 1
// when a screen was stuck.
int run_monkey(const MonkeyOptions& options);

}  // namespace siren
