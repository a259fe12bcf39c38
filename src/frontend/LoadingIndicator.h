#pragma once
// The moving part of a loading overlay: a ring that fills and empties in real time, so it keeps
// moving while the game is paused.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

class LoadingIndicator : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> ring;
  float seconds_per_turn = 1.2f;

  void on_frame() override;
};
