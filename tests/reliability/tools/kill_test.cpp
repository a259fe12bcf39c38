// The kill test: plays a scenario that earns and spends coins over and over on one data folder,
// SIGKILLs it at random moments, and after each kill checks the saved data as the next start
// finds it:
//   - prefs.json parses, with its version and its two groups;
//   - "TotalCash" is one of the balances the scenario expects on its way (its "set pref
//     TotalCash" and "expect pref TotalCash" lines), each of which differs from the one before
//     by one amount the game pays (--pays) or one price it takes (the configuration's garage
//     prices and truck upgrade), so a payment is never torn, lost or made twice;
//   - what the scenario says is saved with a balance ("# saved with TotalCash 3700 4000: BuyItem2
//     1") is there with it: coins are never saved without what they bought or paid for, nor the
//     other way round, however the game batches its writes;
//   - no save was ever kept aside as unreadable (prefs.json.corrupt-...);
//   - temporary save files left by a kill, or planted like one, are gone once the next run has
//     saved (its start sweeps them first).
// --kills N counts the kills that met a running game; a run that ends by itself before its kill
// must pass, is checked the same way, and is one more try. One uncut run before the kills gives the
// scenario's length, one after them must pass too and leave no temporary file.
//
//   kill_test --siren BIN --scenario FILE --work DIR --kills N --config FILE --pays A,B,...
//             [--rng SEED]
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "platform/core/config.h"
#include "platform/core/random.h"
#include "state/GameSettings.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  std::string siren, scenario, work, config;
  int kills = 0;
  std::uint32_t rng = 1;
  std::vector<int> pays;
};

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "kill test: %s\n", why.c_str());
  std::exit(1);
}

std::vector<int> numbers(const std::string& list) {
  std::vector<int> out;
  std::stringstream ss(list);
  for (std::string item; std::getline(ss, item, ',');) {
    char* end = nullptr;
    const long v = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end || v <= 0) fail("--pays takes positive whole numbers, got \"" + item + "\"");
    out.push_back(int(v));
  }
  return out;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--siren") o.siren = v;
    else if (k == "--scenario") o.scenario = v;
    else if (k == "--work") o.work = v;
    else if (k == "--config") o.config = v;
    else if (k == "--kills") o.kills = std::atoi(v.c_str());
    else if (k == "--rng") o.rng = std::uint32_t(std::strtoul(v.c_str(), nullptr, 10));
    else if (k == "--pays") o.pays = numbers(v);
    else fail("unknown option " + k);
  }
  if (argc % 2 == 0 || o.siren.empty() || o.scenario.empty() || o.work.empty() || o.config.empty() || o.kills < 0)
    fail("usage: kill_test --siren BIN --scenario FILE --work DIR --kills N --config FILE --pays A,B,... [--rng SEED]");
  return o;
}

// A key whose value goes with some balances.
struct Together {
  std::set<int> balances;
  std::string key;
  int value = 0;
};

// The scenario's extra options ("# args: ..."), the balances it expects, in order, and what is
// saved with them.
struct Script {
  std::vector<std::string> args;
  std::vector<int> balances;
  std::vector<Together> together;
};

// "# saved with TotalCash 3700 4000 4300: BuyItem2 1"
std::optional<Together> read_together(const std::vector<std::string>& w) {
  if (w.size() < 7 || w[0] != "#" || w[1] != "saved" || w[2] != "with" || w[3] != "TotalCash") return std::nullopt;
  Together t;
  std::size_t i = 4;
  for (bool last = false; !last && i < w.size(); ++i) {
    std::string n = w[i];
    last = !n.empty() && n.back() == ':';
    if (last) n.pop_back();
    t.balances.insert(std::atoi(n.c_str()));
  }
  if (i + 2 != w.size()) fail("\"# saved with TotalCash N ...: KEY VALUE\" reads otherwise");
  t.key = w[i];
  t.value = std::atoi(w[i + 1].c_str());
  return t;
}

Script read_script(const std::string& file) {
  std::ifstream in(file);
  if (!in) fail("cannot read " + file);
  Script s;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (n == 1 && w.size() > 2 && w[0] == "#" && w[1] == "args:") s.args.assign(w.begin() + 2, w.end());
    if (w.size() == 4 && (w[0] == "set" || w[0] == "expect") && w[1] == "pref" && w[2] == "TotalCash")
      s.balances.push_back(std::atoi(w[3].c_str()));
    if (auto t = read_together(w)) s.together.push_back(std::move(*t));
  }
  if (s.balances.size() < 2) fail(file + " sets and expects no balances to check against");
  for (const Together& t : s.together)
    for (int b : t.balances)
      if (std::find(s.balances.begin(), s.balances.end(), b) == s.balances.end())
        fail(file + ": " + std::to_string(b) + ", saved with " + t.key + ", is none of its balances");
  return s;
}

// Each step of the ledger is one amount the game pays or one price it takes.
void check_ledger(const Script& s, const std::vector<int>& pays, const std::set<int>& prices) {
  for (std::size_t i = 1; i < s.balances.size(); ++i) {
    const int d = s.balances[i] - s.balances[i - 1];
    const bool ok = d == 0 || (d > 0 && std::count(pays.begin(), pays.end(), d)) || (d < 0 && prices.count(-d));
    if (!ok)
      fail("the scenario's balance goes from " + std::to_string(s.balances[i - 1]) + " to " +
           std::to_string(s.balances[i]) + ": " + std::to_string(d) + " is no amount the game pays or takes");
  }
}

bool stale_temp(const std::string& name) {
  const std::string prefix = "prefs.json.";
  if (name.size() != prefix.size() + 6 || name.rfind(prefix, 0) != 0) return false;
  return std::all_of(name.begin() + long(prefix.size()), name.end(), [](unsigned char c) { return std::isalnum(c); });
}

std::set<std::string> temp_files(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (stale_temp(e.path().filename().string())) out.insert(e.path().filename().string());
  return out;
}

void no_corrupt_copies(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0)
      fail("a save was kept aside as unreadable: " + e.path().string());
}

std::optional<ino_t> inode(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return std::nullopt;
  return st.st_ino;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The saved balance, after checking the file parses as the game writes it and holds with it what
// the scenario says goes with it.
int saved_balance(const fs::path& file, const std::vector<Together>& together = {}) {
  const auto doc = nlohmann::json::parse(slurp(file), nullptr, false);
  if (doc.is_discarded()) fail(file.string() + " does not parse");
  if (!doc.is_object() || doc.value("version", 0) != 1 || !doc.contains("ints") || !doc["ints"].is_object() ||
      !doc.contains("floats") || !doc["floats"].is_object())
    fail(file.string() + " is not saved data: " + doc.dump());
  const auto& ints = doc["ints"];
  if (!ints.contains("TotalCash") || !ints["TotalCash"].is_number_integer()) fail(file.string() + " has no TotalCash");
  const int balance = ints["TotalCash"].get<int>();
  for (const Together& t : together) {
    if (!t.balances.count(balance)) continue;
    const int got = ints.contains(t.key) && ints[t.key].is_number_integer() ? ints[t.key].get<int>() : 0;
    if (got != t.value)
      fail(file.string() + " holds the balance " + std::to_string(balance) + " with " + t.key + " " +
           std::to_string(got) + ", not " + std::to_string(t.value));
  }
  return balance;
}

struct Run {
  pid_t pid = -1;
  Clock::time_point started;
};

Run start(const Options& o, const Script& s, const fs::path& data, const fs::path& log) {
  std::vector<std::string> args{o.siren, "--headless", "--script", o.scenario, "--data-dir", data.string()};
  args.insert(args.end(), s.args.begin(), s.args.end());
  Run r;
  r.started = Clock::now();
  r.pid = ::fork();
  if (r.pid < 0) fail("cannot fork");
  if (r.pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return r;
}

// Waits for a run left to finish; it must pass.
double finish(const Run& r, const fs::path& log, const char* what) {
  int status = 0;
  ::waitpid(r.pid, &status, 0);
  const double took = std::chrono::duration<double>(Clock::now() - r.started).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    fail(std::string(what) + " did not pass (status " + std::to_string(status) + "):\n" + slurp(log));
  return took;
}

std::string random_name(engine::Random& rng) {
  static const char alnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string n = "prefs.json.";
  for (int i = 0; i < 6; ++i) n += alnum[rng.int_in(0, 61)];
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  const Script script = read_script(o.scenario);
  engine::Config config;
  siren::Session::declare_settings(config);
  config.load(o.config);
  const auto& game = config.get<state::GameSettings>();
  std::set<int> prices{int(game.truck_upgrade_price.value)};
  for (int p : game.garage_prices.value)
    if (p > 0) prices.insert(p);
  check_ledger(script, o.pays, prices);
  const std::set<int> ledger(script.balances.begin(), script.balances.end());

  const fs::path work = o.work, data = work / "data", log = work / "run.log";
  fs::remove_all(work);
  fs::create_directories(data);
  const fs::path saved = data / "prefs.json";

  const double length = finish(start(o, script, data, log), log, "the uncut first run");
  engine::Random rng(o.rng);
  std::map<int, int> seen;  // saved balance -> kills that found it
  int killed = 0, ran_out = 0, planted = 0, left_by_kills = 0, sweeps_checked = 0;
  std::set<std::string> leftovers = temp_files(data);

  // A scenario so short that most runs end before their kill would never get its kills.
  const int tries = 4 * o.kills + 20;
  for (int k = 0; killed < o.kills; ++k) {
    if (k == tries)
      fail(std::to_string(k) + " runs gave only " + std::to_string(killed) +
           " kills of a running game: the scenario is too short");
    // Now and then a temporary file as a kill in the middle of a write leaves one.
    if (k % 4 == 1) {
      const std::string name = random_name(rng);
      const std::string text = slurp(saved);
      std::ofstream(data / name, std::ios::binary) << text.substr(0, text.size() / 2);
      leftovers.insert(name);
      ++planted;
    }
    const auto before = inode(saved);
    const Run r = start(o, script, data, log);
    // Half the kills in the first fifth of the run, where the start and the menus pass in a few
    // hundredths of a second, so that every step of the ledger gets its kills.
    const double span = rng.int_in(0, 1) ? length * 1.1 : length * 0.2;
    std::this_thread::sleep_for(std::chrono::duration<double>(rng.unit() * span));
    ::kill(r.pid, SIGKILL);
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++killed;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      ++ran_out;
    } else {
      fail("run " + std::to_string(k + 1) + " failed before its kill (status " + std::to_string(status) + "):\n" +
           slurp(log));
    }

    no_corrupt_copies(data);
    if (!fs::exists(saved)) fail("run " + std::to_string(k + 1) + ": prefs.json is gone");
    const int balance = saved_balance(saved, script.together);
    if (!ledger.count(balance))
      fail("run " + std::to_string(k + 1) + ": the saved balance " + std::to_string(balance) +
           " is none of the scenario's balances");
    ++seen[balance];

    const std::set<std::string> now = temp_files(data);
    // A new prefs.json means the run saved, so its start had swept what it found.
    if (inode(saved) != before) {
      ++sweeps_checked;
      for (const std::string& n : leftovers)
        if (now.count(n)) fail("run " + std::to_string(k + 1) + " saved but left the old temporary file " + n);
    }
    for (const std::string& n : now)
      if (!leftovers.count(n)) ++left_by_kills;
    leftovers = now;
  }

  finish(start(o, script, data, log), log, "the uncut last run");
  no_corrupt_copies(data);
  if (!temp_files(data).empty()) fail("temporary save files are left after the last run");
  if (saved_balance(saved, script.together) != script.balances.back())
    fail("the last run did not end on the scenario's last balance");

  std::string balances;
  for (const auto& [b, n] : seen)
    balances += (balances.empty() ? "" : ", ") + std::to_string(b) + " x" + std::to_string(n);
  std::printf("kill test: %d kills (%d mid-run, %d after the run's end), saved balances seen: %s; %d of %d balances "
              "reached; %d temporary files planted and %d left by kills, all swept (%d checks); scenario %.2f s\n",
              killed + ran_out, killed, ran_out, balances.c_str(), int(seen.size()), int(ledger.size()), planted,
              left_by_kills, sweeps_checked, length);
  return 0;
}
