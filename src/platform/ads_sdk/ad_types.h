#pragma once
// The plain values of the ads SDK: requests, errors, response information, paid values, rewards,
// banner sizes and positions, and the events of a full-screen ad.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::ads {

enum class AdFormat { banner, interstitial, app_open, rewarded };

struct AdRequest {
  std::vector<std::string> keywords;
};

struct AdError {
  int code = 0;
  std::string message;
  std::string text() const;  // "code 3: No fill."
};

// Error codes of the test network.
inline constexpr int error_invalid_request = 1;
inline constexpr int error_no_fill = 3;
inline constexpr int error_already_shown = 10;
inline constexpr int error_destroyed = 11;
inline constexpr int error_another_showing = 12;

struct ResponseInfo {
  std::string network;  // the adapter that filled the request
  std::string response_id;
  std::string text() const;
};

struct AdValue {
  std::int64_t value = 0;  // micros of the currency unit
  std::string currency_code;
};

struct Reward {
  std::string type;
  double amount = 0.0;
};

// Banner sizes in canvas pixels (1280x720 reference canvas).
struct AdSize {
  int width = 320;
  int height = 50;
  static AdSize banner() { return {320, 50}; }
  static AdSize medium_rectangle() { return {300, 250}; }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { top_left, top_right, bottom_left, bottom_right };

enum class ScreenOrientation { landscape, portrait };

struct FullScreenEvents {
  std::function<void(const AdValue&)> paid;
  std::function<void()> impression_recorded;
  std::function<void()> clicked;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(const AdError&)> failed_to_open;
};

struct InitStatus {
  bool ready = true;
  std::string description;
};

}  // namespace engine::ads
