/*
 * Loads and shows the three full-screen formats, each by the same two steps. A load gets the
 * network's verdict at once, builds the ad only if there is no error, and posts both to the
 * callback after the latency. Showing passes the ad to the network with a reward callback, empty
 * for the formats that earn nothing.
 */
#include "platform/ads_sdk/full_screen_ad.h"

#include "platform/ads_sdk/test_network.h"

namespace engine::ads {
namespace {

// The request is decided now; the answer comes on the main thread after the load latency.
template <class Ad, class Make>
void answer(AdFormat format, const std::string& unit_id, const AdRequest& request, LoadCallback<Ad> done, Make make) {
  auto err = TestNetwork::decide(format, unit_id, request);
  std::shared_ptr<Ad> ad;
  if (!err) ad = make();
  // The posted closure shares ownership, so the ad outlives the wait; a callback that keeps no
  // copy lets it go.
  TestNetwork::post(TestNetwork::settings().load_latency, [ad, err, done = std::move(done)] {
    if (done) done(ad, err);
  });
}

}  // namespace

FullScreenAd::FullScreenAd(AdFormat format, std::string unit_id)
    : format_(format), unit_id_(std::move(unit_id)), response_{"test-network", TestNetwork::next_response_id()} {}

void FullScreenAd::show_ad(std::function<void(const Reward&)> on_reward) {
  // Needs a shared_ptr owner already, or shared_from_this throws; the loads wrap each ad as they
  // build it.
  TestNetwork::show(shared_from_this(), std::move(on_reward));
}

void InterstitialAd::load(const std::string& unit_id, const AdRequest& request, LoadCallback<InterstitialAd> done) {
  // The constructor is private, so make_shared can't reach it. Capturing by reference works
  // because the maker runs before this call returns.
  answer<InterstitialAd>(AdFormat::interstitial, unit_id, request, std::move(done),
                         [&] { return std::shared_ptr<InterstitialAd>(new InterstitialAd(unit_id)); });
}

void InterstitialAd::show() { show_ad({}); }

void AppOpenAd::load(const std::string& unit_id, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback<AppOpenAd> done) {
  answer<AppOpenAd>(AdFormat::app_open, unit_id, request, std::move(done),
                    [&] { return std::shared_ptr<AppOpenAd>(new AppOpenAd(unit_id, orientation)); });
}

void AppOpenAd::show() { show_ad({}); }

void RewardedAd::load(const std::string& unit_id, const AdRequest& request, LoadCallback<RewardedAd> done) {
  answer<RewardedAd>(AdFormat::rewarded, unit_id, request, std::move(done),
                     [&] { return std::shared_ptr<RewardedAd>(new RewardedAd(unit_id)); });
}

void RewardedAd::show(std::function<void(const Reward&)> on_earned) { show_ad(std::move(on_earned)); }

Reward RewardedAd::reward() const {
  // Read afresh on each call, not fixed at load.
  const auto& s = TestNetwork::settings();
  return {s.reward_type, s.reward_amount};
}

}  // namespace engine::ads
