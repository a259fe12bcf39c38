/*
 * Keeps the balance in the preference store alone: Add and Spend read it through Get, work out the
 * new value and write it back in the same call.
 */
#include "state/CoinBalance.h"

#include <limits>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "state/SavedKeys.h"

std::int32_t CoinBalance::Get() { return engine::prefs().get_int(keys::TotalCash); }

std::int32_t CoinBalance::Add(std::int32_t amount) {
  // Widened before adding, so the sum cannot overflow ahead of the range check: 2147483642 + 100
  // gives 2147483742 here and is kept at 2147483647.
  const std::int64_t sum = std::int64_t(Get()) + amount;
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  std::int64_t kept = sum;
  if (sum < lo || sum > hi) {
    kept = sum < lo ? lo : hi;
    engine::log_error("TotalCash " + std::to_string(sum) + " is out of range: kept at " + std::to_string(kept));
  }
  engine::prefs().set_int(keys::TotalCash, int(kept));
  return std::int32_t(kept);
}

bool CoinBalance::Spend(std::int32_t price) {
  const std::int32_t balance = Get();
  // A negative price would pass the balance test and raise the balance when subtracted.
  if (price < 0 || price > balance) {
    engine::log_error("TotalCash " + std::to_string(balance) + " cannot pay a price of " + std::to_string(price) +
                      ": nothing taken");
    return false;
  }
  // 0 <= price <= balance: the difference stays within the balance's range.
  engine::prefs().set_int(keys::TotalCash, balance - price);
  return true;
}
