/*
 * Turns a JSON document into values for the declared setting groups, keeping a default wherever
 * the file gives nothing usable. Config::load reads and parses the text, then hands the document
 * to Config::set, which resets the groups, reports unknown keys through check_keys and sends a
 * Reader over the settings. The reset has to come first: a Reader leaves a setting untouched when
 * its key is absent or its value is refused, so what it leaves must already be the default. Errors
 * and warnings go both to the log and to the problems_ list, which each load or set starts afresh.
 */
#include "platform/core/config.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

using Problems = std::vector<LogLine>;

// Logs first, because the push moves the text out of line.
void complain(Problems& problems, std::string line) {
  log_error(line);
  problems.push_back({LogLevel::error, std::move(line)});
}

void warn(Problems& problems, std::string line) {
  log_warning(line);
  problems.push_back({LogLevel::warning, std::move(line)});
}

// The whole file, or why it cannot be read. A folder opens as a stream on Linux and then fails
// inside the read, so it is refused first.
std::optional<std::string> read_text(const std::filesystem::path& file, std::string& out) {
  std::error_code ec;
  // The error_code overload reports failure through ec instead of throwing. Other failures fall
  // through to the open below, which can give a reason for them.
  const auto st = std::filesystem::status(file, ec);
  if (st.type() == std::filesystem::file_type::not_found) return "no such file";
  if (st.type() == std::filesystem::file_type::directory) return "is a folder, not a file";
  // Cleared so that a value left by some earlier call is not reported as the reason this open
  // failed.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) return errno ? std::strerror(errno) : "cannot be opened";
  try {
    std::ostringstream text;
    // An empty file sets the fail bit on text, not the bad bit on in, so it counts as read and
    // yields an empty string. It is load that then rejects it, as not being JSON.
    text << in.rdbuf();
    if (in.bad()) return "cannot be read";
    out = std::move(text).str();
  } catch (const std::exception& e) { return std::string("cannot be read: ") + e.what(); }
  return std::nullopt;
}

// The value under a "/"-separated key, walking objects only.
const nlohmann::json* find(const nlohmann::json& doc, std::string_view key) {
  const nlohmann::json* at = &doc;
  // Starts at 1 to step over the leading slash. For "/web/title" the first part is characters 1 to
  // 3, "web"; from then becomes 5 and the second part is "title"; from becomes 11, past the size
  // of 10, and the walk ends.
  std::size_t from = 1;
  while (from <= key.size()) {
    const std::size_t to = std::min(key.find('/', from), key.size());
    if (!at->is_object()) return nullptr;
    auto it = at->find(std::string(key.substr(from, to - from)));
    if (it == at->end()) return nullptr;
    at = &*it;
    from = to + 1;
  }
  return at;
}

std::string shown(const nlohmann::json& v) {
  // NaN and infinities have no JSON text of their own.
  if (v.is_number_float() && !std::isfinite(v.get<double>())) return fmt::format("{}", v.get<double>());
  return v.dump();
}

// Only reports: the caller leaves the setting as it is. The fallback passed in is the setting's
// present value, which is the default because set has just reset it.
template <class T>
void refuse(Problems& problems, std::string_view key, const char* meaning, const nlohmann::json& v,
            std::string_view wanted, const T& fallback) {
  complain(problems, fmt::format("config {} ({}): {} is not {}: using the default {}", key, meaning, shown(v), wanted,
                                 nlohmann::json(fallback).dump()));
}

// Accepts a number by value, however it was written: 3 and 3.0 both give 3, while 2.5, -1,
// 2147483648 and "3" give nothing. The unsigned case is tested first because is_number_integer is
// also true for unsigned numbers, and a huge one read as int64 could turn negative.
std::optional<std::int32_t> whole_coins(const nlohmann::json& v) {
  constexpr auto top = std::numeric_limits<std::int32_t>::max();
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u <= std::uint64_t(top)) return std::int32_t(u);
  } else if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i >= 0 && i <= top) return std::int32_t(i);
  } else if (v.is_number_float()) {
    // Compared as doubles before any cast: a cast of an out-of-range double is undefined.
    const double d = v.get<double>();
    if (std::isfinite(d) && d >= 0.0 && d <= double(top) && d == std::floor(d)) return std::int32_t(d);
  }
  return std::nullopt;
}

constexpr std::string_view price_range = "a whole number of coins from 0 to 2147483647";

// http(s), a host of letters, digits, dots and dashes with a dot in it, and not a name reserved
// never to resolve (example, test, invalid, localhost, and the example second-level domains).
bool possible_web_address(const std::string& url) {
  std::string_view rest;
  for (std::string_view scheme : {"https://", "http://"})
    if (url.rfind(scheme, 0) == 0) rest = std::string_view(url).substr(scheme.size());
  // Still empty when neither scheme matched, or when nothing follows the scheme.
  if (rest.empty()) return false;
  // Looks at the whole address, path included. The unsigned char parameter keeps bytes above 127
  // from comparing as negative, so they pass here and are refused only in the host.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; })) return false;
  const std::string_view host_port = rest.substr(0, rest.find_first_of("/?#"));
  std::string host(host_port.substr(0, host_port.find(':')));
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (host.empty() || host.find('.') == std::string::npos || host.front() == '.' || host.back() == '.') return false;
  if (!std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; }))
    return false;
  // The added dot makes the suffix match whole labels: a host ending in ".test" is refused, one
  // whose last label merely ends in those letters is not.
  for (std::string_view reserved :
       {"example", "test", "invalid", "localhost", "example.com", "example.net", "example.org"})
    if (host == reserved || host.ends_with("." + std::string(reserved))) return false;
  return true;
}

// Visitor that set passes to each, with one overload per kind of setting. An absent key returns
// without a message, since leaving a setting out is allowed.
struct Reader {
  const nlohmann::json& doc;
  Problems& problems;

  void operator()(TextSetting& s) const {
    const nlohmann::json* v = find(doc, s.key);
    if (!v) return;
    if (!v->is_string()) return refuse(problems, s.key, s.meaning, *v, "a text", s.value);
    const auto& text = v->get_ref<const std::string&>();
    if (s.web_address && !possible_web_address(text))
      return refuse(problems, s.key, s.meaning, *v,
                    "a web address that can load (http or https, no example or test domain)", s.value);
    s.value = text;
  }

  void operator()(PriceSetting& s) const {
    const nlohmann::json* v = find(doc, s.key);
    if (!v) return;
    if (auto coins = whole_coins(*v)) s.value = *coins;
    else refuse(problems, s.key, s.meaning, *v, price_range, s.value);
  }

  void operator()(PriceListSetting& s) const {
    const nlohmann::json* v = find(doc, s.key);
    if (!v) return;
    if (!v->is_array()) return refuse(problems, s.key, s.meaning, *v, "a list of prices", s.value);
    // Entries are judged one by one, so a bad price does not spoil its neighbours. With three
    // defaults and [5, -1] in the file, entry 0 becomes 5, entry 1 is refused and keeps its
    // default, and the length check below reports that entry 2 keeps its own.
    for (std::size_t i = 0; i < v->size() && i < s.value.size(); ++i) {
      const std::string key = fmt::format("{}/{}", s.key, i);
      if (auto coins = whole_coins((*v)[i])) s.value[i] = *coins;
      else refuse(problems, key, s.meaning, (*v)[i], price_range, s.value[i]);
    }
    if (v->size() > s.value.size())
      warn(problems, fmt::format("config {}: {} prices, the game reads {}: the rest are ignored", s.key, v->size(),
                                 s.value.size()));
    // Entries with no price of their own are not given away: they keep the default prices.
    if (v->size() < s.value.size()) {
      // The list is shorter than the defaults here, so s.value.size() is at least 1 and the
      // subtraction cannot wrap.
      const std::size_t first = v->size(), last = s.value.size() - 1;
      complain(problems, fmt::format("config {} ({}): {} prices for {} entries: {} the default", s.key, s.meaning,
                                     first, s.value.size(),
                                     first == last ? fmt::format("entry {} keeps", first)
                                                   : fmt::format("entries {} to {} keep", first, last)));
    }
  }

  void operator()(NumberSetting& s) const {
    const nlohmann::json* v = find(doc, s.key);
    if (!v) return;
    // is_number must come first: get<double> throws on a text or a list. Both bounds are allowed
    // values.
    const bool ok = v->is_number() && std::isfinite(v->get<double>()) && v->get<double>() >= s.lo &&
                    v->get<double>() <= s.hi;
    if (ok) s.value = v->get<double>();
    else refuse(problems, s.key, s.meaning, *v, fmt::format("a number from {} to {}", s.lo, s.hi), s.value);
  }
};

// Every key of the document that no setting has: one warning each. A group the settings sit in
// that is not an object loses them all, so that is an error.
void check_keys(Problems& problems, const nlohmann::json& node, const std::string& at,
                const std::vector<std::string>& keys) {
  // A declared key is skipped whatever its value, as the Reader judges that. Otherwise the key is
  // a group if some declared key continues it after a slash: with "/ads/rate" declared, "/ads" is
  // entered and "/ads/rat" inside it gets the warning. The slash in the test keeps "/ad" from
  // passing as a group.
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string key = at + "/" + it.key();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    const bool group = std::any_of(keys.begin(), keys.end(),
                                   [&](const std::string& k) { return k.rfind(key + "/", 0) == 0; });
    if (!group) {
      warn(problems, fmt::format("config {}: no such setting, ignored", key));
    } else if (!it->is_object()) {
      complain(problems, fmt::format("config {}: {} is not a group of settings: the settings in it keep their defaults",
                                     key, shown(*it)));
    } else {
      check_keys(problems, *it, key, keys);
    }
  }
}

}  // namespace

Config::Config() = default;
Config::~Config() = default;

// Groups are cloned with their present values and in the same order, which settings() depends on.
Config::Config(const Config& other) : path_(other.path_), problems_(other.problems_) {
  for (const auto& g : other.groups_) groups_.push_back(g->clone());
}

Config& Config::operator=(const Config& other) {
  if (this != &other) {
    // Copies before touching this object, so a clone that throws leaves it unchanged. The old
    // groups are freed, so references from declare or get and pointers from settings() into them
    // end here.
    Config copy(other);
    groups_ = std::move(copy.groups_);
    path_ = std::move(copy.path_);
    problems_ = std::move(copy.problems_);
  }
  return *this;
}

// The returned pointers lead into the groups and last only as long as those do. If one group
// declares /web/a and /ads/b and a later one /web/c, the order is /web/a, /web/c, /ads/b: sections
// rank by first appearance and the stable sort keeps declaration order inside each.
std::vector<SettingRef> Config::settings() {
  std::vector<SettingRef> all;
  for (auto& g : groups_)
    for (const SettingRef& s : g->settings()) all.push_back(s);
  auto section = [](const SettingRef& s) {
    return std::visit(
        [](auto* p) {
          const std::string_view key = p->key;
          return key.substr(0, key.find('/', 1));
        },
        s);
  };
  std::vector<std::string_view> sections;
  for (const SettingRef& s : all)
    if (std::find(sections.begin(), sections.end(), section(s)) == sections.end()) sections.push_back(section(s));
  auto rank = [&](const SettingRef& s) {
    return std::find(sections.begin(), sections.end(), section(s)) - sections.begin();
  };
  std::stable_sort(all.begin(), all.end(), [&](const SettingRef& a, const SettingRef& b) { return rank(a) < rank(b); });
  return all;
}

Config& Config::current() { return of(Engine::current()); }
Config& Config::of(Engine& e) { return e.services().get<Config>(); }

void Config::set(const nlohmann::json& doc) {
  problems_.clear();
  for (auto& g : groups_) g->reset();
  // A document that is not an object leaves the defaults without a problem line; load reports that
  // case itself before it would call set.
  if (!doc.is_object()) return;
  std::vector<std::string> keys;
  each([&](const auto& s) { keys.emplace_back(s.key); });
  check_keys(problems_, doc, "", keys);
  each(Reader{doc, problems_});
}

bool Config::load(const std::filesystem::path& file) {
  // Kept even when the load fails, so path() names the file that was tried.
  path_ = file;
  problems_.clear();
  for (auto& g : groups_) g->reset();
  std::string text;
  if (auto why = read_text(file, text)) {
    complain(problems_, fmt::format("config {}: {}: using built-in defaults", file.string(), *why));
    return false;
  }
  // The false turns exceptions off: malformed text comes back as a discarded value.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    complain(problems_, "config " + file.string() + " is not a JSON object: using built-in defaults");
    return false;
  }
  set(doc);
  return true;
}

// Reads the whole file and drops the text, so failures in the middle of reading are found too. The
// contents are not checked as JSON.
std::optional<std::string> Config::unreadable(const std::filesystem::path& file) {
  std::string text;
  return read_text(file, text);
}

}  // namespace engine
