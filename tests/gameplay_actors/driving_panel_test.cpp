// The driving panel: assist switches on the package's active vehicle, repair, and the horn.
#include <string>

#include "actors_fixture.h"
#include "audio/SoundManager.h"
#include "gameplay/SystemSetting.h"
#include "platform/audio/audio_source.h"

namespace {

using Assist = bool engine::VehicleController::*;

// One row of the switch table: the operation name handed to the panel, the controller flag it
// should flip, and the names of the two icons that must show opposite states.
struct SwitchCase {
  const char* op;
  Assist assist;
  const char* on_icon;
  const char* off_icon;
};

const SwitchCase kSwitches[] = {
    {"SetABS", &engine::VehicleController::abs_enabled, "abs_on", "abs_off"},
    {"SetTCS", &engine::VehicleController::tcs_enabled, "tcs_on", "tcs_off"},
    {"SetESP", &engine::VehicleController::esp_enabled, "esp_on", "esp_off"},
};
// Checked after each press, so a switch that also flips a neighbour's flag fails the test.
const Assist kAssists[] = {&engine::VehicleController::abs_enabled, &engine::VehicleController::tcs_enabled,
                           &engine::VehicleController::esp_enabled};

// The members initialise in declaration order, so the panel object exists before its component and
// the car before its controller. The constructor body then wires the icons, makes the car active
// and runs one step before a test begins.
class DrivingPanel : public actors_test::Actors {
 protected:
  engine::Object& panel = make("SystemSetting");
  SystemSetting& ss = panel.add<SystemSetting>();
  engine::Object& car = make("PCPoliceCar", {0.f, 1.f, 0.f});
  engine::VehicleController& vc = engine::VehicleController::equip(car);

  DrivingPanel() {
    ss.abs_on = icon("abs_on"), ss.abs_off = icon("abs_off");
    ss.tcs_on = icon("tcs_on"), ss.tcs_off = icon("tcs_off");
    ss.esp_on = icon("esp_on"), ss.esp_off = icon("esp_off");
    ground();
    engine::ActiveVehicle::set(car);
    steps(1);
  }
  engine::Object& icon(const std::string& name) { return make(name, {}, &panel); }
  // Looks the icon up by name and reads its own active flag. The result is dereferenced unchecked,
  // so the name must be one the constructor created.
  bool shown(const char* name) const { return e.find(name)->active_self(); }
  // A failed ASSERT here returns from this helper only; the calling test carries on.
  void press(const char* op) { ASSERT_TRUE(ss.call(op)) << op; }
};

TEST_F(DrivingPanel, EachSwitchAlternatesItsOwnAssistAndIconsOnly) {
  EXPECT_EQ(SystemSetting::Instance.get(), &ss);
  for (const auto& s : kSwitches) {
    // A new car for each switch: the previous one ends its three presses with an assist off, which
    // would break the check that the other two are still on.
    engine::VehicleController& other = engine::VehicleController::equip(
        make(std::string("car for ") + s.op, {10.f, 1.f, 0.f}));
    engine::ActiveVehicle::set(&other);
    for (int press_no = 1; press_no <= 3; ++press_no) {
      press(s.op);
      const bool on = press_no % 2 == 0;  // off, on, off
      EXPECT_EQ(other.*s.assist, on) << s.op << " press " << press_no;
      EXPECT_EQ(shown(s.on_icon), on) << s.op;
      EXPECT_EQ(shown(s.off_icon), !on) << s.op;
      for (Assist a : kAssists)
        if (a != s.assist) { EXPECT_TRUE(other.*a) << s.op << " touched another assist"; }
    }
    // The parked car that is not the active one is never touched.
    for (Assist a : kAssists) EXPECT_TRUE(vc.*a) << s.op;
  }
}

TEST_F(DrivingPanel, FirstPressTurnsTheAssistOffWhateverTheCarWasBuiltWith) {
  // The flag starts out opposite to the panel's state. Flipping the car's own value would give
  // true on the first press; the expected false shows that the panel writes from its own state.
  vc.tcs_enabled = false;
  press("SetTCS");
  EXPECT_FALSE(vc.tcs_enabled);
  press("SetTCS");
  EXPECT_TRUE(vc.tcs_enabled);
}

TEST_F(DrivingPanel, ANewActiveCarGetsTheNextPressWithThePanelsOldState) {
  press("SetABS");  // panel: ABS off
  engine::VehicleController& next = engine::VehicleController::equip(make("next car", {10.f, 1.f, 0.f}));
  engine::ActiveVehicle::set(&next);
  press("SetABS");  // the panel's second press turns it on, on the new car
  EXPECT_TRUE(next.abs_enabled);
  EXPECT_FALSE(vc.abs_enabled);
  // Two presses bring the state round to 0 again, even though they landed on different cars.
  EXPECT_EQ(ss.abs_state(), 0);
}

TEST_F(DrivingPanel, RepairRestoresTheActiveCar) {
  vc.add_damage(0.4f);
  // Without real damage first, the zero check after the repair would prove nothing.
  ASSERT_GT(vc.damage(), 0.f);
  press("RepairCar");
  EXPECT_EQ(vc.damage(), 0.f);
}

TEST_F(DrivingPanel, WithoutAnActiveVehicleSwitchesAndRepairSayWhyAndChangeNothing) {
  vc.add_damage(0.3f);
  // Read back rather than taken as 0.3, so the later comparison doesn't depend on how the amount
  // is applied.
  const float damage = vc.damage();
  engine::ActiveVehicle::set(nullptr);
  const std::size_t mark = engine::Log::mark();
  // The call still has to be accepted with no vehicle; the refusal shows only in the log and in
  // the unchanged state.
  press("SetESP");
  press("RepairCar");
  EXPECT_TRUE(vc.esp_enabled);
  EXPECT_EQ(ss.esp_state(), 0);
  EXPECT_TRUE(shown("esp_on"));
  EXPECT_EQ(vc.damage(), damage);
  EXPECT_TRUE(engine::Log::contains_since(mark, "SystemSetting: no active vehicle for ESP"));
  EXPECT_TRUE(engine::Log::contains_since(mark, "SystemSetting: no active vehicle to repair"));
  // Once a car is active again the panel carries on from where it was.
  engine::ActiveVehicle::set(car);
  // This turns the assist off, as a first press does, so the refused press was not counted. Had it
  // advanced the state, this one would turn ESP on.
  press("SetESP");
  EXPECT_FALSE(vc.esp_enabled);
}

TEST_F(DrivingPanel, HornPlaysAndStopsThroughTheSoundManagerAndIsSilentWithoutOne) {
  // The first half needs a missing manager, so an instance left by another test stops this one
  // here.
  ASSERT_FALSE(SoundManager::Instance);
  press("playBusHorn");  // no manager: nothing, no crash
  press("stopBusHorn");

  engine::Object& so = make("SoundManager");
  auto& sm = so.add<SoundManager>();
  engine::Object& horn = make("aud_horn", {}, &so);
  sm.aud_horn = horn.add<engine::AudioSource>("horn", true);
  steps(1);
  ASSERT_EQ(SoundManager::Instance.get(), &sm);
  press("playBusHorn");
  // Read straight after the press with no step between, so the horn must start, and below stop,
  // within the call itself.
  EXPECT_TRUE(horn.get<engine::AudioSource>()->is_playing());
  press("stopBusHorn");
  EXPECT_FALSE(horn.get<engine::AudioSource>()->is_playing());
}

}  // namespace
