#include "platform/core/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/engine.h"

namespace engine {
namespace {

// Process-wide: there is one stderr, one stdout and one --log file however many engines run.
struct Sinks {
  bool to_stderr = false;
  bool to_stdout = false;
  bool errors_to_stderr = false;
  std::FILE* file = nullptr;
};

Sinks& sinks() {
  static Sinks s;
  return s;
}

// One engine's lines.
struct Capture {
  std::vector<LogLine> lines;
  std::size_t dropped = 0;
  std::size_t limit = 400000;
};

Capture* capture() {
  Engine* e = Engine::current_or_null();
  return e ? &e->services().get<Capture>() : nullptr;
}

const std::vector<LogLine>& no_lines() {
  static const std::vector<LogLine> none;
  return none;
}

void write(LogLevel level, std::string_view line) {
  Sinks& s = sinks();
  if (Capture* c = capture()) {
    if (c->lines.size() >= c->limit) {
      std::size_t drop = c->lines.size() / 2;
      c->lines.erase(c->lines.begin(), c->lines.begin() + long(drop));
      c->dropped += drop;
    }
    c->lines.push_back({level, std::string(line)});
  }
  const bool error = level == LogLevel::error;
  const char* prefix = error ? "error: " : level == LogLevel::warning ? "warning: " : "";
  // Errors and warnings reach stderr in every mode when asked: a mistake is never silent.
  const bool error_apart = level != LogLevel::info && s.errors_to_stderr;
  if (s.to_stdout && !error_apart) std::fprintf(stdout, "%s%.*s\n", prefix, int(line.size()), line.data());
  if (s.to_stderr || error_apart) {
    // A log read as one stream (2>&1) keeps its order.
    if (s.to_stdout) std::fflush(stdout);
    std::fprintf(stderr, "%s%.*s\n", prefix, int(line.size()), line.data());
  }
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", prefix, int(line.size()), line.data());
    std::fflush(s.file);
  }
}

}  // namespace

void log(std::string_view line) { write(LogLevel::info, line); }
void log_warning(std::string_view line) { write(LogLevel::warning, line); }
void log_error(std::string_view line) { write(LogLevel::error, line); }

void Log::set_stderr(bool on) { sinks().to_stderr = on; }
void Log::set_stdout(bool on) { sinks().to_stdout = on; }
void Log::set_errors_to_stderr(bool on) { sinks().errors_to_stderr = on; }

bool Log::open_file(const std::string& path) {
  close_file();
  sinks().file = std::fopen(path.c_str(), "w");
  if (!sinks().file) {
    log_error("cannot open log file " + path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

void Log::close_file() {
  if (sinks().file) std::fclose(sinks().file);
  sinks().file = nullptr;
}

const std::vector<LogLine>& Log::captured() {
  const Capture* c = capture();
  return c ? c->lines : no_lines();
}

void Log::clear_capture() {
  if (Capture* c = capture()) {
    c->dropped += c->lines.size();
    c->lines.clear();
  }
}

std::size_t Log::mark() {
  const Capture* c = capture();
  return c ? c->dropped + c->lines.size() : 0;
}

std::vector<LogLine> Log::since(std::size_t mark) {
  const Capture* c = capture();
  if (!c) return {};
  std::size_t from = mark > c->dropped ? mark - c->dropped : 0;
  if (from >= c->lines.size()) return {};
  return {c->lines.begin() + long(from), c->lines.end()};
}

bool Log::contains_since(std::size_t mark, std::string_view line) {
  const Capture* c = capture();
  if (!c) return false;
  std::size_t from = mark > c->dropped ? mark - c->dropped : 0;
  for (std::size_t i = from; i < c->lines.size(); ++i)
    if (c->lines[i].text == line) return true;
  return false;
}


bool Log::contains(std::string_view line) {
  const auto& lines = captured();
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == line; });
}

}  // namespace engine
