/*
 * Each late frame the gauge group is shown or hidden, then the active car's speed and damage are
 * copied into the dial, the bar and their figures.
 */
#include "gameplay/HudCarGauges.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_controller.h"

void HudCarGauges::on_late_frame() {
  const engine::Object* d = driving.get();
  engine::VehicleController* car = engine::ActiveVehicle::controller();
  const bool on = d && d->active() && car;
  if (engine::Object* g = gauges.get(); g && g->active_self() != on) g->set_active(on);
  if (!on) return;

  const float kmh = car->speed_kmh();
  // With the defaults, 120 km/h fills 120 / 240 * 0.75 = 0.375 of the dial. The floor of 1 keeps a
  // dial_kmh of 0 from dividing by zero.
  if (auto* dial = speed_dial.get()) dial->fill_amount = std::clamp(kmh / std::max(dial_kmh, 1.f), 0.f, 1.f) * dial_sweep;
  if (auto* t = speed_text.get()) t->text = std::to_string(int(std::lround(kmh)));

  const float worn = car->max_damage > 0.f ? std::clamp(car->damage() / car->max_damage, 0.f, 1.f) : 0.f;
  if (auto* bar = damage_bar.get()) {
    bar->fill_amount = worn;
    bar->color = glm::mix(sound, wrecked, worn);
  }
  if (auto* t = damage_text.get()) t->text = std::to_string(int(std::lround(worn * 100.f))) + "%";
}
