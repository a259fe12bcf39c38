/*
 * Counts the call at once, but sets the ready flag from a posted callback, just before done runs,
 * so initialized() already holds inside done.
 */
#include "platform/ads_sdk/mobile_ads.h"

#include "platform/ads_sdk/test_network.h"

namespace engine::ads {

void MobileAds::initialize(std::function<void(const InitStatus&)> done) {
  TestNetwork::mark_initialize_call();
  TestNetwork::post(0.0, [done = std::move(done)] {
    TestNetwork::set_initialized();
    if (done) done({true, "test network ready"});
  });
}

}  // namespace engine::ads
