/*
 * Panel presses arrive as named operations registered in publish and act on whichever car is
 * active at that moment. The three assist switches share one helper, which takes the counter, the
 * controller flag and the icon pair to change. Repair goes to the active vehicle, the horn to the
 * sound manager. The counters belong to the panel, so a change of car leaves them as they were.
 */
#include "gameplay/SystemSetting.h"

#include "audio/SoundManager.h"
#include "platform/core/log.h"
#include "platform/vehicle/vehicle.h"

namespace {
using engine::set_active;

// One switch: the first press turns the assist off, whatever the car was built with.
void flip(std::int32_t& counter, bool engine::VehicleController::*assist, const engine::Ref<engine::Object>& on_icon,
          const engine::Ref<engine::Object>& off_icon, const char* name) {
  // Looked up before anything changes, so a press without a car leaves the counter and icons
  // alone.
  engine::VehicleController* car = engine::ActiveVehicle::controller();
  if (!car) {
    engine::log_error(std::string("SystemSetting: no active vehicle for ") + name);
    return;
  }
  if (counter == 0) {
    counter = 1;
    car->*assist = false;
    set_active(on_icon, false);
    set_active(off_icon, true);
  } else {
    car->*assist = true;
    set_active(on_icon, true);
    set_active(off_icon, false);
    counter = 0;
  }
}
}  // namespace

// Resets only the counters; icons and car flags stay unwritten until a press.
void SystemSetting::on_start() {
  instance_ = this;
  abs_counnter = 0;
  tcs_counnter = 0;
  esp_counnter = 0;
}

void SystemSetting::publish(engine::Operations& ops) {
  ops.add("SetABS", [this] { SetABS(); });
  ops.add("SetTCS", [this] { SetTCS(); });
  ops.add("SetESP", [this] { SetESP(); });
  ops.add("RepairCar", [this] { RepairCar(); });
  ops.add("playBusHorn", [this] { playBusHorn(); });
  ops.add("stopBusHorn", [this] { stopBusHorn(); });
}

void SystemSetting::SetABS() { flip(abs_counnter, &engine::VehicleController::abs_enabled, abs_on, abs_off, "ABS"); }
void SystemSetting::SetTCS() { flip(tcs_counnter, &engine::VehicleController::tcs_enabled, tcs_on, tcs_off, "TCS"); }
void SystemSetting::SetESP() { flip(esp_counnter, &engine::VehicleController::esp_enabled, esp_on, esp_off, "ESP"); }

void SystemSetting::RepairCar() {
  if (!engine::ActiveVehicle::controller()) {
    engine::log_error("SystemSetting: no active vehicle to repair");
    return;
  }
  engine::ActiveVehicle::repair();
}

void SystemSetting::playBusHorn() {
  if (SoundManager* s = SoundManager::Instance.get()) s->PlayHornSound();
}

void SystemSetting::stopBusHorn() {
  if (SoundManager* s = SoundManager::Instance.get()) s->StopHornSound();
}
