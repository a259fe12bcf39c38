#pragma once
// The local test-ad network behind the ads SDK. Nothing is ever fetched: a request fills or not
// by the fill rate, after the load latency, and a shown ad runs for its length. Every callback is
// queued and delivered on the main thread from the engine's input stage, so the game's handlers
// run inside the frame loop like any button.
//
// Each engine has its own network, made when first used and ended with the engine; these act on
// the current engine's. The window's overlay reads banners() and showing() to draw, and calls close() and
// click() for the player; headless (auto_close), a shown ad closes by itself after its length,
// and a rewarded one earns its reward first.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/ad_types.h"

namespace engine::ads {

class BannerView;
class FullScreenAd;

struct NetworkSettings {
  double fill_rate = 1.0;     // share of requests that get an ad, 0..1
  double load_latency = 0.5;  // seconds of real time from request to load callback
  double ad_length = 5.0;     // seconds a full-screen ad runs (the rewarded video's length)
  bool auto_close = true;     // headless: close a shown ad when its length has passed
  std::string reward_type = "coins";
  double reward_amount = 1.0;
  std::int64_t paid_value_micros = 1000;
  std::string currency_code = "USD";
  std::uint32_t seed = 1;  // of the fill decisions

  // The fill rate, load latency and ad length of the configuration (already range-checked there).
  static NetworkSettings from_config();
};

struct RequestRecord {
  AdFormat format;
  std::string unit_id;
  std::vector<std::string> keywords;
  bool filled = false;
};

struct BannerState {
  std::string unit_id;
  AdSize size;
  AdPosition position;
  bool loaded = false;
  bool visible = false;  // shown by the game; drawn only when also loaded
};

struct ShowingAd {
  AdFormat format;
  std::string unit_id;
  double remaining = 0.0;  // seconds of the countdown left
  bool finished = false;   // the countdown has run out (a rewarded ad has earned)
};

class TestNetwork {
 public:
  // Settings apply to requests and shows made after the change.
  static NetworkSettings& settings();

  static bool initialized();
  static int initialize_calls();
  static const std::vector<RequestRecord>& requests();  // every load request, in order

  // What the overlay draws.
  static std::vector<BannerState> banners();  // every live banner, in creation order
  static std::optional<ShowingAd> showing();
  static std::string label() { return "Test Ad"; }
  // The player's close button: a rewarded ad closed before its countdown ends pays nothing.
  static bool close();
  static bool click();

  // Drops the current engine's network state (a fresh start): callbacks still on their way are
  // not delivered.
  static void reset();

  // --- for the SDK's own classes ------------------------------------------------------------
  static void mark_initialize_call();
  static void set_initialized();
  // Records the request and decides it: nothing on a fill, else the error to report.
  static std::optional<AdError> decide(AdFormat format, const std::string& unit_id, const AdRequest& request);
  // Runs `fn` on the main thread once `delay` seconds of real time have passed.
  static void post(double delay, std::function<void()> fn);
  static void add_banner(const std::shared_ptr<BannerView>& banner);
  // Puts the ad on screen, or reports why it cannot open. `on_reward` is for rewarded ads.
  static void show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> on_reward);
  static std::string next_response_id();
};

}  // namespace engine::ads
