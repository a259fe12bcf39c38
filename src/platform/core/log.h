#pragma once
// The game's log: three levels, several sinks, and an in-memory capture the tests and the runner read.
// The sinks (stderr, stdout, a file) are the process's, as its streams are; the capture belongs to
// the current engine, so each engine reads only its own lines. A line logged while no engine is
// running reaches the sinks only.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { info, warning, error };

// The file log's size cap: a long session cannot fill a disk. When the next line would take the
// file past max_bytes it becomes "name.1" (and "name.1" "name.2", up to `keep` old files, the
// oldest dropped) and the line starts a new file. Lines are never split. 0 bytes: no cap.
struct LogRotation {
  std::size_t max_bytes = std::size_t(8) << 20;
  int keep = 3;  // 0..99
};

struct LogLine {
  LogLevel level;
  std::string text;
};

void log(std::string_view line);
void log_warning(std::string_view line);  // not a fault, but likely a mistake (a misspelt setting)
void log_error(std::string_view line);

// Sink configuration (the app sets these up once; tests mostly read the capture).
class Log {
 public:
  static void set_stderr(bool on);            // every line
  static void set_stdout(bool on);            // every line, but errors while they go to stderr on their own
  static void set_errors_to_stderr(bool on);  // error lines, whatever else is on
  // A file already there with lines in it is kept as the first old file. False (and an error
  // line) when it cannot be opened.
  static bool open_file(const std::string& path, LogRotation rotation = {});
  static void close_file();

  // The current engine's capture (empty, and nothing kept, without one). It keeps the newest
  // lines (a long run drops its oldest half at a time). Marks count every line the engine ever
  // logged, so a mark stays valid across drops.
  static const std::vector<LogLine>& captured();
  static std::size_t mark();                            // lines logged so far
  static std::vector<LogLine> since(std::size_t mark);  // kept lines logged from the mark on
  static bool contains_since(std::size_t mark, std::string_view line);
  static void clear_capture();
  static bool contains(std::string_view line);       // an exact line anywhere in the capture
  static void set_capture_limit(std::size_t lines);  // long runs keep less (at least 2)
};

}  // namespace engine
