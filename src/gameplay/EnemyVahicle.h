#pragma once
// A criminal's car that can be repainted: the scene's bindings call ChangeMaterial.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/material.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/ref.h"

class EnemyVahicle : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> CarBoby;
  engine::Material CarMaterial;

  void publish(engine::Operations& ops) override;

  void ChangeMaterial();
};
