// Scenario files as they may be written: any bytes as a script. Reading one never crashes nor
// plays anything; a malformed script names a line it has; a well-formed one, each word written
// back in quotes, reads again to the same words.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "app/Session.h"
#include "fuzz_check.h"
#include "platform/core/log.h"

namespace {

siren::Session& session() {
  static auto s = [] {
    siren::SessionOptions o;
    o.register_game = false;  // reading needs the commands, not the scenes
    return std::make_unique<siren::Session>(o);
  }();
  return *s;
}

std::string quoted(const std::string& w) {
  std::string out = "\"";
  for (char c : w) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out + "\"";
}

int lines_in(const std::string& text) {
  std::istringstream in(text);
  int n = 0;
  for (std::string l; std::getline(in, l);) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // What an input logs goes with it: libFuzzer takes memory kept from one input to the next for a leak.
  struct ClearLog {
    ~ClearLog() { engine::Log::clear_capture(); }
  } clear_log;
  const std::string text(reinterpret_cast<const char*>(data), size);
  siren::ScenarioRunner runner(session(), "fuzz.scn");
  std::istringstream in(text);
  std::vector<std::vector<std::string>> words;
  if (auto err = runner.check(in, &words)) {
    fuzz::check(err->rfind("fuzz.scn:", 0) == 0, "the error does not name the file: " + *err);
    const int line = std::atoi(err->c_str() + 9);
    fuzz::check(line >= 1 && line <= lines_in(text), "the error names a line the script does not have: " + *err);
    return 0;
  }
  std::string again;
  for (const auto& line : words) {
    fuzz::check(!line.empty(), "a well-formed script gave an empty line");
    for (std::size_t i = 0; i < line.size(); ++i) again += (i ? " " : "") + quoted(line[i]);
    again += "\n";
  }
  std::istringstream in2(again);
  std::vector<std::vector<std::string>> words2;
  const auto err2 = runner.check(in2, &words2);
  fuzz::check(!err2, "the script written back in quotes does not read: " + err2.value_or(""));
  fuzz::check(words2 == words, "the script written back in quotes reads to other words");
  return 0;
}
