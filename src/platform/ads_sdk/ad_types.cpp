/*
 * Formats ad errors and ad responses as single lines of readable text using fmt.
 */
#include "platform/ads_sdk/ad_types.h"

#include <fmt/format.h>

namespace engine::ads {

std::string AdError::text() const { return fmt::format("code {}: {}", code, message); }

std::string ResponseInfo::text() const { return fmt::format("{} (response {})", network, response_id); }

}  // namespace engine::ads
