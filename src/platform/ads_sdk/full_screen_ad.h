#pragma once
// The full-screen formats of the test network: interstitial, app-open and rewarded. A loaded ad
// can be shown once; its six events arrive on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads_sdk/ad_types.h"

namespace engine::ads {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;

  FullScreenEvents events;

  AdFormat format() const { return format_; }
  const std::string& unit_id() const { return unit_id_; }
  const ResponseInfo& response_info() const { return response_; }
  // Loaded, not yet shown and not destroyed.
  bool can_show() const { return !shown_ && !destroyed_; }
  bool shown() const { return shown_; }
  bool destroyed() const { return destroyed_; }
  // Frees the ad for good; a show already on screen runs to its end.
  void destroy() { destroyed_ = true; }

  // For the network: the ad went on screen.
  void mark_shown() { shown_ = true; }

 protected:
  FullScreenAd(AdFormat format, std::string unit_id);
  void show_ad(std::function<void(const Reward&)> on_reward);

 private:
  AdFormat format_;
  std::string unit_id_;
  ResponseInfo response_;
  bool shown_ = false;
  bool destroyed_ = false;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class InterstitialAd : public FullScreenAd {
 public:
  static void load(const std::string& unit_id, const AdRequest& request, LoadCallback<InterstitialAd> done);
  void show();

 private:
  explicit InterstitialAd(std::string unit_id) : FullScreenAd(AdFormat::interstitial, std::move(unit_id)) {}
};

class AppOpenAd : public FullScreenAd {
 public:
  static void load(const std::string& unit_id, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback<AppOpenAd> done);
  void show();
  ScreenOrientation orientation() const { return orientation_; }

 private:
  AppOpenAd(std::string unit_id, ScreenOrientation o)
      : FullScreenAd(AdFormat::app_open, std::move(unit_id)), orientation_(o) {}
  ScreenOrientation orientation_;
};

class RewardedAd : public FullScreenAd {
 public:
  static void load(const std::string& unit_id, const AdRequest& request, LoadCallback<RewardedAd> done);
  // `on_earned` runs once, when the video has played to its end.
  void show(std::function<void(const Reward&)> on_earned);
  Reward reward() const;

 private:
  explicit RewardedAd(std::string unit_id) : FullScreenAd(AdFormat::rewarded, std::move(unit_id)) {}
};

}  // namespace engine::ads
