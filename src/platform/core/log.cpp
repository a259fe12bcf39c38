#include "platform/core/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/engine.h"

namespace engine {
namespace {

// Process-wide: there is one stderr, one stdout and one --log file however many engines run.
struct Sinks {
  bool to_stderr = false;
  bool to_stdout = false;
  bool errors_to_stderr = false;
  std::FILE* file = nullptr;
  std::string file_path;
  LogRotation rotation;
  std::size_t file_bytes = 0;  // written to the current file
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

std::string old_file(const std::string& path, int n) { return path + "." + std::to_string(n); }

// Shifts the old files up by one (the oldest beyond `keep` is dropped) and moves `path` to
// "path.1". With keep 0 the file is simply dropped. Returns the first failure, if any.
std::string shift_files(const std::string& path, int keep) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string failed;
  if (keep <= 0) {
    fs::remove(path, ec);
    return ec ? "cannot remove " + path + ": " + ec.message() : "";
  }
  for (int i = keep; i >= 1; --i) {
    const std::string from = i == 1 ? path : old_file(path, i - 1);
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, old_file(path, i), ec);  // replaces the file beyond `keep`
    if (ec && failed.empty()) failed = "cannot move " + from + " to " + old_file(path, i) + ": " + ec.message();
  }
  return failed;
}

// Opens a fresh file at the sink's path; on failure the file sink is off and the reason given.
std::string reopen(Sinks& s) {
  s.file = std::fopen(s.file_path.c_str(), "w");
  s.file_bytes = 0;
  if (!s.file) return "cannot open log file " + s.file_path + ": " + std::strerror(errno);
  return "";
}

void write(LogLevel level, std::string_view line);

// The file is full: it becomes the first old file and the next line starts a new one.
void rotate(Sinks& s) {
  std::fclose(s.file);
  s.file = nullptr;
  const std::string moved = shift_files(s.file_path, s.rotation.keep);
  std::string opened = reopen(s);
  // Never a line about the file into the file being rotated: it goes out once the file is open.
  if (!moved.empty()) write(LogLevel::error, "log rotation: " + moved);
  if (!opened.empty()) write(LogLevel::error, opened);
}

void write(LogLevel level, std::string_view line) {
  Sinks& s = sinks();
  if (Capture* c = capture()) {
    if (c->lines.size() >= c->limit) {
      // Half at a time, and more when the limit was just lowered below what is kept.
      std::size_t drop = std::max(c->lines.size() / 2, c->lines.size() + 1 - c->limit);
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
    const std::size_t bytes = std::strlen(prefix) + line.size() + 1;
    if (s.rotation.max_bytes > 0 && s.file_bytes > 0 && s.file_bytes + bytes > s.rotation.max_bytes) rotate(s);
    if (s.file) {
      std::fprintf(s.file, "%s%.*s\n", prefix, int(line.size()), line.data());
      std::fflush(s.file);
      s.file_bytes += bytes;
    }
  }
}

}  // namespace

void log(std::string_view line) { write(LogLevel::info, line); }
void log_warning(std::string_view line) { write(LogLevel::warning, line); }
void log_error(std::string_view line) { write(LogLevel::error, line); }

void Log::set_stderr(bool on) { sinks().to_stderr = on; }
void Log::set_stdout(bool on) { sinks().to_stdout = on; }
void Log::set_errors_to_stderr(bool on) { sinks().errors_to_stderr = on; }

bool Log::open_file(const std::string& path, LogRotation rotation) {
  close_file();
  Sinks& s = sinks();
  s.rotation = rotation;
  s.rotation.keep = std::clamp(rotation.keep, 0, 99);
  s.file_path = path;
  // The last session's lines are kept as the first old file rather than written over.
  std::error_code ec;
  std::string moved;
  if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec)
    moved = shift_files(path, s.rotation.keep);
  const std::string opened = reopen(s);
  if (!moved.empty()) log_error("log rotation: " + moved);
  if (!opened.empty()) {
    log_error(opened);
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

void Log::set_capture_limit(std::size_t lines) {
  if (Capture* c = capture()) c->limit = lines < 2 ? 2 : lines;
}

bool Log::contains(std::string_view line) {
  const auto& lines = captured();
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == line; });
}

}  // namespace engine
