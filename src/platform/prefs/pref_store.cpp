#include "platform/prefs/pref_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kFileName = "prefs.json";
constexpr int kVersion = 1;

std::string errno_text(int e) { return std::strerror(e); }

void report(const std::string& line) noexcept {
  try {
    log_error(line);
  } catch (...) {
  }
}

void note(const std::string& line) noexcept {
  try {
    log(line);
  } catch (...) {
  }
}

// JSON has no NaN or infinities; spelling them as strings keeps such a value from turning the
// whole file unreadable on the next start.
json float_to_json(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  return double(f);  // float -> double is exact and the double is written in shortest round-trip form
}

std::optional<float> float_from_json(const json& v) {
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return std::nullopt;
    return float(d);
  }
  if (v.is_number_unsigned()) return float(v.get<std::uint64_t>());
  if (v.is_number_integer()) return float(v.get<std::int64_t>());
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
  }
  return std::nullopt;
}

json int_to_json(int i) { return i; }

std::optional<int> int_from_json(const json& v) {
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > std::uint64_t(INT_MAX)) return std::nullopt;
    return int(u);
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return std::nullopt;
    return int(i);
  }
  return std::nullopt;
}

std::string quote_key(std::string_view key) {
  return json(std::string(key)).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool valid_utf8(std::string_view key) {
  try {
    (void)json(std::string(key)).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

std::string utc_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Keeps an unreadable file under a fresh name beside it, by copy (the original stays until a
// good write replaces it) or by rename.
std::optional<fs::path> keep_aside(const fs::path& file, bool copy, std::string& err) {
  const std::string base = file.filename().string() + ".corrupt-" + utc_stamp();
  for (int n = 0; n < 1000; ++n) {
    fs::path target = file.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    if (copy)
      fs::copy_file(file, target, ec);
    else
      fs::rename(file, target, ec);
    if (!ec) return target;
    if (ec == std::errc::file_exists) continue;
    err = ec.message();
    return std::nullopt;
  }
  err = "too many kept copies";
  return std::nullopt;
}

// Left behind when the process died in the middle of a write: "prefs.json." plus mkstemp's six.
bool is_stale_temp(const std::string& name) {
  const std::string prefix = std::string(kFileName) + ".";
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) return false;
  }
  return true;
}

// Reads the whole file; nullopt with no reason when it is simply not there.
std::optional<std::string> read_file(const fs::path& file, std::string& reason) {
  // Only a regular file is opened at all: opening a FIFO blocks until something writes to it,
  // and a device may act on being opened. O_NONBLOCK covers a swap between the two checks.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) reason = errno_text(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    return std::nullopt;
  }
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) reason = errno_text(errno);
    return std::nullopt;
  }
  std::string text;
  if (::fstat(fd, &st) != 0) {
    reason = errno_text(errno);
  } else if (!S_ISREG(st.st_mode)) {
    reason = "not a regular file";
  } else {
    char buf[1 << 16];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        text.append(buf, std::size_t(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        reason = errno_text(errno);
        break;
      }
    }
  }
  ::close(fd);
  if (!reason.empty()) return std::nullopt;
  return text;
}

// Removes the temp file unless it was renamed into place.
struct TempFile {
  std::string path;
  int fd = -1;
  bool renamed = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!path.empty() && !renamed) ::unlink(path.c_str());
  }
};

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(fs::path dir) : dir_(dir.empty() ? fs::path(".") : std::move(dir)) {
  // Absolute, so a later change of the working folder cannot move the saves.
  std::error_code ec;
  if (fs::path abs = fs::absolute(dir_, ec); !ec) dir_ = abs;
  file_ = dir_ / kFileName;
  try {
    load();
  } catch (const std::exception& e) {
    values_.clear();
    report("prefs: cannot load " + file_.string() + ": " + e.what() + "; starting from defaults");
  }
}

void PrefStore::load() {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) report("prefs: cannot create folder " + dir_.string() + ": " + ec.message());

  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    if (is_stale_temp(it->path().filename().string())) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }

  std::string reason;
  std::optional<std::string> text = read_file(file_, reason);
  if (!text && reason.empty()) return;  // a fresh install

  json doc;
  if (text) {
    try {
      doc = json::parse(*text);
    } catch (const json::parse_error& e) {
      reason = e.what();
    }
  }
  if (reason.empty()) {
    if (!doc.is_object())
      reason = "not a JSON object";
    else if (!doc.contains("version") || !doc.at("version").is_number_integer() ||
             doc.at("version").get<std::int64_t>() != kVersion)
      reason = "missing or unknown version";
    else if (!doc.contains("ints") || !doc.at("ints").is_object())
      reason = "no \"ints\" object";
    else if (!doc.contains("floats") || !doc.at("floats").is_object())
      reason = "no \"floats\" object";
    else if (doc.contains("texts") && !doc.at("texts").is_object())
      reason = "\"texts\" is not an object";
  }
  if (!reason.empty()) {
    std::string err;
    if (auto kept = keep_aside(file_, false, err))
      report("prefs: cannot read " + file_.string() + " (" + reason + "); kept it as " +
             kept->string() + ", starting from defaults");
    else
      report("prefs: cannot read " + file_.string() + " (" + reason + ") nor keep it aside (" + err +
             "); starting from defaults");
    return;
  }

  // A single bad entry costs only that entry; the file is copied aside so its value is not lost.
  std::vector<std::string> skipped;
  for (const auto& [key, v] : doc.at("ints").items()) {
    if (auto i = int_from_json(v))
      values_.emplace(key, *i);
    else
      skipped.push_back(key);
  }
  for (const auto& [key, v] : doc.at("floats").items()) {
    auto f = float_from_json(v);
    if (f && !values_.contains(key))
      values_.emplace(key, *f);
    else
      skipped.push_back(key);
  }
  // Files from before texts were kept have none.
  if (doc.contains("texts"))
    for (const auto& [key, v] : doc.at("texts").items()) {
      if (v.is_string() && !values_.contains(key))
        values_.emplace(key, v.get<std::string>());
      else
        skipped.push_back(key);
    }
  if (skipped.empty()) return;

  std::string keys;
  for (std::size_t i = 0; i < skipped.size() && i < 5; ++i) keys += (i ? ", " : "") + quote_key(skipped[i]);
  if (skipped.size() > 5) keys += ", ...";
  std::string err;
  std::string head = "prefs: skipped " + std::to_string(skipped.size()) + " unreadable entries (" +
                     keys + ") of " + file_.string();
  if (auto kept = keep_aside(file_, true, err))
    report(head + "; kept a copy as " + kept->string());
  else
    report(head + "; could not keep a copy (" + err + ")");
  dirty_ = true;  // the next flush writes the cleaned store
}

int PrefStore::get_int(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* i = std::get_if<int>(&it->second);
  return i ? *i : def;
}

float PrefStore::get_float(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* f = std::get_if<float>(&it->second);
  return f ? *f : def;
}

std::string PrefStore::get_text(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  const std::string* t = std::get_if<std::string>(&it->second);
  return t ? *t : std::string(def);
}

bool PrefStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

bool PrefStore::holds_text(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<std::string>(it->second);
}

void PrefStore::remove(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
}

void PrefStore::set_int(std::string_view key, int value) { set(key, value); }
void PrefStore::set_float(std::string_view key, float value) { set(key, value); }
void PrefStore::set_text(std::string_view key, std::string value) {
  // The file is JSON: a text that cannot be written there is refused here, not at the flush.
  if (!valid_utf8(value)) {
    report("prefs: refused text for " + quote_key(key) + ": not valid UTF-8");
    return;
  }
  set(key, std::move(value));
}

void PrefStore::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    if (!valid_utf8(key)) {
      report("prefs: refused key " + quote_key(key) + ": not valid UTF-8");
      return;
    }
    values_.emplace(std::string(key), value);
    dirty_ = true;
    return;
  }
  // Bitwise, so that 0.0 -> -0.0 counts as a change and NaN -> the same NaN does not.
  auto bits = [](const Value& v) {
    return std::holds_alternative<int>(v) ? std::uint32_t(std::get<int>(v))
                                          : std::bit_cast<std::uint32_t>(std::get<float>(v));
  };
  if (it->second.index() == value.index()) {
    if (const std::string* t = std::get_if<std::string>(&value)) {
      if (*t == std::get<std::string>(it->second)) return;
    } else if (bits(it->second) == bits(value)) {
      return;
    }
  }
  it->second = value;
  dirty_ = true;
}

bool PrefStore::dirty() const { return dirty_; }
const fs::path& PrefStore::file() const { return file_; }
const std::string& PrefStore::save_problem() const { return problem_; }
std::size_t PrefStore::size() const { return values_.size(); }

bool PrefStore::flush() noexcept {
  if (!dirty_) return true;
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  std::string reason;
  int error = 0;
  try {
    // Load and save of the format sit side by side: load() above, this block here.
    json doc = {{"version", kVersion}, {"ints", json::object()}, {"floats", json::object()}};
    for (const auto& [key, v] : values_) {
      if (const int* i = std::get_if<int>(&v))
        doc["ints"][key] = int_to_json(*i);
      else if (const float* f = std::get_if<float>(&v))
        doc["floats"][key] = float_to_json(*f);
      else
        doc["texts"][key] = std::get<std::string>(v);
    }
    std::string text = doc.dump(1) + "\n";
    if (write_file(text, reason, error)) {
      dirty_ = false;
      if (!failure_.empty()) {
        failure_.clear();
        problem_.clear();
        note("prefs: saving " + file_.string() + " again");
      }
      if (after_write_) after_write_();
      return true;
    }
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "unknown error";
  }
  // Retried every few seconds while the disk stays full: one line for the outage, not one a
  // retry, and another only when the cause changes.
  if (reason != failure_) report("prefs: cannot save " + file_.string() + ": " + reason);
  try {
    failure_ = reason;
    problem_ = error ? errno_text(error) : reason;
  } catch (...) {
  }
  return false;
}

bool PrefStore::write_file(const std::string& text, std::string& reason, int& error) {
  std::string pattern = file_.string() + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  TempFile tmp;
  tmp.fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (tmp.fd < 0) {
    error = errno;
    reason = "cannot create a temp file: " + errno_text(error);
    return false;
  }
  tmp.path = name.data();

  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(tmp.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      reason = "cannot write the temp file: " + errno_text(error);
      return false;
    }
    p += n;
    left -= std::size_t(n);
  }
  if (::fsync(tmp.fd) != 0) {
    error = errno;
    reason = "cannot sync the temp file: " + errno_text(error);
    return false;
  }
  int fd = tmp.fd;
  tmp.fd = -1;
  if (::close(fd) != 0) {
    error = errno;
    reason = "cannot close the temp file: " + errno_text(error);
    return false;
  }
  if (::rename(tmp.path.c_str(), file_.c_str()) != 0) {
    error = errno;
    reason = "cannot rename the temp file: " + errno_text(error);
    return false;
  }
  tmp.renamed = true;

  // Without this the rename itself may not survive a power cut.
  int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    error = errno;
    reason = "cannot open the folder to sync it: " + errno_text(error);
    return false;
  }
  int rc = ::fsync(dfd);
  int e = errno;
  ::close(dfd);
  // Some filesystems cannot sync a folder at all (EINVAL); failing every flush there would only
  // repeat the same error each frame.
  if (rc != 0 && e != EINVAL) {
    error = e;
    reason = "cannot sync the folder: " + errno_text(e);
    return false;
  }
  return true;
}

PrefStore& prefs() { return prefs(Engine::current()); }
PrefStore& prefs(Engine& e) { return e.services().get<PrefStore>(); }

void set_prefs(std::unique_ptr<PrefStore> store) { Engine::current().services().put(std::move(store)); }

}  // namespace engine
