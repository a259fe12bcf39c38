/*
 * Pays a career win once per play: the first Record raises the saved highest level where Opens
 * allows it and adds the score to the balance; later calls return until Forget clears the record.
 */
#include "state/CareerWin.h"

#include "platform/prefs/pref_store.h"
#include "state/CoinBalance.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

void CareerWin::Record() {
  if (recorded_) return;
  auto& prefs = engine::prefs();
  const std::int32_t level = prefs.get_int(keys::SelectLevel);
  // Read before the write below, which would replace the old value.
  highest_before_ = prefs.get_int(keys::HighestLevel);
  if (Opens(prefs.get_int(keys::SelectMode), level, highest_before_)) prefs.set_int(keys::HighestLevel, level);
  const std::int32_t before = CoinBalance::Get();
  coins_paid_ = CoinBalance::Add(GameManagerStatics::PCLevelScore) - before;
  recorded_ = true;
}

void CareerWin::Forget() {
  recorded_.reset();
  coins_paid_.reset();
  highest_before_.reset();
}

bool CareerWin::Opens(std::int32_t mode, std::int32_t level, std::int32_t highest) {
  // level > highest is level >= highest + 1 without passing the top of a saved highest level.
  return mode == mode::career && level > highest && level != LastLevel;
}
