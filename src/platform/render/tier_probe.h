#pragma once
// Chooses the tier from what the first frames of play cost, not from the renderer's name (a
// browser names only itself). Each play frame's work is measured (the frame drawn and waited
// for); the first few warm up (shaders compile, textures upload) and are left out. Then, on the
// median of a handful, the low tier goes up to high when its frames cost under a third of a
// 60 Hz frame, and high comes back down to low when its frames take most of one (once: it is not
// tried again). A tier the player chose (the saved setting, the command line) stays.
// The 3D pass's pixel budget is fixed (the window's): measured with SwiftShader, a smaller 3D
// pass than 1280x720 made frames slower, not faster (the full-size upscale and UI passes cost
// more than the pixels saved), so the measure does not cut it.
#include <optional>
#include <vector>

#include "platform/render/quality.h"

namespace engine::render {

class TierProbe {
 public:
  static constexpr int warm_up_frames = 10;
  static constexpr int sample_frames = 15;
  static constexpr double target_seconds = 1.0 / 60.0;
  static constexpr double up_share = 0.35;   // of target_seconds: cheap enough for high
  static constexpr double slow_share = 0.8;  // of target_seconds: too dear

  TierProbe(Quality start, bool tier_fixed);
  // One play frame's work in seconds; a tier to switch to before the next frame, if any.
  std::optional<Quality> add(double seconds);
  // The player chose a tier: it stays.
  void fix_tier() { tier_fixed_ = true; }
  // Whether frames are still being measured.
  bool measuring() const { return !done_; }
  Quality quality() const { return quality_; }

 private:
  void restart();
  Quality quality_;
  bool tier_fixed_;
  bool tried_high_ = false;
  int skip_ = warm_up_frames;
  std::vector<double> samples_;
  bool done_ = false;
};

}  // namespace engine::render
