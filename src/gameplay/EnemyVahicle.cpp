#include "gameplay/EnemyVahicle.h"

void EnemyVahicle::publish(engine::Operations& ops) {
  ops.add("ChangeMaterial", [this] { ChangeMaterial(); });
}

// Only the first slot is the body paint; glass and trim in the other slots stay.
void EnemyVahicle::ChangeMaterial() {
  for (auto& r : CarBoby)
    if (engine::MeshRenderer* m = r.get()) m->material() = CarMaterial;
}
