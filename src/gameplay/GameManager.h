#pragma once
// The play scene's controller: starts the chosen mode, level and car, types the mission text,
// runs the level clock and the call countdown, the open-world calls and missions, and hands the
// policeman over to the car.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/per_engine_ref.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "state/CrossSceneStatics.h"

namespace engine::minimap {
class MapCanvas;
}

class GameManager : public engine::Behaviour, public GameManagerStatics {
  static inline engine::PerEngineRef<GameManager> instance_;

 public:
  using ObjectRef = engine::Ref<engine::Object>;
  using TextRef = engine::Ref<engine::ui::Text>;

  // This scene's controller; empty once the scene is gone. Only the controller sets it.
  static inline const engine::PerEngineRef<GameManager>& Instance = instance_;

  ObjectRef PCGameMap;
  engine::Ref<engine::minimap::MapCanvas> PCMimiMap;
  std::vector<ObjectRef> PCGameLevel;
  ObjectRef PCPoliceman;
  ObjectRef PCPolicemanCamera;
  std::vector<ObjectRef> PCPolicemanPosition;
  std::vector<ObjectRef> PCPoliceCar;
  ObjectRef PCPoliceCarCamera;
  std::vector<ObjectRef> PCPoliceCarPosition;
  ObjectRef HudCameraCanvas;
  std::vector<engine::Ref<engine::ui::Slider>> Slider;
  std::vector<TextRef> SliderValueText;
  std::vector<ObjectRef> PCLevelEndCamera;
  std::vector<ObjectRef> PCLevelEndCarDamage;
  ObjectRef PCOpenWorldCarPosition;
  ObjectRef PCOpenWorldMissionBar;
  TextRef PCDeclineButtonTimer;
  std::vector<ObjectRef> OpenWorldMisson;
  std::vector<ObjectRef> OpenWorldCarPosition;
  std::vector<engine::Template> OpenWorldLevelData;
  TextRef PCOpenWorldPopUpTitle;
  TextRef PCOpenWorldPopUpDescription;
  TextRef PCOpenWorldPopUpReward;
  TextRef PCOpenWorldLCReward;
  TextRef PCOpenWorldLCTitle;
  ObjectRef LoadingPopUp;
  TextRef LoadingMissionName;
  TextRef LoadingMissionDescription;
  TextRef LoadingMissionTimeLeft;
  TextRef LoadingMissionLevelReward;
  float PCDeclineTimer = 15.f;
  bool isPCDeclineTimerStart = false;
  std::int32_t OpenWorldLevelReward = 0;
  std::int32_t OpenWorldMissonNumer = 0;
  std::string OpenWorldLevelHeading;
  ObjectRef PCOkButton;
  ObjectRef PCTraffic;
  ObjectRef PCTimeBar;
  ObjectRef PCCoinBar;
  ObjectRef PCGiftsFreeMode;
  ObjectRef PCInstructionPannel;
  TextRef t_TotalCoins;
  ObjectRef CashTextAnim;
  ObjectRef PCLoadingPannel;
  ObjectRef PCOpenWorldLevelComplete;
  ObjectRef PCOpenWorldLevelFail;
  ObjectRef Mode01Levels;
  std::vector<ObjectRef> personButton;
  std::vector<ObjectRef> vehicleButton;
  std::int32_t PCCurrentLevel = 0;
  std::int32_t PCCurrentMode = 0;
  std::int32_t PCCurrentCar = 0;
  bool is_stop = false;
  ObjectRef PCSirenBtn;
  ObjectRef PCFadeImage;
  std::string LevelInstruction = "Vrendel";
  std::string str2;
  std::int32_t StiringCounter = 0;
  TextRef PCLevelTimerText;
  TextRef PCInstructionText;
  ObjectRef go;
  // On the mission-failed panel, under its text: why the call was lost.
  TextRef PCOpenWorldFailReason;

  void on_create() override;
  void on_start() override;
  void on_frame() override;
  // Leaving the play scene, by whatever way, silences what it started in the cross-scene
  // sound manager: the city's music and the car's siren, radio and horn loops.
  void on_destroy() override;
  void publish(engine::Operations& ops) override;

  // Start and the instruction panel.
  void PCShowLevelInstruction();
  void PCShowOkButton();
  void press_ok();
  void PCOpenWorldInstruction();
  void OpenWorldGetVehicleControl();

  // Open-world calls and missions.
  void ShowOpenWorldMission();
  void DeclineOpenWorldMission();
  void AcceptOpenWorldMission();
  void OpenWorldLevelCompleted();
  void OpenWorldLevelFailed();
  // Why a mission fails, as its result panel says it.
  enum class MissionFail { time_up, cone_touched, car_wrecked };
  static const char* fail_reason(MissionFail why);
  void OpenWorldLevelFailed(MissionFail why);
  void OpenWorldContinueButton();
  engine::Sequence StartOpenWorldMission();
  engine::Sequence ShowLevelCompletedPannel();
  engine::Sequence ShowLevelFailPannel();

  // Getting into the car, and the driving buttons.
  engine::Sequence PCChangePersonToVehicleControl();
  void ReloadVehicle();
  void PCRepairPoliceCar();
  // On foot beside the chosen car while it lies on its side or roof, the Reload control puts it
  // back on its wheels as ReloadVehicle does: the player can always get in.
  static constexpr float put_back_reach = 8.f;  // metres from the policeman to the car
  bool police_car_to_put_back() const;
  void PutBackPoliceCar();

  // The chosen car (null when the car list does not hold it).
  engine::Object* car() const;

  // A full-screen ad covers the game: neither clock runs, and a mission waits to start.
  static bool full_screen_ad();

  // The entry `i` of a scene list; null and an error line when the scene data lacks it.
  template <class T>
  static T* entry(const std::vector<engine::Ref<T>>& list, int i, const char* list_name) {
    if (i >= 0 && std::size_t(i) < list.size())
      if (T* t = list[std::size_t(i)].get()) return t;
    engine::log_error(std::string(list_name) + "[" + std::to_string(i) + "] is not in the scene");
    return nullptr;
  }

 private:
  void level_clock();
  void decline_countdown();
  void show_minimap(bool on);
  void car_engine(bool running);
  void car_kinematic(bool on);
  void car_max_speed(float kmh);
  void hand_car_over();
  bool first_result();  // false once the mission under way has had its result
  void hold_policeman(bool hold);
  // The drivers of the cars under `root` (a career level's criminal, a mission's) wait parked,
  // or drive on.
  static void hold_drivers(engine::Object* root, bool hold);
  engine::Object* career_level() const;
  void fail_if_wrecked();

  void show_clock();
  // Until OK of the start text nothing moves: the criminal, the policeman, the open world's car.
  bool waiting_for_ok_ = false;

  bool mission_result_ = false;  // the mission accepted last has been completed or failed
  // The chosen car's own top speed, given back by Continue.
  float car_own_max_speed_ = 0.f;
};
