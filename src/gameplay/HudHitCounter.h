#pragma once
// The rams on the criminal as icons: two in a career level, four in the open world's chase, each
// lit as a counted ram lands (with a short pop), the rest dim. Hidden when nothing is to be
// rammed. It only reads the police car's count.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

class PCPoliceCar;

class HudHitCounter : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> bar;
  std::vector<engine::Ref<engine::ui::Image>> icons;
  glm::vec4 hit{0.988f, 0.639f, 0.067f, 1.f};
  glm::vec4 to_go{1.f, 1.f, 1.f, 0.45f};
  float pop_seconds = 0.35f;
  float pop_scale = 1.35f;
  float spacing = 48.f;  // canvas units from one icon to the next
  float padding = 16.f;  // of the bar beyond its icons

  void on_late_frame() override;

 private:
  int shown_hits_ = 0;
  int shown_needed_ = -1;  // what the icons were last laid out for; -1: never
  float pop_left_ = 0.f;
  std::vector<glm::vec2> sizes_;
  engine::Ref<engine::Object> seen_car_;
  engine::Ref<PCPoliceCar> police_;  // each icon's own size, before any pop
};
