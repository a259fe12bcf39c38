#pragma once
// The light bar on a police car's roof: red and blue lamps that flash in turn while the siren
// sounds and this car is the one being driven.
#include "platform/core/behaviour.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/ref.h"

class PoliceLightBar : public engine::Behaviour {
 public:
  engine::Ref<engine::MeshRenderer> red;
  engine::Ref<engine::MeshRenderer> blue;
  float flashes_per_second = 3.f;

  void on_frame() override;
  bool flashing() const { return flashing_; }

 private:
  bool flashing_ = false;
};
