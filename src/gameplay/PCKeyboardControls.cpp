#include "gameplay/PCKeyboardControls.h"

#include "gameplay/GameManager.h"
#include "gameplay/PCPlayUI.h"
#include "gameplay/SystemSetting.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"

bool PCKeyboardControls::driving() const {
  GameManager* gm = GameManager::Instance.get();
  if (!gm) return false;
  for (const auto& b : gm->vehicleButton)
    if (b && b->active()) return true;
  return false;
}

void PCKeyboardControls::on_frame() {
  using engine::Input;
  if (Input::key_down("Escape"))
    if (PCPlayUI* ui = playUI.get()) {
      if (ui->pause_panel && ui->pause_panel->active()) ui->resume();
      else if (engine::time_scale() > 0.f) ui->pause();
    }

  const bool paused = engine::time_scale() == 0.f;
  SystemSetting* panel = SystemSetting::Instance.get();
  if (Input::key_down("H") && !paused && driving() && panel) {
    panel->playBusHorn();
    horn_ = true;
  }
  if (horn_ && (Input::key_up("H") || !Input::key("H"))) {
    if (panel) panel->stopBusHorn();
    horn_ = false;
  }
  if (Input::key_down("R") && !paused && driving())
    if (GameManager* gm = GameManager::Instance.get()) gm->ReloadVehicle();
}
