/*
 * Holds the garage's scene references and its parallel lists, where one index stands for the same
 * vehicle in prices, ownership keys, objects and specification cards. The current index,
 * item_counter, is not among the fields here. The public methods are the operations the scene can
 * call; the private ones check an index, read or record ownership and redraw.
 */
#pragma once
// The garage: browse the police vehicles, buy one with coins, choose the one to drive and go on
// to mode selection.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

class item_selection : public engine::Behaviour, public item_selectionStatics {
 public:
  using ObjectRef = engine::Ref<engine::Object>;

  std::vector<std::int32_t> item_val;                                                      // prices, vehicle 0 first
  std::vector<std::string> item_data{std::begin(keys::BuyItem), std::end(keys::BuyItem)};  // ownership keys
  std::vector<ObjectRef> items;
  // Several labels may show the balance; show_balance writes the same number to each.
  std::vector<ObjectRef> total_cash;
  ObjectRef next_btn;
  ObjectRef back_btn;
  ObjectRef geragePanel;
  ObjectRef cashBar;
  ObjectRef cashBarText;
  ObjectRef buyBtn;
  ObjectRef not_enough_cash;
  ObjectRef select;
  // Price last looked up, which show_price prints.
  std::int32_t coin_value = 0;
  std::vector<ObjectRef> PCVehicleSpecification;
  ObjectRef ModeSelectionPannel;

  void on_start() override;
  void publish(engine::Operations& ops) override;

  void next_item();
  void prev_item();
  void show_item(int val);
  void select_vehicle(int val);
  void buy_item();
  void purchase_item(std::int32_t red_coin);
  void vehicle_select();
  void common();
  void showVehicleInfo();

 private:
  bool owned(int i) const;
  void own(int i);
  std::int32_t price(int i) const;
  void refresh(int i);
  void show_price();
  void show_balance();
  void show_only(int i);
  bool valid(int i, const char* op) const;
};
