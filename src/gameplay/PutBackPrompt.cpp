/*
 * Matches the button's active state to the game manager's answer each frame; no manager hides it.
 */
#include "gameplay/PutBackPrompt.h"

#include "gameplay/GameManager.h"

void PutBackPrompt::on_frame() {
  engine::Object* b = button.get();
  if (!b) return;
  const GameManager* gm = GameManager::Instance.get();
  const bool show = gm && gm->police_car_to_put_back();
  if (b->active() != show) b->set_active(show);
}
