#pragma once
// The light bar on a police car's roof: red and blue lamps that flash in turn while the siren
// sounds and this car is the one being driven, and a light over them that washes the street
// and the walls round the car in the lamp's colour (dark otherwise).
#include "platform/core/behaviour.h"
#include "platform/core/light.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/ref.h"

class PoliceLightBar : public engine::Behaviour {
 public:
  engine::Ref<engine::MeshRenderer> red;
  engine::Ref<engine::MeshRenderer> blue;
  engine::Ref<engine::Light> glow;
  float flashes_per_second = 3.f;

  void on_frame() override;
  bool flashing() const { return flashing_; }

 private:
  bool flashing_ = false;
};
