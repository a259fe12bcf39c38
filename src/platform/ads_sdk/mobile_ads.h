#pragma once
// Entry point of the ads SDK.
#include <functional>

#include "platform/ads_sdk/ad_types.h"

namespace engine::ads {

class MobileAds {
 public:
  // Starts the SDK; `done` runs on the main thread once it is ready (on every call).
  static void initialize(std::function<void(const InitStatus&)> done);
};

}  // namespace engine::ads
