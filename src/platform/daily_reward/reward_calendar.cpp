/*
 * Works out which reward is due from two stored numbers, the date of the last claim and its place
 * in the week. Queries read the store and the clock afresh, so nothing here can go stale. A stored
 * place outside 1 to 7 counts as never claimed.
 */
#include "platform/daily_reward/reward_calendar.h"

#include <chrono>
#include <ctime>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

namespace engine {

std::int64_t RewardCalendar::local_today() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  using namespace std::chrono;
  // Built from the local date, so the count turns at local midnight.
  const sys_days d{year{tm.tm_year + 1900} / month{unsigned(tm.tm_mon + 1)} / day{unsigned(tm.tm_mday)}};
  return d.time_since_epoch().count();
}

int RewardCalendar::last_claimed_day() const {
  const int k = prefs().get_int(key_last_index, 0);
  return k >= 1 && k <= days_in_week ? k : 0;
}

bool RewardCalendar::claimed_today() const {
  return last_claimed_day() != 0 && prefs().get_int(key_last_day, 0) >= now();
}

int RewardCalendar::current_day() const {
  const int k = last_claimed_day();
  if (k == 0) return 1;
  const std::int64_t last = prefs().get_int(key_last_day, 0);
  // With day 3 claimed on date 100, dates 100 and 101 give 4 and date 102 gives 1.
  const std::int64_t day = now();
  // A clock set back before the last claim counts as the same day, so it pays nothing twice.
  if (day <= last + 1) return k % days_in_week + 1;
  return 1;  // a day was missed: the week starts again
}

bool RewardCalendar::can_claim() const { return !claimed_today(); }

int RewardCalendar::claim() {
  if (!can_claim()) return 0;
  // Must come before the writes: with the new date stored, a missed day would look like an
  // unbroken streak.
  const int d = current_day();
  prefs().set_int(key_last_day, int(now()));
  prefs().set_int(key_last_index, d);
  return d;
}

const RewardDay& RewardCalendar::reward(int day) const {
  static const RewardDay none{};
  if (day < 1 || day > int(days.size())) {
    log_error("daily reward: no reward for day " + std::to_string(day));
    return none;
  }
  return days[std::size_t(day - 1)];
}

}  // namespace engine
