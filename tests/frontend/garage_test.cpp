// The garage: first start, buying, the arrows at both ends, choosing; and the truck upgrade.
#include "front_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "frontend/VehicheUpgarde.h"
#include "frontend/item_selection.h"
#include "platform/core/config.h"
#include "platform/ui/image.h"

namespace {

using fronttest::Game;

// Drives the garage through the real menu scene: tests write saved values, press buttons by the
// name of their bound action, and read back the preferences, labels and active objects. The garage
// starts only when enter() opens its panel, so a value that its start should read or overwrite has
// to be set before that. Opening the menu again gives a fresh garage, while preferences and the
// static item_counter carry over. The vehicle display and the truck upgrade both work on the
// vehicle that item_counter names.
class Garage : public Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    open("PCMainMenu");
  }
  // The garage panel's first activation starts it.
  void enter() {
    // Opens the panel directly, without the menu's buttons and loading waits; the frame after it
    // lets the start steps run.
    object("PCGeragePannel").set_active(true);
    session.frame();
  }
  // Looked up on each call, since a reference kept across open() would belong to the previous
  // scene.
  item_selection& shop() { return *object("PCGeragePannel").get<item_selection>(); }
  VehicheUpgarde& trucks() { return *VehicheUpgarde::Instance; }
  // Gives the index of the one vehicle on display, or -2 when none or several are active, so a
  // result of 0 to 9 also proves that the others are hidden.
  int shown() {
    int n = -1, count = 0;
    for (int i = 0; i < 10; ++i)
      if (active("items[" + std::to_string(i) + "]")) n = i, ++count;
    return count == 1 ? n : -2;
  }
};

TEST_F(Garage, FirstStartOwnsAndChoosesVehicleZero) {
  // The choice and the counter get values other than 0, so the zeros expected below must come from
  // the garage's start.
  prefs().set_int(keys::SelectIem, 3);
  item_selection::item_counter = 5;
  prefs().set_int(keys::TotalCash, 777);
  enter();
  // The ownership keys count from 1 while vehicles count from 0: vehicle 0 is BuyItem1.
  EXPECT_EQ(pref("BuyItem1"), 1);
  EXPECT_EQ(pref(keys::SelectIem), 0);
  EXPECT_EQ(item_selection::item_counter, 0);
  EXPECT_EQ(shown(), 0);
  EXPECT_TRUE(active("select"));
  EXPECT_FALSE(active("cashBar"));
  EXPECT_FALSE(active("buyBtn"));
  EXPECT_FALSE(interactable("back_btn"));
  EXPECT_TRUE(interactable("next_btn"));
  EXPECT_TRUE(active("PCVehicleSpecification[0]"));
  EXPECT_EQ(text("total_cash[0]"), "777");
}

TEST_F(Garage, BuyingNeedsAtLeastThePrice) {
  struct Case {
    int balance;
    bool bought;
  };
  const int price = 1500;  // vehicle 1, the police van
  for (const Case c : {Case{price, true}, Case{price - 1, false}}) {
    SCOPED_TRACE(c.balance);
    open("PCMainMenu");
    prefs().set_int("BuyItem2", 0);
    prefs().set_int(keys::TotalCash, c.balance);
    enter();
    click("next_item");
    ASSERT_EQ(shop().item_val[1], price);
    EXPECT_TRUE(active("buyBtn"));
    EXPECT_EQ(text("cashBarText"), std::to_string(price));
    engine::Log::clear_capture();
    click("buy_item");
    EXPECT_TRUE(logged("BUY1"));
    EXPECT_TRUE(logged("Coin"));
    EXPECT_EQ(logged("BUY45"), c.bought);
    EXPECT_EQ(pref("BuyItem2"), c.bought ? 1 : 0);
    EXPECT_EQ(pref(keys::TotalCash), c.bought ? 0 : price - 1);
    EXPECT_EQ(active("not_enough_cash"), !c.bought);
    EXPECT_EQ(active("select"), c.bought);
    EXPECT_EQ(active("buyBtn"), !c.bought);
    EXPECT_EQ(text("total_cash[0]"), c.bought ? "0" : std::to_string(price - 1));
  }
  // A second purchase of an owned vehicle only logs.
  engine::Log::clear_capture();
  open("PCMainMenu");
  prefs().set_int(keys::TotalCash, 5000);
  prefs().set_int("BuyItem2", 1);
  enter();
  click("next_item");
  EXPECT_FALSE(active("buyBtn"));
  shop().buy_item();
  EXPECT_TRUE(logged("BUY1"));
  EXPECT_FALSE(logged("Coin"));
  EXPECT_EQ(pref(keys::TotalCash), 5000);
  // Called directly, the purchase takes only a price the balance covers: never a balance below
  // zero, never coins for a price below zero.
  for (int offered : {5001, -100, std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(offered);
    shop().purchase_item(offered);
    EXPECT_EQ(pref(keys::TotalCash), 5000);
  }
  shop().purchase_item(5000);
  EXPECT_EQ(pref(keys::TotalCash), 0);
}

TEST_F(Garage, ArrowsStopAtBothEnds) {
  enter();
  for (int i = 1; i <= 9; ++i) {
    click("next_item");
    EXPECT_EQ(item_selection::item_counter, i);
    EXPECT_TRUE(interactable("back_btn"));
  }
  EXPECT_EQ(shown(), 9);
  EXPECT_FALSE(interactable("next_btn"));
  // The button is greyed here, so the call goes straight to the method to test its own limit.
  shop().next_item();  // at the last vehicle it stays, and the display is refreshed
  EXPECT_EQ(item_selection::item_counter, 9);
  EXPECT_TRUE(active("PCVehicleSpecification[9]"));
  EXPECT_FALSE(active("PCVehicleSpecification[8]"));

  click("prev_item");
  EXPECT_EQ(item_selection::item_counter, 8);
  EXPECT_TRUE(interactable("next_btn"));
  // One press has already gone from 9 to 8, so eight more reach 0.
  for (int i = 7; i >= 0; --i) click("prev_item");
  EXPECT_EQ(item_selection::item_counter, 0);
  EXPECT_FALSE(interactable("back_btn"));
  shop().prev_item();
  EXPECT_EQ(item_selection::item_counter, 0);
  EXPECT_EQ(shown(), 0);
}

TEST_F(Garage, SelectingChoosesTheVehicleOwnedOrNot) {
  enter();
  // Vehicle 2 is not owned, yet the choice is saved; the buy button and price still show.
  shop().select_vehicle(2);
  EXPECT_EQ(pref(keys::SelectIem), 2);
  EXPECT_EQ(shown(), 2);
  EXPECT_TRUE(active("buyBtn"));
  EXPECT_TRUE(active("cashBar"));
  EXPECT_EQ(text("cashBarText"), "2500");

  // The select control picks the vehicle shown and goes on to the modes; it now counts as owned.
  prefs().set_int("BuyItem4", 1);
  // BuyItem4 belongs to vehicle 3 and is set before this call, so the display is built with the
  // select control.
  shop().show_item(3);
  ASSERT_TRUE(active("select"));
  click("vehicle_select");
  EXPECT_EQ(pref(keys::SelectIem), 3);
  EXPECT_FALSE(active("PCGeragePannel"));
  EXPECT_TRUE(active("PCModeSelectionPannel"));

  // A new visit of the menu starts the garage on vehicle 0 again.
  open("PCMainMenu");
  enter();
  EXPECT_EQ(pref(keys::SelectIem), 0);
  EXPECT_EQ(item_selection::item_counter, 0);
}

TEST_F(Garage, IndicesOutsideTheGarageAreRefused) {
  enter();
  // The valid indices are 0 to 9, so 10 and -1 are the nearest values outside on either side.
  shop().show_item(10);
  shop().select_vehicle(-1);
  EXPECT_EQ(item_selection::item_counter, 0);
  EXPECT_EQ(pref(keys::SelectIem), 0);
  EXPECT_TRUE(logged("item_selection: show_item has no vehicle 10"));
}

// Prices that would pay the player (negative, wrapping past the 32-bit limit, or overflowing the
// subtraction) are refused when the configuration is read, so buying never adds coins.
TEST_F(Garage, ABadConfiguredPriceCannotAddCoins) {
  const auto file = std::filesystem::temp_directory_path() / ("siren-bad-prices-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"garage": {"prices": [0, -500, 3e9, 3000000000], "truck_upgrade_price": 1e300}})";
  engine::Config::current().load(file);
  std::filesystem::remove(file);
  for (int vehicle = 1; vehicle <= 3; ++vehicle) {
    SCOPED_TRACE(vehicle);
    open("PCMainMenu");
    prefs().set_int(keys::TotalCash, 1000);
    enter();
    for (int i = 0; i < vehicle; ++i) click("next_item");
    shop().buy_item();
    EXPECT_EQ(pref(keys::TotalCash), 1000) << "the default price is more than the balance";
    EXPECT_EQ(pref(("BuyItem" + std::to_string(vehicle + 1)).c_str()), 0);
  }
  open("PCMainMenu");
  prefs().set_int(keys::TotalCash, 1000);
  enter();
  item_selection::item_counter = 0;
  trucks().upgradeTruck();
  EXPECT_EQ(pref(keys::TotalCash), 600) << "the upgrade costs its default price";
  engine::Config::current().load(siren::Session::default_config());
}

class Trucks : public Garage {};

TEST_F(Trucks, UpgradesReachEachTrucksMaximum) {
  struct Case {
    int vehicle;
    const char* fresh;
    float fill;
    int steps;
    const char* full;
  };
  for (const Case c : {Case{0, "1500/3000", 0.5f, 3, "3000/3000"}, Case{1, "3000/5000", 0.6f, 4, "5000/5000"}}) {
    SCOPED_TRACE(c.vehicle);
    open("PCMainMenu");
    prefs().set_int(keys::TotalCash, 100000);
    enter();
    if (c.vehicle == 1) click("next_item");
    EXPECT_EQ(text("t_capacity"), c.fresh);
    EXPECT_FLOAT_EQ(get<engine::ui::Image>("imageFill").fill_amount, c.fill);
    for (int i = 0; i < c.steps; ++i) {
      ASSERT_TRUE(interactable("upgradeButton")) << "step " << i;
      click("upgradeTruck");
    }
    EXPECT_EQ(text("t_capacity"), c.full);
    EXPECT_FLOAT_EQ(get<engine::ui::Image>("imageFill").fill_amount, 1.f);
    EXPECT_FALSE(interactable("upgradeButton"));
    trucks().upgradeTruck();  // past the maximum nothing is sold
    EXPECT_EQ(text("t_capacity"), c.full);
    EXPECT_FALSE(active("not_enough_cash"));
    const int price = trucks().uogeadePrice;
    EXPECT_EQ(pref(keys::TotalCash), 100000 - c.steps * price);
    EXPECT_EQ(text("total_cash"), std::to_string(100000 - c.steps * price));
  }
  // The raised capacities are saved with the coins spent on them: the next menu visit shows
  // them full, and the trucks' maximums stay as they were.
  open("PCMainMenu");
  enter();
  EXPECT_EQ(text("t_capacity"), "3000/3000");
  EXPECT_EQ(prefs().get_float(keys::SetTruck1CurrentCapacity), 3000.f);
  EXPECT_EQ(prefs().get_float(keys::SetTruck2CurrentCapacity), 5000.f);
  EXPECT_EQ(prefs().get_float(keys::SetTruck1Capacity), 3000.f);
  EXPECT_EQ(prefs().get_float(keys::SetTruck2Capacity), 5000.f);
  EXPECT_FALSE(interactable("upgradeButton"));
  EXPECT_EQ(pref(keys::SetCapacity), 1);
}

TEST_F(Trucks, ABalanceEqualToThePriceIsNotEnough) {
  enter();
  const int price = trucks().uogeadePrice;
  for (int balance : {price, price + 1}) {
    prefs().set_int(keys::TotalCash, balance);
    trucks().upgradeTruck();
    const bool paid = balance > price;
    EXPECT_EQ(pref(keys::TotalCash), paid ? balance - price : balance) << balance;
    EXPECT_EQ(text("t_capacity"), paid ? "2000/3000" : "1500/3000") << balance;
    // What buys nothing says so with the garage's pop-up.
    EXPECT_EQ(active("not_enough_cash"), !paid) << balance;
    object("not_enough_cash").set_active(false);
  }
}

// A car that is not a truck has nothing to upgrade: no coins are taken for it.
TEST_F(Trucks, NoSaleForACarThatIsNotATruck) {
  prefs().set_int(keys::TotalCash, 5000);
  enter();
  click("next_item");
  click("next_item");
  ASSERT_EQ(item_selection::item_counter, 2);
  EXPECT_FALSE(active("TruckUpgradePanel"));
  EXPECT_EQ(text("t_capacity"), "3000/5000");  // the hidden display keeps the last truck's values
  trucks().upgradeTruck();
  EXPECT_EQ(pref(keys::TotalCash), 5000);
  EXPECT_EQ(text("t_capacity"), "3000/5000");
  EXPECT_TRUE(logged("Vehicle 3 is not a truck: no capacity to upgrade"));
  EXPECT_FALSE(active("not_enough_cash"));
  click("prev_item");
  EXPECT_TRUE(active("TruckUpgradePanel"));
}

}  // namespace
