#pragma once
// The settings' choice of the picture's quality, low or high: saved with the player's settings
// and taken by the window at once; the tier in use has its button framed in gold.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class GraphicsSetting : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> low_selected, high_selected;  // the gold frames

  void on_start() override;
  void publish(engine::Operations& ops) override;

  void set_quality(int tier);  // 0 low, 1 high
  // The tier the frames show: the window's, else the saved one, else none.
  int shown() const;

 private:
  void show(int tier);
};
