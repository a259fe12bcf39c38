#include "platform/core/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

struct Sinks {
  bool to_stderr = false;
  bool to_stdout = false;
  bool errors_to_stderr = false;
  std::FILE* file = nullptr;
  std::vector<LogLine> capture;
  std::size_t dropped = 0;
  std::size_t limit = 400000;
};

Sinks& sinks() {
  static Sinks s;
  return s;
}

void write(LogLevel level, std::string_view line) {
  Sinks& s = sinks();
  if (s.capture.size() >= s.limit) {
    // Half at a time, and more when the limit was just lowered below what is kept.
    std::size_t drop = std::max(s.capture.size() / 2, s.capture.size() + 1 - s.limit);
    s.capture.erase(s.capture.begin(), s.capture.begin() + long(drop));
    s.dropped += drop;
  }
  s.capture.push_back({level, std::string(line)});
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

const std::vector<LogLine>& Log::captured() { return sinks().capture; }
void Log::clear_capture() {
  sinks().dropped += sinks().capture.size();
  sinks().capture.clear();
}

std::size_t Log::mark() { return sinks().dropped + sinks().capture.size(); }

std::vector<LogLine> Log::since(std::size_t mark) {
  const Sinks& s = sinks();
  std::size_t from = mark > s.dropped ? mark - s.dropped : 0;
  if (from >= s.capture.size()) return {};
  return {s.capture.begin() + long(from), s.capture.end()};
}

bool Log::contains_since(std::size_t mark, std::string_view line) {
  const Sinks& s = sinks();
  std::size_t from = mark > s.dropped ? mark - s.dropped : 0;
  for (std::size_t i = from; i < s.capture.size(); ++i)
    if (s.capture[i].text == line) return true;
  return false;
}

void Log::set_capture_limit(std::size_t lines) { sinks().limit = lines < 2 ? 2 : lines; }

bool Log::contains(std::string_view line) {
  const auto& c = sinks().capture;
  return std::any_of(c.begin(), c.end(), [&](const LogLine& l) { return l.text == line; });
}

}  // namespace engine
