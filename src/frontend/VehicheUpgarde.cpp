#include "frontend/VehicheUpgarde.h"

#include <string>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "state/CoinBalance.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

void VehicheUpgarde::on_create() { Instance = this; }

// Each opening of the garage shows the panel for the car it opens on.
void VehicheUpgarde::on_enable() { showCapacity(); }

// The capacities are saved once, on the first start, and each upgrade saves the truck's new
// capacity: the coins paid for it are never lost to the next menu visit or a restart.
void VehicheUpgarde::on_start() {
  auto& p = engine::prefs(engine());
  if (p.get_int(keys::SetCapacity) == 0) {
    p.set_float(keys::SetTruck1Capacity, 3000.f);
    p.set_float(keys::SetTruck1CurrentCapacity, 1500.f);
    p.set_float(keys::SetTruck2Capacity, 5000.f);
    p.set_float(keys::SetTruck2CurrentCapacity, 3000.f);
    p.set_int(keys::SetCapacity, 1);
  }
  truck1_capacity = p.get_float(keys::SetTruck1Capacity);
  truck1_currentcapacity = p.get_float(keys::SetTruck1CurrentCapacity);
  truck2_capacity = p.get_float(keys::SetTruck2Capacity);
  truck2_currentcapacity = p.get_float(keys::SetTruck2CurrentCapacity);
  showCapacity();
  show_balance(p.get_int(keys::TotalCash));
}

void VehicheUpgarde::publish(engine::Operations& ops) {
  ops.add("showCapacity", [this] { showCapacity(); });
  ops.add("upgradeTruck", [this] { upgradeTruck(); });
}

void VehicheUpgarde::showCapacity() {
  float current = 0.f, maximum = 0.f;
  const bool truck = item_selectionStatics::item_counter == 0 || item_selectionStatics::item_counter == 1;
  if (engine::Object* p = panel.get()) p->set_active(truck);
  switch (item_selectionStatics::item_counter) {
    case 0:
      current = truck1_currentcapacity;
      maximum = truck1_capacity;
      break;
    case 1:
      current = truck2_currentcapacity;
      maximum = truck2_capacity;
      break;
    default: return;  // not a truck: the panel is hidden and keeps what it showed
  }
  if (engine::ui::Text* t = t_capacity.get())
    t->text = std::to_string(static_cast<long long>(current)) + "/" + std::to_string(static_cast<long long>(maximum));
  if (engine::ui::Image* f = imageFill.get()) f->fill_amount = maximum != 0.f ? current / maximum : 0.f;
  if (engine::ui::Button* b = upgradeButton.get()) b->interactable = current != maximum;
}

// Unlike the garage, a balance equal to the price is not enough.
void VehicheUpgarde::upgradeTruck() {
  // Only the two trucks carry a load: for any other car nothing is sold, so no coins go for nothing.
  if (item_selectionStatics::item_counter != 0 && item_selectionStatics::item_counter != 1) {
    engine::log("Vehicle " + std::to_string(item_selectionStatics::item_counter + 1) +
                " is not a truck: no capacity to upgrade");
    showCapacity();
    return;
  }
  const std::int32_t balance = engine::prefs(engine()).get_int(keys::TotalCash);
  const bool full = item_selectionStatics::item_counter == 0 ? truck1_currentcapacity >= truck1_capacity
                                                             : truck2_currentcapacity >= truck2_capacity;
  if (!full && balance <= uogeadePrice) {
    // A press that buys nothing says why, as the garage's own purchase does.
    if (engine::Object* o = not_enough_cash.get()) o->set_active(true);
  } else if (!full && CoinBalance::Spend(uogeadePrice)) {
    show_balance(balance - uogeadePrice);
    if (item_selectionStatics::item_counter == 0) {
      truck1_currentcapacity += UpgradeStep;
      engine::prefs(engine()).set_float(keys::SetTruck1CurrentCapacity, truck1_currentcapacity);
    } else {
      truck2_currentcapacity += UpgradeStep;
      engine::prefs(engine()).set_float(keys::SetTruck2CurrentCapacity, truck2_currentcapacity);
    }
  }
  showCapacity();
}

void VehicheUpgarde::show_balance(std::int32_t balance) {
  if (engine::ui::Text* t = total_cash.get()) t->text = std::to_string(balance);
}
