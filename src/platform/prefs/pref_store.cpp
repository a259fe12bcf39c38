#include "platform/prefs/pref_store.h"

#include <bit>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_file.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kVersion = 1;

std::string errno_text(int e) { return std::strerror(e); }

void report(const std::string& line) noexcept {
  try {
    log_error(line);
  } catch (...) {}
}

void note(const std::string& line) noexcept {
  try {
    log(line);
  } catch (...) {}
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
  } catch (const json::type_error&) { return false; }
}

// A number in JSON's own form: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool json_number(std::string_view s) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return i > from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  if (i < s.size() && s[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < s.size() && s[i] == '.' && (++i, !digits())) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

// The JSON reader refuses a whole text over one number beyond a double ("TotalCash": 1e400, a
// hand edit, a flipped bit), which would cost every entry for one. Each such number outside the
// strings becomes null, padded to its length, so only its own entry is skipped.
void null_huge_numbers(std::string& text) {
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
      continue;
    }
    if (c != '-' && !std::isdigit(static_cast<unsigned char>(c))) continue;
    std::size_t end = i;
    auto in_number = [](char d) {
      return std::isdigit(static_cast<unsigned char>(d)) || d == '-' || d == '+' || d == '.' || d == 'e' || d == 'E';
    };
    while (end < text.size() && in_number(text[end])) ++end;
    const std::string token = text.substr(i, end - i);
    // Never shorter than "null": the smallest number beyond a double is "2e308".
    if (json_number(token) && std::isinf(std::strtod(token.c_str(), nullptr)))
      text.replace(i, token.size(), "null" + std::string(token.size() - 4, ' '));
    i = end - 1;
  }
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(fs::path dir) : PrefStore(std::make_unique<PrefFile>(std::move(dir))) {}

PrefStore::PrefStore(std::unique_ptr<PrefMedium> medium) : medium_(std::move(medium)) {
  owned_ = medium_->owned();
  if (!owned_) {
    problem_ = "Another copy of the game is using this saved data";
    failure_ = problem_;
    report("prefs: another copy of the game is using " + file().string() + "; playing on without saving");
  }
  try {
    load();
  } catch (const std::exception& e) {
    // Out of memory, most likely; whatever it was, the text is treated as an unreadable one.
    unreadable("prefs: cannot load " + file().string() + ": " + e.what());
  }
}

PrefStore::~PrefStore() = default;

std::string PrefStore::parse(std::string text, std::vector<std::string>& skipped) {
  null_huge_numbers(text);
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) { return e.what(); }
  if (!doc.is_object()) return "not a JSON object";
  if (!doc.contains("version") || !doc.at("version").is_number_integer() ||
      doc.at("version").get<std::int64_t>() != kVersion)
    return "missing or unknown version";
  if (!doc.contains("ints") || !doc.at("ints").is_object()) return "no \"ints\" object";
  if (!doc.contains("floats") || !doc.at("floats").is_object()) return "no \"floats\" object";
  if (doc.contains("texts") && !doc.at("texts").is_object()) return "\"texts\" is not an object";

  // A single bad entry costs only that entry.
  for (const auto& [key, v] : doc.at("ints").items()) {
    if (auto i = int_from_json(v)) values_.emplace(key, *i);
    else skipped.push_back(key);
  }
  for (const auto& [key, v] : doc.at("floats").items()) {
    auto f = float_from_json(v);
    if (f && !values_.contains(key)) values_.emplace(key, *f);
    else skipped.push_back(key);
  }
  // Files from before texts were kept have none.
  if (doc.contains("texts"))
    for (const auto& [key, v] : doc.at("texts").items()) {
      if (v.is_string() && !values_.contains(key)) values_.emplace(key, v.get<std::string>());
      else skipped.push_back(key);
    }
  return {};
}

// Sets the text found at load aside. When that fails it is tried again before every write, and
// nothing is written over the text until it works.
std::optional<std::string> PrefStore::keep_aside(bool copy, std::string& err) {
  aside_pending_ = true;
  aside_by_copy_ = copy;
  try {
    if (auto kept = medium_->keep_aside(copy, err)) {
      aside_pending_ = false;
      return kept;
    }
  } catch (const std::exception& e) { err = e.what(); }
  return std::nullopt;
}

void PrefStore::unreadable(const std::string& head) {
  values_.clear();
  dirty_ = false;
  std::string err;
  // The copy of the game that holds the saved data is the one to deal with it.
  if (!owned_) report(head + "; starting from defaults");
  else if (auto kept = keep_aside(false, err)) report(head + "; kept it as " + *kept + ", starting from defaults");
  else report(head + " nor keep it aside (" + err + "); starting from defaults, saving nothing over it");
}

void PrefStore::load() {
  std::string reason;
  std::optional<std::string> text = medium_->read(reason);
  if (!text && reason.empty()) return;  // a fresh install

  std::vector<std::string> skipped;
  if (text) reason = parse(std::move(*text), skipped);
  const std::string name = file().string();
  if (!reason.empty()) {
    unreadable("prefs: cannot read " + name + " (" + reason + ")");
    return;
  }
  if (skipped.empty()) return;

  std::string keys;
  for (std::size_t i = 0; i < skipped.size() && i < 5; ++i) keys += (i ? ", " : "") + quote_key(skipped[i]);
  if (skipped.size() > 5) keys += ", ...";
  const std::string head = "prefs: skipped " + std::to_string(skipped.size()) + " unreadable entries (" + keys +
                           ") of " + name;
  if (!owned_) {
    report(head);
    return;
  }
  std::string err;
  if (auto kept = keep_aside(true, err)) report(head + "; kept a copy as " + *kept);
  else report(head + "; could not keep a copy (" + err + "), saving nothing over it until one is kept");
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
    changed(key);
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
    changed(key);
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
  changed(key);
}

void PrefStore::changed(std::string_view key) {
  dirty_ = true;
  if (precious_.find(key) != precious_.end()) precious_dirty_ = true;
}

void PrefStore::mark_precious(std::string key) { precious_.insert(std::move(key)); }
bool PrefStore::precious_unsaved() const { return precious_dirty_; }

bool PrefStore::dirty() const { return dirty_; }
const fs::path& PrefStore::file() const {
  static const fs::path none;
  return medium_ ? medium_->name() : none;
}
const std::string& PrefStore::save_problem() const { return problem_; }
std::size_t PrefStore::size() const { return values_.size(); }

bool PrefStore::flush() noexcept {
  if (!dirty_) return true;
  if (!medium_) {
    dirty_ = precious_dirty_ = false;
    return true;
  }
  // Told once, at the start; the game plays on and its changes stay in memory.
  if (!owned_) return false;
  std::string reason, problem;
  int error = 0;
  try {
    if (aside_pending_) {
      std::string err;
      if (auto kept = keep_aside(aside_by_copy_, err)) {
        note("prefs: kept " + file().string() + " aside as " + *kept);
      } else {
        failed("cannot keep the file found at the start aside (" + err + ")", err);
        return false;
      }
    }
    // Load and save of the format sit side by side: parse() above, this block here.
    json doc = {{"version", kVersion}, {"ints", json::object()}, {"floats", json::object()}};
    for (const auto& [key, v] : values_) {
      if (const int* i = std::get_if<int>(&v)) doc["ints"][key] = int_to_json(*i);
      else if (const float* f = std::get_if<float>(&v)) doc["floats"][key] = float_to_json(*f);
      else doc["texts"][key] = std::get<std::string>(v);
    }
    std::string text = doc.dump(1) + "\n";
    if (medium_->write(text, reason, error)) {
      dirty_ = precious_dirty_ = false;
      if (!failure_.empty()) {
        failure_.clear();
        problem_.clear();
        note("prefs: saving " + file().string() + " again");
      }
      if (after_write_) after_write_();
      return true;
    }
    problem = error ? errno_text(error) : reason;
  } catch (const std::exception& e) { reason = problem = e.what(); } catch (...) {
    reason = problem = "unknown error";
  }
  failed(reason, problem);
  return false;
}

// Retried every few seconds while the disk stays full: one line for the outage, not one a retry,
// and another only when the cause changes.
void PrefStore::failed(const std::string& reason, const std::string& problem) noexcept {
  try {
    if (reason != failure_) report("prefs: cannot save " + file().string() + ": " + reason);
    failure_ = reason;
    problem_ = problem;
  } catch (...) {}
}

PrefStore& prefs() { return prefs(Engine::current()); }
PrefStore& prefs(Engine& e) { return e.services().get<PrefStore>(); }

void set_prefs(std::unique_ptr<PrefStore> store) { Engine::current().services().put(std::move(store)); }

}  // namespace engine
