#pragma once
// The player's coin balance, "TotalCash". Every payment and every purchase goes through here, read
// from the store and written back at once, so nothing holds a stale balance across a wait.
#include <cstdint>

class CoinBalance {
 public:
  // The balance now.
  static std::int32_t Get();
  // Adds `amount` (taken as it comes: a negative one lowers the balance) and returns the new
  // balance. The balance is a 32-bit count: a sum past either end is held at that end, with one
  // error line, rather than wrapping round to a nonsense balance.
  static std::int32_t Add(std::int32_t amount);
  // Takes `price` when the balance covers it (a price equal to the balance is enough) and returns
  // true. A price above the balance, or below 0, takes nothing: one error line and false. Callers
  // with a stricter rule (the truck upgrade) test it before they spend.
  static bool Spend(std::int32_t price);
};
