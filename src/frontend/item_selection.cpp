/*
 * Runs the garage around one index, item_counter: browsing moves it, then the matching vehicle
 * object, its specification card and either the price bar or the select control are shown for it.
 * Ownership, the coin balance and the chosen vehicle are kept in the preference store and read
 * back when needed, while coin_value only holds the price last looked up. A purchase runs from
 * buy_item, which checks ownership and balance, through purchase_item, which spends the coins, to
 * own, which records the vehicle.
 */
#include "frontend/item_selection.h"

#include <string>

#include "ads/AdsManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "state/CoinBalance.h"

namespace {

using engine::set_active;

// Does nothing when the reference is unset or the object carries no button, so a scene may leave a
// control out.
void set_interactable(const item_selection::ObjectRef& o, bool on) {
  if (engine::Object* p = o.get())
    if (engine::ui::Button* b = p->get<engine::ui::Button>()) b->interactable = on;
}

// The label is found with get_in_children, so the reference may name the panel that holds it.
void set_text(const item_selection::ObjectRef& o, const std::string& text) {
  if (engine::Object* p = o.get())
    if (engine::ui::Text* t = p->get_in_children<engine::ui::Text>()) t->text = text;
}

}  // namespace

// The handlers capture this, so they may run only while the garage exists. The int given to
// purchase_item is a price, not a vehicle index as in the other two.
void item_selection::publish(engine::Operations& ops) {
  ops.add("next_item", [this] { next_item(); });
  ops.add("prev_item", [this] { prev_item(); });
  ops.add_int("show_item", [this](int v) { show_item(v); });
  ops.add_int("select_vehicle", [this](int v) { select_vehicle(v); });
  ops.add("buy_item", [this] { buy_item(); });
  ops.add_int("purchase_item", [this](int v) { purchase_item(v); });
  ops.add("vehicle_select", [this] { vehicle_select(); });
  ops.add("common", [this] { common(); });
  ops.add("showVehicleInfo", [this] { showVehicleInfo(); });
}

// Every start of the garage shows vehicle 0 and makes it the chosen one.
void item_selection::on_start() {
  show_balance();
  coin_value = 0;
  item_counter = 0;
  set_active(cashBar, false);
  set_active(buyBtn, false);
  // Vehicle 0 is granted without payment, so the garage opens on an owned vehicle with the price
  // bar and buy button hidden.
  own(0);
  show_only(0);
  coin_value = price(0);
  engine::prefs(engine()).set_int(keys::SelectIem, 0);
  show_price();
  // Nothing lies before vehicle 0; next_item enables this button again on reaching vehicle 1.
  set_interactable(back_btn, false);
  set_active(cashBar, false);
  set_active(buyBtn, false);
  set_active(select, true);
  if (!PCVehicleSpecification.empty()) set_active(PCVehicleSpecification[0], true);
}

void item_selection::next_item() {
  const int last = int(items.size()) - 1;
  // Stops at the last vehicle: with 5 items the index goes from 3 to 4 and then stays at 4.
  if (item_counter < last) ++item_counter;
  coin_value = price(item_counter);
  show_price();
  common();
  if (item_counter == last) set_interactable(next_btn, false);
  // Index 1 is where the first step away from vehicle 0 lands, the place where the back button was
  // disabled.
  if (item_counter == 1) set_interactable(back_btn, true);
}

void item_selection::prev_item() {
  if (item_counter >= 1) --item_counter;
  // Index size - 2 is where a step back from the last vehicle lands: with 5 items that is 3, and
  // there is a next one again.
  if (item_counter == int(items.size()) - 2) set_interactable(next_btn, true);
  if (item_counter == 0) set_interactable(back_btn, false);
  common();
}

void item_selection::common() {
  show_only(item_counter);
  refresh(item_counter);
  showVehicleInfo();
}

void item_selection::showVehicleInfo() {
  // The cards are hidden first so that only one can remain; a vehicle without a card leaves none
  // showing.
  for (auto& p : PCVehicleSpecification) set_active(p, false);
  if (item_counter >= 0 && std::size_t(item_counter) < PCVehicleSpecification.size())
    set_active(PCVehicleSpecification[std::size_t(item_counter)], true);
}

void item_selection::show_item(int val) {
  // Refused before item_counter changes, so a bad index leaves the current vehicle in place.
  if (!valid(val, "show_item")) return;
  item_counter = val;
  show_only(val);
  refresh(val);
}

void item_selection::select_vehicle(int val) {
  if (!valid(val, "select_vehicle")) return;
  item_counter = val;
  show_only(val);
  engine::prefs(engine()).set_int(keys::SelectIem, val);
  if (owned(val)) {
    set_active(cashBar, false);
    set_active(buyBtn, false);
  } else {
    set_active(cashBar, true);
    coin_value = price(val);
    show_price();
    set_active(buyBtn, true);
  }
}

void item_selection::buy_item() {
  engine::log("BUY" + std::to_string(item_counter));
  // An owned vehicle is never charged for again.
  if (owned(item_counter)) return;
  coin_value = price(item_counter);
  engine::log("Coin");
  // A price equal to the balance is accepted: 500 coins buy a vehicle at 500, but not one at 501.
  if (coin_value > engine::prefs(engine()).get_int(keys::TotalCash)) {
    set_active(not_enough_cash, true);
    return;
  }
  engine::log("BUY45");
  purchase_item(coin_value);
  // purchase_item returns no result, so ownership is recorded here on the strength of the balance
  // check above; keep that check first.
  own(item_counter);
  set_active(select, true);
  if (AdsManager* a = AdsManager::Instance.get())
    a->SetEvent("Vehicle " + std::to_string(item_counter + 1) + " PURCHASED");
}

void item_selection::purchase_item(std::int32_t red_coin) {
  // Only buy_item checks the balance before it gets here; a direct call with a price the balance
  // does not cover takes nothing and leaves the price bar up.
  if (!CoinBalance::Spend(red_coin)) return;
  set_active(cashBar, false);
  set_active(buyBtn, false);
  // The labels are rewritten from the store after the coins are spent.
  show_balance();
}

// The play scene drives the vehicle last passed to select_vehicle (vehicle 0 by default).
void item_selection::vehicle_select() {
  own(item_counter);
  set_active(geragePanel, false);
  set_active(ModeSelectionPannel, true);
  if (AdsManager* a = AdsManager::Instance.get()) a->showInterstitialAd();
}

// --- helpers -------------------------------------------------------------------------------

bool item_selection::valid(int i, const char* op) const {
  // The sign is tested before the cast, because a negative int turns into a huge std::size_t.
  if (i >= 0 && std::size_t(i) < items.size()) return true;
  engine::log_error(std::string("item_selection: ") + op + " has no vehicle " + std::to_string(i));
  return false;
}

bool item_selection::owned(int i) const {
  // A vehicle without an ownership key counts as not owned, and own() refuses to record it.
  if (i < 0 || std::size_t(i) >= item_data.size()) return false;
  return engine::prefs(engine()).get_int(item_data[std::size_t(i)]) != 0;
}

void item_selection::own(int i) {
  if (i < 0 || std::size_t(i) >= item_data.size()) {
    engine::log_error("item_selection: no ownership key for vehicle " + std::to_string(i));
    return;
  }
  engine::prefs(engine()).set_int(item_data[std::size_t(i)], 1);
}

std::int32_t item_selection::price(int i) const {
  if (i < 0 || std::size_t(i) >= item_val.size()) {
    engine::log_error("item_selection: no price for vehicle " + std::to_string(i));
    return 0;
  }
  return item_val[std::size_t(i)];
}

// The price bar and buy button for vehicles not owned, the select control for owned ones.
void item_selection::refresh(int i) {
  if (owned(i)) {
    set_active(cashBar, false);
    set_active(buyBtn, false);
    set_active(select, true);
  } else {
    set_active(cashBar, true);
    // Set before show_price, which prints this field and takes no argument.
    coin_value = price(i);
    show_price();
    set_active(buyBtn, true);
    set_active(select, false);
  }
}

void item_selection::show_price() { set_text(cashBarText, std::to_string(coin_value)); }

void item_selection::show_balance() {
  const std::string balance = std::to_string(engine::prefs(engine()).get_int(keys::TotalCash));
  for (auto& label : total_cash) set_text(label, balance);
}

void item_selection::show_only(int i) {
  // Hiding the whole list first means an index out of range leaves no vehicle showing.
  for (auto& it : items) set_active(it, false);
  if (i >= 0 && std::size_t(i) < items.size()) set_active(items[std::size_t(i)], true);
}
