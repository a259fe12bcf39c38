#include "gameplay/PCKeyboardControls.h"

#include "gameplay/GameManager.h"
#include "gameplay/PCPlayUI.h"
#include "gameplay/SystemSetting.h"
#include "platform/controls/controls.h"
#include "platform/core/engine.h"

bool PCKeyboardControls::driving() const {
  GameManager* gm = GameManager::Instance.get();
  if (!gm) return false;
  for (const auto& b : gm->vehicleButton)
    if (b && b->active()) return true;
  return false;
}

void PCKeyboardControls::on_frame() {
  using engine::Action;
  using engine::Controls;
  // Most frames nothing is pressed or let go: nothing to do but keep a sounding horn's check.
  if (!Controls::any_edge() && !horn_) return;
  if (Controls::down(Action::pause))
    if (PCPlayUI* ui = playUI.get()) {
      if (ui->pause_panel && ui->pause_panel->active()) ui->resume();
      else if (engine().time_scale() > 0.f) ui->pause();
    }

  const bool paused = engine().time_scale() == 0.f;
  SystemSetting* panel = SystemSetting::Instance.get();
  if (Controls::down(Action::horn) && !paused && driving() && panel) {
    panel->playBusHorn();
    horn_ = true;
  }
  if (horn_ && (Controls::up(Action::horn) || !Controls::held(Action::horn))) {
    if (panel) panel->stopBusHorn();
    horn_ = false;
  }
  GameManager* gm = GameManager::Instance.get();
  // On foot the same key puts an overturned police car back on its wheels, as its button does.
  if (!paused && !driving() && gm && Controls::down(Action::reload)) gm->PutBackPoliceCar();
  if (paused || !driving()) return;
  if (Controls::down(Action::reload) && gm) gm->ReloadVehicle();
  if (Controls::down(Action::repair) && gm) gm->PCRepairPoliceCar();
  // As the siren button does, and only while it shows.
  if (Controls::down(Action::siren) && gm && gm->PCSirenBtn && gm->PCSirenBtn->active())
    if (PCPlayUI* ui = playUI.get()) ui->PCPoliceCarSirenOff();
}
