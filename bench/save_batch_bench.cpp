// What a slider dragged costs the saved data: a change each frame for FRAMES frames of a 60 fps
// game, on a store of about MEGABYTES of saved values, first as the game saves (the session's
// schedule), then with a write at the end of every frame as the yardstick. Prints the writes and
// the wall time of each; on the real disk, as a player's folder is.
//   save_batch_bench [--megabytes 10] [--frames 120] [--dir DIR]
// Fails ("save_batch_bench: ...") when a run wrote nothing or the schedule wrote as often as the
// yardstick; nothing here is timed against a budget.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"

namespace fs = std::filesystem;

namespace {

ino_t inode(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A store of about `bytes` on disk: many keys, as a long-played game with its records has.
void fill(const fs::path& dir, double megabytes) {
  engine::PrefStore s(dir);
  const long keys = long(megabytes * 1e6 / 40.0);  // about 40 bytes a key in the file
  for (long k = 0; k < keys; ++k) s.set_int("daily_reward.record." + std::to_string(k), int(k));
  if (!s.flush()) {
    std::fprintf(stderr, "save_batch_bench: cannot write %s: %s\n", s.file().c_str(), s.save_problem().c_str());
    std::exit(1);
  }
}

struct Run {
  int writes = 0;
  double seconds = 0.0;
};

Run drag(const fs::path& dir, int frames, bool every_frame) {
  siren::SessionOptions o;
  o.register_game = false;
  o.data_dir = dir;
  siren::Session session(o);
  session.engine().register_scene("Menu", [](engine::Engine& e) { e.create("Slider"); });
  session.engine().load_scene("Menu");
  session.frame();
  Run r;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    const ino_t before = inode(dir / "prefs.json");
    engine::prefs().set_float("Volume", float(i) / float(frames));
    session.frame();
    if (every_frame) engine::prefs().flush();
    r.writes += inode(dir / "prefs.json") != before ? 1 : 0;
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  double megabytes = 10.0;
  int frames = 120;
  fs::path dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--megabytes") megabytes = std::atof(v.c_str());
    else if (k == "--frames") frames = std::atoi(v.c_str());
    else if (k == "--dir") dir = v;
  }
  if (megabytes <= 0.0 || frames <= 0) {
    std::fprintf(stderr, "save_batch_bench: usage: save_batch_bench [--megabytes M] [--frames N] [--dir DIR]\n");
    return 2;
  }
  const bool own_dir = dir.empty();
  if (own_dir) dir = fs::temp_directory_path() / ("siren-save-bench-" + std::to_string(std::random_device{}()));
  fill(dir, megabytes);
  const double size = double(fs::file_size(dir / "prefs.json")) / 1e6;

  const Run batched = drag(dir, frames, false);
  const Run yardstick = drag(dir, frames, true);
  std::printf("slider dragged over %d frames, %.1f MB file: as the game saves %d writes in %.2f s; "
              "a write every frame %d writes in %.2f s\n",
              frames, size, batched.writes, batched.seconds, yardstick.writes, yardstick.seconds);
  int rc = 0;
  if (batched.writes == 0 || yardstick.writes != frames) {
    std::fprintf(stderr, "save_batch_bench: a run did not write as it should\n");
    rc = 1;
  } else if (frames > 60 && batched.writes * 4 > yardstick.writes) {
    std::fprintf(stderr, "save_batch_bench: the game wrote %d times in %d frames\n", batched.writes, frames);
    rc = 1;
  }
  if (own_dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  return rc;
}
