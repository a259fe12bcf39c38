#pragma once
// The reward calendar: seven days, one claim per local calendar day. Claiming on consecutive
// days walks through the week (after day 7 it starts over); a missed day starts again at day 1.
// Its records are two keys of its own in the preference store.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct RewardDay {
  std::int32_t amount = 0;  // coins when at least 1; 0 for a prize that is not coins
  std::string unit;         // shown after the amount ("Coins"), or the prize itself
};

class RewardCalendar {
 public:
  static constexpr int days_in_week = 7;
  static constexpr const char* key_last_day = "daily_reward.last_claim_day";      // local day number
  static constexpr const char* key_last_index = "daily_reward.last_claim_index";  // 1..7, 0 never

  // Today's local calendar day as a day count since 1970-01-01; tests put their own clock here.
  using DayClock = std::function<std::int64_t()>;
  static std::int64_t local_today();

  std::vector<RewardDay> days;  // exactly seven: day 1 first
  DayClock today = local_today;

  // The day (1..7) that can be claimed today, or that can be claimed next once today's is taken.
  int current_day() const;
  bool can_claim() const;
  // The day last claimed, when that claim was made today (its tile shows as taken).
  bool claimed_today() const;
  int last_claimed_day() const;  // 0 when nothing was ever claimed
  // Records today's claim and returns its day; 0 (and nothing written) when none is due.
  int claim();
  // The reward of `day` (1..7); an out-of-range day logs an error and reads as an empty reward.
  const RewardDay& reward(int day) const;

 private:
  std::int64_t now() const { return today ? today() : local_today(); }
};

}  // namespace engine
