/*
 * Looks the ads settings up in the current configuration at each call.
 */
#include "platform/ads_sdk/network_config.h"

namespace engine::ads {

const NetworkConfig& NetworkConfig::current() { return Config::current().get<NetworkConfig>(); }

}  // namespace engine::ads
