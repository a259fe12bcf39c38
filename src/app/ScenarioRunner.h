#pragma once
// Plays a scripted session headless and checks expectations (the contract is in the README).
//
// Exit codes: 0 passed, 1 an expectation failed ("FILE:LINE: expected ..., got ..."),
// 2 a malformed line (nothing runs then).
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace siren {

class Session;

class ScenarioRunner {
 public:
  // Commands that packages add (drive, autopilot): the words after the command; an empty
  // result is success, anything else is the failure's "got" text.
  using Command = std::function<std::string(Session&, const std::vector<std::string>& args)>;
  // Its words' form, checked as the script is read, before anything plays: empty when well formed,
  // else why not (a malformed line: exit 2 with its number). None: any words of the right count do.
  using Form = std::function<std::string(const std::vector<std::string>& args)>;
  struct CommandSpec {
    int min_args;
    int max_args;
    Command run;
    Form form = {};
  };
  // Each session has its own commands (kept by its engine).
  static void add_command(Session& session, const std::string& name, CommandSpec extra);
  static const CommandSpec* command(Session& session, const std::string& name);

  ScenarioRunner(Session& session, std::string file_label);
  int run_file(const std::string& path);
  int run(std::istream& script);
  // Reads a script without playing it: nothing when every line is well formed, else the
  // "FILE:LINE: why" that run() prints before exiting 2. `words` gets each line's words (quoted
  // texts unquoted), comments and blank lines left out.
  std::optional<std::string> check(std::istream& script, std::vector<std::vector<std::string>>* words = nullptr);

  int expectations() const { return expectations_; }
  // Ends the run after the line now playing (whose frames stop once the engine is told to quit):
  // "FILE:LINE: stopped before the end: WHY" and exit 1, never a pass.
  void stop(std::string why) { stopped_ = std::move(why); }
  // Window mode: writes the picture of the current frame; an empty result is success.
  void set_screenshot(std::function<std::string(const std::string& file)> shot) { screenshot_ = std::move(shot); }

 private:
  struct Line {
    int number;
    std::vector<std::string> words;  // quoted texts arrive unquoted
  };
  std::optional<std::string> parse(std::istream& in, std::vector<Line>& out);
  // Empty when the line passed; otherwise "expected ..., got ...".
  std::string execute(const Line& line, bool& stop);
  std::string expect(const std::vector<std::string>& w);
  // The layout rules on a dump file, or on the screen now when `file` is empty.
  std::string check_layout(const std::string& file);
  std::string check_layout_shapes();

  Session& session_;
  std::string label_;
  int expectations_ = 0;
  std::size_t log_mark_ = 0;
  std::string stopped_;
  std::function<std::string(const std::string&)> screenshot_;
  // The script's fingers. One that comes down on a full-screen ad belongs to the ad until it
  // lifts (the first such finger presses the ad, later ones press nothing), as in the window.
  enum class Hand { up, game, ad, nothing };
  struct Finger {
    Hand hand = Hand::up;
    glm::vec2 at{0.f};
  };
  std::map<int, Finger> fingers_;
  bool mouse_on_ad_ = false;  // the mouse's left button went down on a full-screen ad
};

}  // namespace siren
