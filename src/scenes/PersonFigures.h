#pragma once
// The figures of the play scene's people, the policeman and the pedestrians: a modelled body
// with arms and legs on pivots that a WalkCycle swings as the figure moves.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace scenes::play {

struct FigureLook {
  bool police = false;  // a peaked cap and a badge, else hair
  glm::vec4 clothes{0.3f, 0.3f, 0.35f, 1.f};
  glm::vec4 trousers{0.2f, 0.2f, 0.3f, 1.f};
  glm::vec4 skin{0.86f, 0.68f, 0.55f, 1.f};
  glm::vec4 hair{0.18f, 0.12f, 0.08f, 1.f};  // the cap's colour for the police
  glm::vec4 shoes{0.08f, 0.07f, 0.07f, 1.f};
};

// Dresses `person` (standing on its origin, facing +z) as a figure named after `name`.
void person_figure(engine::Engine& e, engine::Object& person, const std::string& name, const FigureLook& look);

}  // namespace scenes::play
