#pragma once
// What the HUD points the player at, read from the play scene as it stands: on foot in a career
// level or free roam, the police car; driving, the career's criminal, the running mission's next
// checkpoint, its end point or the car it chases, or in free roam the nearest gift box. Nothing
// during a top-speed run, between missions or once a level is won. It only reads.
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Object;
}
class GameManager;

class HudObjective {
 public:
  enum class Kind { none, police_car, criminal, checkpoint, end_point, gift };
  struct Target {
    Kind kind = Kind::none;
    engine::Object* object = nullptr;
    glm::vec3 player{0.f};  // where the player is (the policeman, or the car he drives)
  };

  static Target find(const GameManager& gm);
  static bool on_foot(const GameManager& gm);
  // The hits a mission or level needs on its criminal: 2 in a career level, 4 in the open
  // world's chase; 0 when nothing is to be rammed now.
  static int hits_needed(const GameManager& gm);
  static int hits_made(const GameManager& gm);
};
