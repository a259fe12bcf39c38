#include "platform/ads_sdk/ad_types.h"

#include <fmt/format.h>

namespace engine::ads {

const char* format_name(AdFormat f) {
  switch (f) {
    case AdFormat::banner: return "banner";
    case AdFormat::interstitial: return "interstitial";
    case AdFormat::app_open: return "app open";
    case AdFormat::rewarded: return "rewarded";
  }
  return "ad";
}

std::string AdError::text() const { return fmt::format("code {}: {}", code, message); }

std::string ResponseInfo::text() const { return fmt::format("{} (response {})", network, response_id); }

}  // namespace engine::ads
