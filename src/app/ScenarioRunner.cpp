/*
 * Reads a scenario as text, one command a line, and plays it against a session. The whole text is
 * split and checked before the first command runs, so a misspelt last line stops the run at once,
 * and the executing code can unpack numbers and names without testing them again. Execution then
 * goes line by line until a failure, a stop or a quit. Checks and commands hand back nothing, or
 * an empty string, when all is well and a message otherwise; running turns that into an exit code:
 * 0 passed, 1 failed, 2 unreadable script.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <utility>

#include <fmt/format.h>

#include "app/Session.h"
#include "app/UiDump.h"
#include "app/UiRules.h"
#include "platform/ads_sdk/full_screen_touch.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/statics.h"
#include "platform/input/input.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/physics/camera_view_blocker.h"
#include "platform/physics/rigid_body.h"
#include "platform/controls/action.h"
#include "platform/controls/control.h"
#include "platform/controls/controls.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace siren {
namespace {

// Commands added from outside are kept among the engine's services, not in a runner, so runners on
// the same session share them.
struct ExtraCommands {
  std::map<std::string, ScenarioRunner::CommandSpec> by_name;
};

std::map<std::string, ScenarioRunner::CommandSpec>& extra_commands(Session& s) {
  return s.engine().services().get<ExtraCommands>().by_name;
}

// Splits a line into words; "quoted text" is one word, with \" \\ and \n inside.
std::optional<std::string> split(const std::string& line, std::vector<std::string>& out) {
  // Quotes and # have their meaning only where a word begins: a#b is one word, while a #b is the
  // word a and a remark. A closing quote ends the word even with no space after it, so "a"b gives
  // two words, and "" gives one empty word.
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string w;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        // An escape other than n or t stands for the character itself. A backslash that ends the
        // line has nothing to escape and is kept as it is; the text then counts as unterminated.
        if (d == '\\' && i < line.size()) {
          char e = line[i++];
          w += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          w += d;
        }
      }
      if (!closed) return "unterminated quoted text";
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    }
    out.push_back(std::move(w));
  }
  return std::nullopt;
}

// The whole word must be used up, so 12x is refused although strtod reads 12 from it. The finite
// test refuses inf and nan, and also 1e999, which strtod turns into infinity.
std::optional<double> number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A number that a float holds (coordinates, axis values).
std::optional<float> single(const std::string& s) {
  // The range is tested while the value is still a double, since converting one beyond a float's
  // range is undefined. 1e39 is a good double and is refused here.
  const auto v = number(s);
  if (!v || std::abs(*v) > double(std::numeric_limits<float>::max())) return std::nullopt;
  return float(*v);
}

// In expectations a flag reads as a number: true is 1, false is 0.
std::optional<double> expected_number(const std::string& s) {
  if (s == "true") return 1.0;
  if (s == "false") return 0.0;
  return number(s);
}

// Base 10 and nothing left over: 1.5 is refused because strtol stops at the point, and 1e3 because
// it stops at the e.
std::optional<int> integer(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (end != s.c_str() + s.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return int(v);
}

// A pref value: a float when it has a decimal point, else a whole number within 32 bits.
std::optional<std::string> pref_value_error(const std::string& s) {
  // The decimal point, not the value, picks the type: 5.0 is a float and 5 is an int, while 1e3
  // has no point and passes as the whole number 1000. Setting a pref and expecting one look for
  // the same point, so the three must stay in step.
  const auto v = number(s);
  if (!v) return "set pref KEY VALUE";
  if (s.find('.') != std::string::npos) {
    if (std::abs(*v) > double(std::numeric_limits<float>::max())) return "set pref " + s + " is beyond a float";
  } else if (*v != std::floor(*v) || *v < INT32_MIN || *v > INT32_MAX) {
    return "set pref " + s + " is not a 32-bit whole number (write a decimal point for a float)";
  }
  return std::nullopt;
}

// A key or pad button the window reports by that name; the mouse's buttons and the sticks are
// not keys (the pointer and the axes carry them).
bool is_key(const std::string& name) {
  // The rfind from position 0 is a test for the prefix, so a name with Mouse further in would
  // still pass.
  return engine::Control::known(name) && !engine::Control::is_axis(name) && name.rfind("Mouse", 0) != 0;
}

// The tolerance is absolute, whatever the size of the values: 0.5 matches 0.4995 but not 0.498. It
// absorbs the rounding of floats that are compared with typed decimals.
bool close_to(double a, double b) { return std::abs(a - b) <= 0.001; }

std::string show(double v) { return fmt::format("{:g}", v); }

// Line breaks are written as \n so that a text with several lines still gives a failure message on
// one line.
std::string in_quotes(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '"') out += "\\\"";
    else out += c;
  }
  return out + "\"";
}

constexpr int max_finger = 9;

// The mouse's buttons by name, as the pointer's buttons 0, 1 and 2; -1 for another word.
int mouse_button(const std::string& name) {
  return name == "left" ? 0 : name == "right" ? 1 : name == "middle" ? 2 : -1;
}
// One wait or frames line covers at most a day of play: more is a slip (an extra digit, a
// millisecond count), and a frame count must stay an int at any --fps.
constexpr double max_wait_seconds = 24 * 60 * 60;
// Below this yaw rate (degrees per second) a car is going straight.
constexpr double turning_rate = 3.0;

// The arity rules of the built-in commands: {min words, max words} including the command.
struct Shape {
  int min, max;
};
// A name listed here also needs a branch in execute. Without one it would pass the check, fall
// through every branch there and count as a success that did nothing.
const std::map<std::string, Shape>& shapes() {
  static const std::map<std::string, Shape> s{
      {"load", {2, 2}},       {"quit", {1, 1}},     {"wait", {2, 2}},
      {"frames", {2, 2}},     {"click", {2, 2}},    {"call", {3, 4}},
      {"tap", {3, 3}},        {"hold", {3, 3}},     {"release", {2, 2}},
      {"key", {3, 3}},        {"set", {4, 4}},      {"expect", {2, 4}},
      {"screenshot", {2, 2}}, {"touch", {3, 4}},    {"lift", {2, 2}},
      {"ui-dump", {2, 2}},    {"ui-check", {1, 2}}, {"ui-check-shapes", {1, 1}},
      {"screen", {3, 3}},     {"mouse", {3, 3}},    {"wheel", {2, 2}},
  };
  return s;
}

// Returns no value for a good line. Every number or name that execute and expect unpack without a
// test must be proved here first, since unpacking an empty optional is undefined; a new command
// with a number needs its check in this function.
std::optional<std::string> check_line(Session& s, const std::vector<std::string>& w, int fps) {
  const std::string& c = w[0];
  int n = int(w.size());
  // Added commands are looked up before the built-in ones, here and in execute, so one added under
  // a built-in name takes its place. Both lookups must keep this order, or a line would be checked
  // as one command and run as the other.
  if (auto* extra = ScenarioRunner::command(s, c)) {
    if (n - 1 < extra->min_args || n - 1 > extra->max_args) return "wrong number of arguments for " + c;
    if (extra->form)
      if (std::string why = extra->form(std::vector<std::string>(w.begin() + 1, w.end())); !why.empty()) return why;
    return std::nullopt;
  }
  auto it = shapes().find(c);
  if (it == shapes().end()) return "unknown command \"" + c + "\"";
  if (n < it->second.min || n > it->second.max) return "wrong number of arguments for " + c;
  if (c == "wait") {
    const auto v = number(w[1]);
    if (!v) return "wait needs seconds";
    if (*v < 0 || *v > max_wait_seconds)
      return fmt::format("wait takes 0 to {:g} seconds, got {}", max_wait_seconds, w[1]);
  }
  if (c == "frames") {
    const auto count = integer(w[1]);
    // The limit depends on the frame rate: at 60 frames per second it is 86400 * 60 = 5184000. The
    // product is a long long, so it cannot overflow before the comparison.
    const long long most = std::llround(max_wait_seconds) * fps;
    if (!count) return "frames needs a whole number";
    if (*count < 0 || *count > most)
      return fmt::format("frames takes 0 to {} frames (a day at {} per second), got {}", most, fps, w[1]);
  }
  if (c == "call" && n == 4 && !integer(w[3])) return "call takes a whole-number argument";
  if (c == "tap" && (!single(w[1]) || !single(w[2]))) return "tap needs two numbers";
  if (c == "hold" && !single(w[2])) return "hold needs a value";
  if (c == "screen") {
    const auto width = integer(w[1]), height = integer(w[2]);
    if (!width || !height || *width < 64 || *height < 64 || *width > 16384 || *height > 16384)
      return "screen W H takes two sizes in pixels from 64 to 16384";
  }
  if (c == "key" && !is_key(w[1])) return "key: no key named \"" + w[1] + "\" (W, UpArrow, Space, Escape, PadA, ...)";
  if (c == "key" && w[2] != "down" && w[2] != "up") return "key needs down or up";
  if (c == "mouse") {
    // The first word decides the form: a button's name wants down or up, and anything else has to
    // be the X of a position.
    if (mouse_button(w[1]) >= 0) {
      if (w[2] != "down" && w[2] != "up") return "mouse left|right|middle needs down or up";
    } else if (!single(w[1]) || !single(w[2])) {
      return "mouse X Y, or mouse left|right|middle down|up";
    }
  }
  if (c == "wheel" && !single(w[1])) return "wheel needs a number of notches";
  if (c == "set") {
    if (w[1] != "pref") return "set pref KEY VALUE";
    if (auto err = pref_value_error(w[3])) return err;
  }
  if (c == "touch" || c == "lift") {
    const auto id = integer(w[1]);
    if (!id || *id < 0 || *id > max_finger) return c + " needs a finger from 0 to " + std::to_string(max_finger);
    if (c == "touch" && n == 4 && (!single(w[2]) || !single(w[3]))) return "touch ID X Y, or touch ID OBJECT";
  }
  if (c == "expect") {
    // The counts include the word expect and the kind itself, so 3 means one operand, as in expect
    // scene NAME, and 2 means none.
    static const std::map<std::string, int> kinds{{"scene", 3},           {"active", 3},
                                                  {"inactive", 3},        {"text", 4},
                                                  {"interactable", 3},    {"not-interactable", 3},
                                                  {"value", 4},           {"pref", 4},
                                                  {"static", 4},          {"playing", 3},
                                                  {"stopped", 3},         {"time-scale", 3},
                                                  {"listener-volume", 3}, {"log", 3},
                                                  {"no-log", 3},          {"axis", 4},
                                                  {"car-speed-above", 3}, {"car-turning", 3},
                                                  {"camera-clear", 2},    {"camera-sees-car", 2},
                                                  {"action", 4}};
    auto k = kinds.find(w[1]);
    if (k == kinds.end()) return "unknown expectation \"" + w[1] + "\"";
    if (n != k->second) return "wrong number of arguments for expect " + w[1];
    const std::string& kind = w[1];
    // The number is the fourth word for kinds that name a thing first, and the third for those
    // about the game as a whole. A kind placed in the wrong group would have the wrong word
    // checked, and expect would unpack an unproved one.
    if ((kind == "value" || kind == "pref" || kind == "static" || kind == "axis") && !expected_number(w[3]))
      return "expect " + kind + " needs a number";
    if ((kind == "time-scale" || kind == "listener-volume" || kind == "car-speed-above") && !expected_number(w[2]))
      return "expect " + kind + " needs a number";
    if (kind == "car-turning" && w[2] != "left" && w[2] != "right" && w[2] != "straight")
      return "expect car-turning left, right or straight";
    if (kind == "action" && !engine::action_named(w[2])) return "expect action: no action \"" + w[2] + "\"";
    if (kind == "action" && w[3] != "held" && w[3] != "released") return "expect action NAME held|released";
  }
  return std::nullopt;
}

}  // namespace

// A second command of the same name replaces the first. Add commands before the script is parsed,
// because a name unknown at that time is refused.
void ScenarioRunner::add_command(Session& s, const std::string& name, CommandSpec extra) {
  extra_commands(s)[name] = std::move(extra);
}

// Null means that no added command has this name; it may still be a built-in one. The pointer
// leads into the map and stays good while others are added, as a std::map does not move its
// entries.
const ScenarioRunner::CommandSpec* ScenarioRunner::command(Session& s, const std::string& name) {
  auto& commands = extra_commands(s);
  auto it = commands.find(name);
  return it == commands.end() ? nullptr : &it->second;
}

ScenarioRunner::ScenarioRunner(Session& s, std::string label) : session_(s), label_(std::move(label)) {}

// A file that cannot be opened gives 2, the same code as a script that does not parse, so 1 is
// left for a scenario that ran and failed.
int ScenarioRunner::run_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open the scenario\n", path.c_str());
    return 2;
  }
  return run(in);
}

// Blank lines and remarks are dropped but still counted, so messages carry the line number an
// editor shows. Parsing ends at the first error, with the good lines before it already in out.
std::optional<std::string> ScenarioRunner::parse(std::istream& in, std::vector<Line>& out) {
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    std::vector<std::string> words;
    if (auto err = split(text, words)) return fmt::format("{}:{}: {}", label_, number, *err);
    if (words.empty()) continue;
    if (auto err = check_line(session_, words, session_.fps())) return fmt::format("{}:{}: {}", label_, number, *err);
    out.push_back({number, std::move(words)});
  }
  return std::nullopt;
}

// Tests a script without running any of it. The words are handed over only when the whole script
// is good, so on an error the caller's list is left as it was; null is accepted by callers who
// want the verdict alone.
std::optional<std::string> ScenarioRunner::check(std::istream& script, std::vector<std::vector<std::string>>* words) {
  std::vector<Line> lines;
  auto err = parse(script, lines);
  if (words && !err)
    for (Line& l : lines) words->push_back(std::move(l.words));
  return err;
}

int ScenarioRunner::run(std::istream& script) {
  // Between frames too, every command reaches this session's engine, whichever is newest.
  engine::Engine::Scope use(session_.engine());
  std::vector<Line> lines;
  if (auto err = parse(script, lines)) {
    std::fprintf(stderr, "%s\n", err->c_str());
    return 2;
  }
  // Taken after parsing and just before the first command, so expect log and expect no-log do not
  // see lines written before the run.
  log_mark_ = engine::Log::mark();
  for (const Line& line : lines) {
    bool stop = false;
    std::string failure = execute(line, stop);
    if (!failure.empty()) {
      std::fprintf(stderr, "%s:%d: %s\n", label_.c_str(), line.number, failure.c_str());
      return 1;
    }
    // Looked at after the line's own failure, so when both are present the failed command is the
    // one reported.
    if (!stopped_.empty()) {
      std::fprintf(stderr, "%s:%d: stopped before the end: %s\n", label_.c_str(), line.number, stopped_.c_str());
      return 1;
    }
    // A quit, asked for by the script or by the game itself, ends the scenario as passed. Lines
    // after it are not run, and their expectations are not in the printed count.
    if (stop || session_.engine().quit_requested()) break;
  }
  std::printf("scenario passed: %d expectations\n", expectations_);
  std::fflush(stdout);
  return 0;
}

// Returns an empty string when the line succeeded, else what was expected and what was got. It
// relies on check_line having accepted the words, and sets stop only for quit.
std::string ScenarioRunner::execute(const Line& line, bool& stop) {
  const auto& w = line.words;
  const std::string& c = w[0];
  engine::Engine& e = session_.engine();

  if (auto* extra = command(session_, c)) {
    std::vector<std::string> args(w.begin() + 1, w.end());
    std::string got = extra->run(session_, args);
    return got.empty() ? "" : "expected " + c + " to run, got " + got;
  }
  if (c == "load") {
    if (!e.has_scene(w[1])) return "expected a scene named " + w[1] + ", got none";
    e.load_scene(w[1]);
  } else if (c == "quit") {
    stop = true;
  } else if (c == "wait") {
    session_.advance(*number(w[1]));
  } else if (c == "frames") {
    session_.frames(*integer(w[1]));
  } else if (c == "click") {
    // A finger cannot reach a button under a full-screen ad.
    if (engine::ads::FullScreenTouch::covering())
      return "expected to click " + w[1] +
             ", got a full-screen ad over the screen (wait for it to close, or tap its close button)";
    // Exactly one match is required: with none there is nothing to click, and with two the script
    // would not say which. The button is then clicked directly, with no pointer position involved.
    std::vector<engine::ui::Button*> found;
    for (auto* b : e.components<engine::ui::Button>())
      if (b->answers_to(w[1]) && b->reachable()) found.push_back(b);
    if (found.size() != 1)
      return fmt::format("expected one active interactable button bound to {}, got {}", w[1], found.size());
    found[0]->click();
  } else if (c == "call") {
    engine::Object* o = e.find(w[1]);
    if (!o) return "expected an object named " + w[1] + ", got none";
    std::optional<int> arg;
    if (w.size() == 4) arg = integer(w[3]);
    // The first behaviour on the object that offers the operation gets the call, and later ones
    // are not asked. A false result is reported as an argument mismatch, and does not move the
    // search on to the next component.
    for (auto& comp : o->components())
      if (auto* b = dynamic_cast<engine::Behaviour*>(comp.get()))
        if (b->operations().find(w[2])) {
          if (!b->call(w[2], arg))
            return "expected " + w[2] + " to take " + (arg ? "an argument" : "no argument") + ", got a mismatch";
          return "";
        }
    return "expected an operation " + w[2] + " on " + w[1] + ", got none";
  } else if (c == "tap") {
    const glm::vec2 at{*single(w[1]), *single(w[2])};
    // The ad is offered the tap first, and the game's own screen gets it only when the ad did not
    // take it.
    if (!engine::ads::FullScreenTouch::release(at)) engine::ui::UiSystem::tap(e, at);
  } else if (c == "hold") {
    engine::Input::set_axis(w[1], *single(w[2]), "script");
  } else if (c == "release") {
    engine::Input::clear_axis(w[1], "script");
  } else if (c == "touch") {
    const int id = *integer(w[1]);
    glm::vec2 at;
    if (w.size() == 4) {
      at = {*single(w[2]), *single(w[3])};
    } else {
      engine::Object* o = e.find(w[2]);
      if (!o) return "expected an object named " + w[2] + " to touch, got none";
      const auto* r = o->get<engine::ui::Rect>();
      if (!r) return "expected a screen rect on " + w[2] + ", got none";
      at = r->box().center();
    }
    Finger& f = fingers_[id];
    // Kept up to date even for a finger that rests on an ad, because the ad is told of the press
    // only at the lift and at this position.
    f.at = at;
    // A second touch with the same finger is a move, so a drag is written as touch 0 100 100,
    // touch 0 300 100, lift 0. What the finger pressed at first stays its target, even if an ad
    // appears while it is down.
    if (f.hand == Hand::game) {
      engine::Input::touch_move(id, at);
    } else if (f.hand == Hand::up) {
      if (engine::ads::FullScreenTouch::covering()) {
        // One finger at a time presses an ad. While it is down, further fingers land on nothing:
        // neither the ad nor the game under it hears of them, at the touch or at the lift.
        const bool held = std::any_of(fingers_.begin(), fingers_.end(),
                                      [](const auto& g) { return g.second.hand == Hand::ad; });
        f.hand = held ? Hand::nothing : Hand::ad;
      } else {
        f.hand = Hand::game;
        engine::Input::touch_down(id, at);
      }
    }
  } else if (c == "lift") {
    const int id = *integer(w[1]);
    Finger& f = fingers_[id];
    // The finger is marked up before its old state is examined, so it is free for a new press
    // whichever branch follows. The lift goes to whatever was pressed, not to what covers the
    // screen now; a game touch must get its end even under an ad that came later.
    const Hand hand = std::exchange(f.hand, Hand::up);
    if (hand == Hand::up) return "expected finger " + w[1] + " down, got it up";
    if (hand == Hand::game) {
      // The position known to the input comes first, and the last one from the script serves when
      // the input no longer has the touch.
      const engine::Input::Touch* t = engine::Input::touch(id);
      engine::Input::touch_up(id, t ? t->position : f.at);
    } else if (hand == Hand::ad) {
      engine::ads::FullScreenTouch::release(f.at);
    }
  } else if (c == "key") {
    engine::Input::set_key(w[1], w[2] == "down");
  } else if (c == "mouse") {
    const int button = mouse_button(w[1]);
    if (button < 0) {
      // Once a press belongs to the ad, its release does too, even if the ad has closed meanwhile;
      // otherwise the game would see a button go up that never went down. A press that began
      // before the ad came is released to the game as usual.
      engine::Input::set_pointer({*single(w[1]), *single(w[2])});
    } else if (button == 0 && (mouse_on_ad_ || (w[2] == "down" && engine::ads::FullScreenTouch::covering()))) {
      // As a finger: the left button pressed on a full-screen ad presses the ad where it lets go.
      if (w[2] == "down") mouse_on_ad_ = true;
      else if (std::exchange(mouse_on_ad_, false)) engine::ads::FullScreenTouch::release(engine::Input::pointer());
    } else {
      engine::Input::set_pointer_button(button, w[2] == "down");
    }
  } else if (c == "wheel") {
    engine::Input::add_axis_delta("Mouse ScrollWheel", *single(w[1]) * engine::Input::wheel_per_notch);
  } else if (c == "set") {
    // The point in the written value picks the type, so set pref K 1.0 stores a float and set pref
    // K 1 an int.
    if (w[3].find('.') != std::string::npos) engine::prefs().set_float(w[2], float(*number(w[3])));
    else engine::prefs().set_int(w[2], int(*number(w[3])));
  } else if (c == "screenshot") {
    // With no screenshot function set the line is only logged and still passes, so the same
    // scenario runs with or without a window.
    if (!screenshot_) {
      engine::log("screenshot " + w[1] + " skipped: headless");
    } else if (std::string err = screenshot_(w[1]); !err.empty()) {
      return "expected a screenshot in " + w[1] + ", got " + err;
    }
  } else if (c == "ui-dump") {
    if (std::string err = UiDump::write(e, w[1]); !err.empty())
      return "expected a screen dump in " + w[1] + ", got " + err;
  } else if (c == "ui-check") {
    ++expectations_;
    return check_layout(w.size() == 2 ? w[1] : "");
  } else if (c == "ui-check-shapes") {
    ++expectations_;
    return check_layout_shapes();
  } else if (c == "screen") {
    engine::Screen::set_pixels({*integer(w[1]), *integer(w[2])});
  } else if (c == "expect") {
    ++expectations_;
    return expect(w);
  }
  return "";
}

// An empty name checks the live screen, and any other is read as a saved dump. The parser is told
// not to throw, so bad JSON comes back as a discarded value and becomes an ordinary failure
// message.
std::string ScenarioRunner::check_layout(const std::string& file) {
  nlohmann::json dump;
  if (file.empty()) {
    dump = UiDump::take(session_.engine());
  } else {
    std::ifstream in(file);
    if (!in) return "expected a screen dump in " + file + ", got no such file";
    dump = nlohmann::json::parse(in, nullptr, false);
    if (dump.is_discarded()) return "expected a screen dump in " + file + ", got text that is not JSON";
  }
  const std::vector<std::string> broken = UiRules::check(dump);
  if (broken.empty()) return "";
  std::string got = fmt::format("{} broken:", broken.size());
  for (const std::string& b : broken) got += "\n  " + b;
  return "expected the layout rules kept on " + (file.empty() ? "scene " + session_.engine().active_scene() : file) +
         ", got " + got;
}

std::string ScenarioRunner::check_layout_shapes() {
  // Phone, wide and old screen shapes around the 16:9 reference; the screen's own comes back after.
  static constexpr glm::ivec2 shapes[] = {{1280, 720}, {2340, 1080}, {2560, 1080}, {1024, 768}};
  // Nothing returns from inside the loop, so the saved size is put back after failures too. A
  // return added there would leave the following commands on a foreign screen shape.
  const glm::ivec2 was = engine::Screen::pixels();
  std::string got;
  for (const glm::ivec2 s : shapes) {
    engine::Screen::set_pixels(s);
    // A broken shape does not end the loop: the failures of all the shapes are gathered, each with
    // its size, and reported together.
    if (std::string err = check_layout(""); !err.empty())
      got += fmt::format("{}at {}x{}: {}", got.empty() ? "" : "\n", s.x, s.y, err);
  }
  engine::Screen::set_pixels(was);
  return got;
}

std::string ScenarioRunner::expect(const std::vector<std::string>& w) {
  engine::Engine& e = session_.engine();
  const std::string& kind = w[1];
  auto object = [&](const std::string& name) { return e.find(name); };
  auto none = [&](const std::string& name) { return "got no object named " + name; };

  if (kind == "scene") {
    if (e.active_scene() != w[2])
      return "expected scene " + w[2] + ", got " + (e.active_scene().empty() ? "none" : e.active_scene());
  } else if (kind == "active" || kind == "inactive") {
    engine::Object* o = object(w[2]);
    if (!o) return "expected " + kind + " " + w[2] + ", " + none(w[2]);
    bool want = kind == "active";
    if (o->active() != want) return "expected " + kind + " " + w[2] + ", got " + (o->active() ? "active" : "inactive");
  } else if (kind == "text") {
    engine::Object* o = object(w[2]);
    if (!o) return "expected text " + in_quotes(w[3]) + " on " + w[2] + ", " + none(w[2]);
    // The label may sit on a child of the named object, so a script can name a button and check
    // its caption.
    auto* t = o->get_in_children<engine::ui::Text>();
    if (!t) return "expected text on " + w[2] + ", got no text label";
    if (t->text != w[3]) return "expected text " + in_quotes(w[3]) + " on " + w[2] + ", got " + in_quotes(t->text);
  } else if (kind == "interactable" || kind == "not-interactable") {
    engine::Object* o = object(w[2]);
    if (!o) return "expected " + kind + " " + w[2] + ", " + none(w[2]);
    auto* b = o->get<engine::ui::Button>();
    if (!b) return "expected a button on " + w[2] + ", got none";
    bool want = kind == "interactable";
    // This compares the button's own flag and nothing else, while click also wants the button to
    // be reachable. A button can therefore pass here and still be refused by click.
    if (b->interactable != want)
      return "expected " + kind + " " + w[2] + ", got " + (b->interactable ? "interactable" : "not-interactable");
  } else if (kind == "value") {
    engine::Object* o = object(w[2]);
    if (!o) return "expected value " + w[3] + " on " + w[2] + ", " + none(w[2]);
    double want = *expected_number(w[3]), got;
    // On an object with both a slider and an image the slider's value is the one compared.
    if (auto* s = o->get<engine::ui::Slider>()) got = s->value();
    else if (auto* img = o->get<engine::ui::Image>()) got = img->fill_amount;
    else return "expected a slider or image on " + w[2] + ", got neither";
    if (!close_to(got, want)) return "expected value " + w[3] + " on " + w[2] + ", got " + show(got);
  } else if (kind == "pref") {
    double want = *expected_number(w[3]), got;
    // The point picks the getter as it does in set, so a pref stored as a float should be expected
    // with a point: 1.0, not 1. The words true and false have none and are read as ints.
    if (w[3].find('.') != std::string::npos) got = engine::prefs().get_float(w[2]);
    else got = engine::prefs().get_int(w[2]);
    if (!close_to(got, want)) return "expected pref " + w[2] + " " + w[3] + ", got " + show(got);
  } else if (kind == "static") {
    auto got = engine::Statics::read(w[2]);
    if (!got) return "expected static " + w[2] + ", got no such static";
    if (!close_to(*got, *expected_number(w[3]))) return "expected static " + w[2] + " " + w[3] + ", got " + show(*got);
  } else if (kind == "playing" || kind == "stopped") {
    engine::Object* o = object(w[2]);
    if (!o) return "expected " + kind + " " + w[2] + ", " + none(w[2]);
    auto* src = o->get<engine::AudioSource>();
    if (!src) return "expected an audio source on " + w[2] + ", got none";
    bool want = kind == "playing";
    if (src->is_playing() != want)
      return "expected " + kind + " " + w[2] + ", got " + (src->is_playing() ? "playing" : "stopped");
  } else if (kind == "time-scale") {
    if (!close_to(e.time_scale(), *expected_number(w[2])))
      return "expected time-scale " + w[2] + ", got " + show(e.time_scale());
  } else if (kind == "listener-volume") {
    if (!close_to(e.listener_volume(), *expected_number(w[2])))
      return "expected listener-volume " + w[2] + ", got " + show(e.listener_volume());
  } else if (kind == "axis") {
    const double got = engine::Input::axis(w[2]);
    if (!close_to(got, *expected_number(w[3]))) return "expected axis " + w[2] + " " + w[3] + ", got " + show(got);
  } else if (kind == "action") {
    const bool held = engine::Controls::held(*engine::action_named(w[2]));
    if (held != (w[3] == "held"))
      return "expected action " + w[2] + " " + w[3] + ", got " + (held ? "held" : "released");
  } else if (kind == "car-speed-above" || kind == "car-turning") {
    engine::VehicleController* v = engine::ActiveVehicle::controller();
    if (!v) return "expected " + kind + " " + w[2] + ", got no active player vehicle";
    if (kind == "car-speed-above") {
      // The speed must be strictly above the limit: exactly 50 fails against 50. Written as a
      // negated comparison, it also fails for a speed that is not a number.
      if (!(v->speed_kmh() > *expected_number(w[2])))
        return "expected car-speed-above " + w[2] + ", got " + show(v->speed_kmh());
    } else {
      const auto* body = v->object().get<engine::RigidBody>();
      // The body gives radians per second. 0.1 becomes about 5.7 degrees and reads as right, while
      // -0.04 becomes about -2.3, within the 3 degrees either way that count as straight.
      if (!body) return "expected car-turning " + w[2] + ", got a car with no body";
      // Yaw about +y turns +z (ahead) towards +x (right).
      const double rate = glm::degrees(double(body->angular_velocity().y));
      const char* got = rate > turning_rate ? "right" : rate < -turning_rate ? "left" : "straight";
      if (w[2] != got) return "expected car-turning " + w[2] + ", got " + got + " (" + show(rate) + " degrees/s)";
    }
  } else if (kind == "camera-clear") {
    if (const std::string why = engine::camera_view_blocker(e); !why.empty())
      return "expected camera-clear, got " + why;
  } else if (kind == "camera-sees-car") {
    if (const std::string why = engine::camera_car_blocker(e, engine::ActiveVehicle::get()); !why.empty())
      return "expected camera-sees-car, got " + why;
  } else if (kind == "log") {
    // The mark moves on whether or not the text was found, so each expect log looks only at lines
    // written since the previous one. Two lines logged in the same stretch cannot be expected one
    // after the other.
    bool found = engine::Log::contains_since(log_mark_, w[2]);
    log_mark_ = engine::Log::mark();
    if (!found) return "expected log " + in_quotes(w[2]) + ", got no such line";
  } else if (kind == "no-log") {
    // The mark stays where it is, so several no-log checks in a row cover the same stretch, back
    // to the last expect log or to the start of the run.
    if (engine::Log::contains_since(log_mark_, w[2])) return "expected no-log " + in_quotes(w[2]) + ", got that line";
  }
  return "";
}

}  // namespace siren
