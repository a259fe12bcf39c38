/*
 * Keeps the unsaved time and the retry time of one store between frames; end_frame() and
 * save_now() both write through write(), which records how it went.
 */
#include "platform/prefs/save_schedule.h"

#include "platform/prefs/pref_store.h"

namespace engine {

void SaveSchedule::end_frame(PrefStore& store, double now) {
  if (&store != store_) {
    store_ = &store;
    unsaved_since_ = -1.0;
    failing_ = false;
  }
  if (!store.dirty()) {
    unsaved_since_ = -1.0;
    return;
  }
  if (unsaved_since_ < 0.0) unsaved_since_ = now;
  // While saves fail only retry_at_ counts, even for a precious change: a failure at 10.0 is tried
  // again at 15.0.
  const bool due = failing_ ? now >= retry_at_ : store.precious_unsaved() || now - unsaved_since_ >= batch_seconds;
  if (due) write(store, now);
}

void SaveSchedule::save_now(PrefStore& store, double now) {
  store_ = &store;
  if (store.dirty()) write(store, now);
  else unsaved_since_ = -1.0;
}

void SaveSchedule::write(PrefStore& store, double now) {
  if (store.flush()) {
    unsaved_since_ = -1.0;
    failing_ = false;
    return;
  }
  if (unsaved_since_ < 0.0) unsaved_since_ = now;
  failing_ = true;
  retry_at_ = now + retry_seconds;
}

}  // namespace engine
