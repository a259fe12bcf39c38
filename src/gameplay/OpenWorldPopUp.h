#pragma once
// On the call bar: each time a call comes in, the analysis animation plays for a while before
// the call's details and its answer countdown show.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

class OpenWorldPopUp : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> PCAnalysisBar;
  engine::Ref<engine::Object> PCLevelData;

  void on_enable() override;

 private:
  // Ends when the bar hides: an answered or withdrawn call stops its animation.
  engine::Sequence ShowBar();
};
