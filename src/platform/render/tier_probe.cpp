/*
 * Drops the warm-up frames, gathers fifteen samples and acts on their median; a switch starts both
 * phases again on the new tier, and a median that asks for none ends the measuring for good.
 */
#include "platform/render/tier_probe.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

// Starting at high counts as having tried it, so after a drop to low the probe cannot climb again.
TierProbe::TierProbe(Quality start, bool tier_fixed)
    : quality_(start), tier_fixed_(tier_fixed), tried_high_(start == Quality::high) {}

void TierProbe::restart() {
  skip_ = warm_up_frames;
  samples_.clear();
}

std::optional<Quality> TierProbe::add(double seconds) {
  if (done_ || !std::isfinite(seconds) || seconds < 0.0) return std::nullopt;
  if (skip_ > 0) {
    --skip_;
    return std::nullopt;
  }
  samples_.push_back(seconds);
  if (int(samples_.size()) < sample_frames) return std::nullopt;
  std::nth_element(samples_.begin(), samples_.begin() + sample_frames / 2, samples_.end());
  const double median = samples_[sample_frames / 2];
  if (!tier_fixed_) {
    if (quality_ == Quality::low && !tried_high_ && median < up_share * target_seconds) {
      tried_high_ = true;
      quality_ = Quality::high;
      restart();
      return quality_;
    }
    if (quality_ == Quality::high && median > slow_share * target_seconds) {
      quality_ = Quality::low;
      restart();
      return quality_;
    }
  }
  done_ = true;
  return std::nullopt;
}

}  // namespace engine::render
