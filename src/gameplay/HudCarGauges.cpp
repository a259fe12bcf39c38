/*
 * Shows or hides the driver's gauges and the repair warning, then writes the active vehicle's
 * speed and damage into them.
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
  // The early return below relies on this: past it, car is not null.
  const bool on = d && d->active() && car;
  if (engine::Object* g = gauges.get(); g && g->active_self() != on) g->set_active(on);
  const bool warn = on && car->damage_share() >= repair_warning;
  if (engine::Object* n = repair_notice.get(); n && n->active_self() != warn) n->set_active(warn);
  // The control's own glow while it is held; shown here only while the warning is.
  if (engine::Object* g = repair_glow.get(); g && warn && !g->active_self()) g->set_active(true);
  // Put out only on the frame the warning ends, so that otherwise the glow of a held control stays
  // lit.
  if (engine::Object* g = repair_glow.get(); g && !warn && warned_ && g->active_self()) g->set_active(false);
  warned_ = warn;
  if (!on) return;

  const float kmh = car->speed_kmh();
  // With the defaults, 120 km/h fills 120 / 240 * 0.75 = 0.375, and anything above 240 stays at
  // 0.75. The floor of 1 prevents a division by zero.
  if (auto* dial = speed_dial.get())
    dial->fill_amount = std::clamp(kmh / std::max(dial_kmh, 1.f), 0.f, 1.f) * dial_sweep;
  if (auto* t = speed_text.get()) t->text = std::to_string(int(std::lround(kmh)));

  const float worn = car->damage_share();
  if (auto* bar = damage_bar.get()) {
    bar->fill_amount = worn;
    bar->color = glm::mix(sound, wrecked, worn);
  }
  if (auto* t = damage_text.get()) t->text = std::to_string(int(std::lround(worn * 100.f))) + "%";
}
