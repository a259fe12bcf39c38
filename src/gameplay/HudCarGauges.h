#pragma once
// The driver's gauges: a speedometer (a dial filling with the speed and the km/h in figures) and
// the damage gauge of the car he drives (a bar that fills and reddens as the car is hit, emptied
// by a repair). A badly damaged car says so: "Repair" shows over the gauge and the repair control
// glows, well before the wreck stops. Shown while the driving controls are; it only reads the car.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class HudCarGauges : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> gauges;         // shown only while driving
  engine::Ref<engine::Object> driving;        // what says the player drives (the gas pedal)
  engine::Ref<engine::ui::Image> speed_dial;  // a radial fill
  engine::Ref<engine::ui::Text> speed_text;
  engine::Ref<engine::ui::Image> damage_bar;  // a horizontal fill
  engine::Ref<engine::ui::Text> damage_text;
  engine::Ref<engine::Object> repair_notice;  // the word "Repair"
  engine::Ref<engine::Object> repair_glow;    // on the repair control
  float repair_warning = 0.75f;               // share of the damage a car takes from which they show
  float dial_kmh = 240.f;                     // the speed of a full dial
  float dial_sweep = 0.75f;                   // of a turn, for a full dial
  glm::vec4 sound{0.20f, 0.78f, 0.35f, 1.f};
  glm::vec4 wrecked{0.90f, 0.22f, 0.23f, 1.f};

  void on_late_frame() override;

 private:
  bool warned_ = false;
};
