#pragma once
// When the preference store is written. A change waits until the store has been unsaved for
// batch_seconds of real time, so that a burst of changes (a slider dragged, a screen of
// settings) costs one write and even a large file is written a few times a second at most. A
// change of a precious key (the coins) is written at the end of its frame, with every other
// change made until then, so what the coins bought goes with them. The moments the game may be
// left or end (a scene change, a pause, focus loss, exit, a signal) write at once: save_now().
// A write that fails is tried again every retry_seconds, and at each of those moments.
namespace engine {

class PrefStore;

class SaveSchedule {
 public:
  static constexpr double batch_seconds = 0.4;
  static constexpr double retry_seconds = 5.0;

  // At the end of a frame, `now` being the engine's real time in seconds.
  void end_frame(PrefStore& store, double now);
  void save_now(PrefStore& store, double now);

 private:
  void write(PrefStore& store, double now);

  const PrefStore* store_ = nullptr;  // the store the times below are about
  double unsaved_since_ = -1.0;       // below 0: nothing unsaved
  double retry_at_ = 0.0;
  bool failing_ = false;
};

}  // namespace engine
