#pragma once
// The ads SDK's settings in data/config.json: how the local test network answers and how long
// its ads run. Declared here, read with the game's settings; the network takes them up through
// NetworkSettings::from_config().
#include "platform/core/config.h"

namespace engine::ads {

struct NetworkConfig {
  NumberSetting fill_rate{"/ads/fill_rate", 1.0, "share of ad requests the test network fills", 0.0, 1.0};
  NumberSetting load_latency{"/ads/load_latency_seconds", 0.5, "seconds from an ad request to its answer", 0.0, 60.0};
  NumberSetting ad_length{"/ads/ad_length_seconds", 5.0, "seconds a full-screen ad runs", 0.0, 120.0};

  template <class F>
  void each(F&& f) {
    f(fill_rate), f(load_latency), f(ad_length);
  }

  // Those of the current engine's configuration.
  static const NetworkConfig& current();
};

}  // namespace engine::ads
