/*
 * Runs the play scene from setup to result. on_start reads the saved mode, level and car, places
 * the car and the policeman, and types out an instruction; press_ok then lets play begin. In open
 * world the game cycles through a call, a briefing, a timed mission, a result panel and free
 * driving until the next call. Delayed steps run through invoke or through sequences, and they
 * meet on shared flags: isLevelTimeStart runs the clock, is_stop halts both countdowns and
 * mission_result_ admits one result per mission.
 */
#include "gameplay/GameManager.h"

#include <cmath>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "gameplay/PCPoliceCar.h"
#include "gameplay/TPSMovement.h"
#include "platform/core/camera.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/canvas.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle.h"
#include "state/CareerWin.h"
#include "state/CoinBalance.h"
#include "state/SavedKeys.h"

namespace {

using engine::set_active;

void set_text(const engine::Ref<engine::ui::Text>& t, std::string s) {
  if (engine::ui::Text* p = t.get()) p->text = std::move(s);
}

// A start point is a placement: the car arrives there at rest, however near it stood.
void place_at(engine::Object& o, const engine::Object& point) {
  o.transform.place(point.transform.position(), point.transform.rotation());
}

// Whole seconds left, never below zero on the labels (a frame longer than a second would
// otherwise show "-1").
int whole_seconds(float t) {
  // Cuts towards zero: 59.9 gives 59 and -0.4 gives 0, while -1.3 gives -1 and is raised to 0.
  int s = int(std::trunc(t));
  return s < 0 ? 0 : s;
}

// One open-world call. The row is the call number minus 1, and the same index picks the mission's
// object, car position and level data when it is accepted.
struct Mission {
  const char* title;
  const char* description;
  int reward;
  float clock;
  bool checkpoints;  // sets the checkpoint total to 10
  bool top_speed;    // lets the car reach 250 km/h
};

// Calls 1 to 9.
constexpr Mission missions[9] = {
    {"Clear Checkpoint", "Clear All CheckPoint \nand do not hit with traffic cones", 300, 120.f, true, false},
    {"Bank Robbery", "Robers Enter in to the bank \nReach on the destination in given time", 350, 120.f, true, false},
    {"Maximun Speed", "Reach at the 220km/h Speed \n in a given time", 250, 120.f, false, true},
    {"Duger Driver", "A Driver is Drving by Driking Drug \nArret the driver in given Time", 350, 120.f, true, false},
    {"Raod Accident", "Two Cars Hit Each Other \nReach on the destination in given time", 400, 120.f, false, false},
    {"Low Fuel", "Police Car Has Low Fuel \nReach as soon as Possible", 450, 120.f, false, false},
    {"Clear Checkpoint", "Clear All CheckPoint \nand do not hit with traffic cones", 380, 120.f, true, false},
    {"Maximun Speed", "Reach at the 240km/h Speed \n in a given time", 300, 140.f, false, true},
    {"Save Old Woman", "Car Hit the woman crossing road \nReach on the destination in given time", 220, 120.f, true,
     false},
};

// Briefing and score of one career level, at index level - 1. on_start forces the level into 1 to
// 10 first, which matches the ten rows.
struct CareerLevel {
  const char* text;
  int score;
};

constexpr CareerLevel career_levels[10] = {
    {"Chase the ambulance and save the doctor", 300},
    {"Gangster is in the Vehicle. Hit the Vehicle As soon as possible", 350},
    {"Stop the car with in give time ", 350},
    {"Vehicle is going out of city stop the vehicle as soon as possible", 350},
    {"Car is hijacked. hit the car and stop it", 350},
    {"Girl is kidnapped. chase the car and save the gorl", 300},
    {"Gangster is in the Vehicle. Hit the Vehicle and arrest them", 350},
    {"Gangster has stolen gold from the stop. Hit the stop it", 350},
    {"Vehicle has hit the old man. chase the vehicle and arrest driver", 350},
    {"Chase the ambulance and save the patient in given time", 350},
};

// May be null, so callers test the result before each use.
AdsManager* ads() { return AdsManager::Instance.get(); }

void play(const engine::Ref<engine::AudioSource>& s) {
  if (engine::AudioSource* a = s.get()) a->play();
}
void stop(const engine::Ref<engine::AudioSource>& s) {
  if (engine::AudioSource* a = s.get()) a->stop();
}

}  // namespace

void GameManager::on_create() { instance_ = engine::Ref<GameManager>(this); }

void GameManager::on_destroy() {
  // These sources belong to SoundManager, not to this object, so they have to be stopped by hand
  // when the scene's controller goes.
  if (SoundManager* s = sound()) {
    stop(s->gamePlayBgMusic);
    stop(s->aud_Police_siren);
    stop(s->aud_PoliceRadio);
    stop(s->aud_horn);
  }
}

// The names passed to invoke in this code are among those registered here; when renaming one,
// change both places.
void GameManager::publish(engine::Operations& ops) {
  ops.add("PCShowLevelInstruction", [this] { PCShowLevelInstruction(); });
  ops.add("PCShowOkButton", [this] { PCShowOkButton(); });
  ops.add("press_ok", [this] { press_ok(); });
  ops.add("PCOpenWorldInstruction", [this] { PCOpenWorldInstruction(); });
  ops.add("OpenWorldGetVehicleControl", [this] { OpenWorldGetVehicleControl(); });
  ops.add("ShowOpenWorldMission", [this] { ShowOpenWorldMission(); });
  ops.add("DeclineOpenWorldMission", [this] { DeclineOpenWorldMission(); });
  ops.add("AcceptOpenWorldMission", [this] { AcceptOpenWorldMission(); });
  ops.add("OpenWorldLevelCompleted", [this] { OpenWorldLevelCompleted(); });
  ops.add("OpenWorldLevelFailed", [this] { OpenWorldLevelFailed(); });
  ops.add("OpenWorldContinueButton", [this] { OpenWorldContinueButton(); });
  ops.add("ReloadVehicle", [this] { ReloadVehicle(); });
  ops.add("PCRepairPoliceCar", [this] { PCRepairPoliceCar(); });
  ops.add("PutBackPoliceCar", [this] { PutBackPoliceCar(); });
}

engine::Object* GameManager::car() const {
  // Null for an index outside the list or an empty reference; the car helpers below then do
  // nothing.
  if (PCCurrentCar < 0 || std::size_t(PCCurrentCar) >= PCPoliceCar.size()) return nullptr;
  return PCPoliceCar[std::size_t(PCCurrentCar)].get();
}

// --- scene start ------------------------------------------------------------------------------

void GameManager::on_start() {
  auto& prefs = engine::prefs(engine());
  engine::VehicleSettings::instance().mobile_controller = true;
  set_text(t_TotalCoins, std::to_string(prefs.get_int(keys::TotalCash)));
  PCDeclineTimer = 15.f;
  ISPCLevelCompleted = false;
  CareerWin::Forget();  // a win left before its result screen was paid then; this play pays its own
  isLevelTimeStart = false;
  set_active(PCSirenBtn, false);
  PCCurrentLevel = prefs.get_int(keys::SelectLevel);
  PCCurrentMode = prefs.get_int(keys::SelectMode);
  if (mode::playable(PCCurrentMode) != PCCurrentMode) {  // a mode the game never saves
    engine::log_error("Saved mode " + std::to_string(PCCurrentMode) + " is not a game mode: using mode " +
                      std::to_string(mode::playable(PCCurrentMode)));
    PCCurrentMode = mode::playable(PCCurrentMode);
  }
  PCCurrentCar = prefs.get_int(keys::SelectIem);
  // A saved car or career level this scene does not have would index past its lists: play
  // the first car, or the first level, instead.
  if (PCCurrentCar < 0 || std::size_t(PCCurrentCar) >= PCPoliceCar.size()) {
    engine::log_error("Saved car " + std::to_string(PCCurrentCar) + " is not in the car list: using car 0");
    PCCurrentCar = 0;
  }
  if (PCCurrentMode == mode::career && (PCCurrentLevel < 1 || PCCurrentLevel > 10)) {
    engine::log_error("Saved level " + std::to_string(PCCurrentLevel) + " is not a career level: using level 1");
    PCCurrentLevel = 1;
  }
  set_active(PCGameMap, true);
  // Hide the whole fleet first; the branch for the mode switches the chosen car back on.
  for (auto& c : PCPoliceCar) set_active(c, false);
  // A time scale left over from before would otherwise slow or freeze the new play.
  engine().set_time_scale(1.f);
  for (auto& b : vehicleButton) set_active(b, false);
  for (std::size_t i = 0; i < PCGameLevel.size(); ++i)
    if (int(i) + 1 != PCCurrentLevel) set_active(PCGameLevel[i], false);
  if (AdsManager* a = ads()) a->SetEvent("LEVEL " + std::to_string(PCCurrentLevel) + " STARTED");
  engine::log("Current Mode : " + std::to_string(PCCurrentMode));

  // The city has its own music while playing.
  if (SoundManager* s = sound()) s->PlayGamePlayMusic();

  engine::Object* the_car = car();
  // Read before any mission changes the limit, so that OpenWorldContinueButton can restore the
  // car's own top speed.
  if (the_car)
    if (auto* v = the_car->get<engine::VehicleController>()) car_own_max_speed_ = v->max_speed_kmh;
  // Lets press_ok release the held characters once; a later OK skips that part.
  waiting_for_ok_ = PCCurrentMode == mode::career || PCCurrentMode == mode::free_roam ||
                    PCCurrentMode == mode::open_world;

  // The minimap follows the car in every mode, so the way to the objective is always at hand.
  if (auto* m = PCMimiMap.get()) m->follow(the_car);
  if (PCCurrentMode == mode::open_world || PCCurrentMode == mode::free_roam) {
    // The whole city with its traffic and no clock: open world starts in the car at its own
    // spot, free roam on foot beside it, with gifts to collect and coins to count.
    const bool is_free_roam = PCCurrentMode == mode::free_roam;
    // The career levels are not used in these two modes, so they are removed rather than hidden.
    engine::destroy(Mode01Levels);
    set_active(PCGiftsFreeMode, is_free_roam);
    set_active(PCTimeBar, false);
    set_active(PCTraffic, true);
    if (the_car) the_car->set_active(true);
    show_minimap(true);
    set_active(PCCoinBar, is_free_roam);
    if (is_free_roam) {
      // Free roam starts from entry 4 of both position lists, the same places as career level 5.
      if (auto* p = entry(PCPolicemanPosition, 4, "PCPolicemanPosition"); p && PCPoliceman) place_at(*PCPoliceman, *p);
      if (auto* p = entry(PCPoliceCarPosition, 4, "PCPoliceCarPosition"); p && the_car) place_at(*the_car, *p);
      hold_policeman(true);
    } else if (the_car && PCOpenWorldCarPosition) {
      place_at(*the_car, *PCOpenWorldCarPosition);
    }
    LevelInstruction = is_free_roam ? "Move Free in the city and collect Reward"
                                    : "Freely Move in the city and get mission";
    PCShowLevelInstruction();
    if (!is_free_roam) OpenWorldGetVehicleControl();
    // Has to follow OpenWorldGetVehicleControl, which starts the engine through hand_car_over.
    car_engine(false);  // parked until OK (in open world, in the player's hands already)
  } else if (PCCurrentMode == mode::career) {
    set_active(Mode01Levels, true);
    set_active(PCGiftsFreeMode, false);
    set_active(PCTimeBar, true);
    set_active(PCCoinBar, false);
    set_active(PCTraffic, false);
    if (the_car) the_car->set_active(true);
    show_minimap(true);
    // Levels count from 1 and the lists from 0, so level 1 uses entry 0.
    const int i = PCCurrentLevel - 1;
    if (auto* p = entry(PCPolicemanPosition, i, "PCPolicemanPosition"); p && PCPoliceman) place_at(*PCPoliceman, *p);
    if (auto* p = entry(PCPoliceCarPosition, i, "PCPoliceCarPosition"); p && the_car) place_at(*the_car, *p);
    car_engine(false);
    // Only sets the three minutes; the countdown begins when press_ok raises isLevelTimeStart.
    PCLevelTime = 180.f;
    PCLevelScore = career_levels[i].score;
    LevelInstruction = career_levels[i].text;
    hold_policeman(true);
    // The level's other drivers wait, parked, until OK, so none gets away while the instruction is
    // still being typed.
    hold_drivers(career_level(), true);
    PCShowLevelInstruction();
  }
}

// Puts the player straight into the car at the scene's start, without the fade and waits of
// PCChangePersonToVehicleControl.
void GameManager::OpenWorldGetVehicleControl() {
  if (SoundManager* s = sound()) play(s->aud_PoliceRadio);
  for (auto& b : personButton) set_active(b, false);
  for (auto& b : vehicleButton) set_active(b, true);
  set_active(PCPoliceman, false);
  engine::log("Vrendel Change Control 02");
  if (SoundManager* s = sound()) {
    stop(s->aud_PoliceRadio);
    s->PlayPoliceSirenSound();
  }
  set_active(PCSirenBtn, true);
  hand_car_over();
  if (HudCameraCanvas)
    if (auto* canvas = HudCameraCanvas->get<engine::ui::Canvas>()) canvas->set_enabled(true);
}

// --- the instruction panel --------------------------------------------------------------------

void GameManager::PCShowLevelInstruction() {
  // Types the text one character per call, calling itself again every 0.05 s. The 40 characters of
  // the free-roam text take about 2 s, and the OK button follows 1 s after that.
  if (std::size_t(StiringCounter) < LevelInstruction.size()) {
    ++StiringCounter;
    str2 = LevelInstruction.substr(0, std::size_t(StiringCounter));
    invoke("PCShowLevelInstruction", 0.05f);
  } else {
    invoke("PCShowOkButton", 1.f);
  }
  set_text(PCInstructionText, str2);
}

void GameManager::PCShowOkButton() { set_active(PCOkButton, true); }

void GameManager::press_ok() {
  set_active(PCInstructionPannel, false);
  engine().set_listener_volume(1.f);
  // Rewinds the typing, so the next text starts from its first character; PCOpenWorldInstruction
  // uses the same counter and buffer.
  StiringCounter = 0;
  str2.clear();
  if (PCCurrentMode == mode::open_world) {
    isLevelTimeStart = false;
    // The first call comes 15 s after OK, the same gap as after a declined call or a finished
    // mission.
    invoke("ShowOpenWorldMission", 15.f);
  } else if (PCCurrentMode == mode::free_roam) {
    isLevelTimeStart = false;
  } else if (PCCurrentMode == mode::career) {
    isLevelTimeStart = true;
  }
  if (waiting_for_ok_) {
    waiting_for_ok_ = false;
    hold_policeman(false);
    if (PCCurrentMode == mode::career) hold_drivers(career_level(), false);
    // Only open world has the player in the car already; in the other modes the engine stays off
    // until hand_car_over.
    if (PCCurrentMode == mode::open_world) car_engine(true);
  }
  if (AdsManager* a = ads()) a->HideRectBanner();
}

void GameManager::PCOpenWorldInstruction() {
  if (std::size_t(StiringCounter) < LevelInstruction.size()) {
    ++StiringCounter;
    str2 = LevelInstruction.substr(0, std::size_t(StiringCounter));
    invoke("PCOpenWorldInstruction", 0.05f);
  } else {
    // Rewound here because no OK press follows this text to do it.
    StiringCounter = 0;
  }
  set_text(PCOpenWorldPopUpDescription, str2);
}

// --- the two countdowns -----------------------------------------------------------------------

void GameManager::on_frame() {
  // A full-screen ad hides the game: its clocks wait for it as they wait for a pause.
  if (full_screen_ad()) return;
  // The clock goes before the wreck check: when time runs out it clears isLevelTimeStart, so a car
  // wrecked in that same frame is still reported as time up.
  level_clock();
  decline_countdown();
  fail_if_wrecked();
}

bool GameManager::full_screen_ad() {
  const AdsManager* a = ads();
  // Without an ad manager nothing can cover the game, so the clocks run.
  return a && a->FullScreenAdShowing();
}

void GameManager::level_clock() {
  if (!isLevelTimeStart) return;
  engine::log("Vrendel Time");
  // The time may dip below zero once, and the next frame ends the level: 0.01 s left and a frame
  // of 0.016 s give -0.006, shown as 00:00.
  if (PCLevelTime >= 0.f && !is_stop) {
    PCLevelTime -= engine().delta_time();
    show_clock();
    return;
  }
  is_stop = true;
  // Cleared before the outcome is triggered, so the expiry is handled in one frame only.
  isLevelTimeStart = false;
  // An open-world mission fails inside the running scene, while a career level leaves for the end
  // scene.
  if (PCCurrentMode == mode::open_world) OpenWorldLevelFailed(MissionFail::time_up);
  else engine().load_scene("PCLevelEnd");
}

void GameManager::show_clock() {
  const int s = whole_seconds(PCLevelTime);
  // 125.7 s is cut to 125 and shown as 02:05.
  set_text(PCLevelTimerText, fmt::format("{:02d}:{:02d}", s / 60, s % 60));
}

void GameManager::decline_countdown() {
  if (!isPCDeclineTimerStart) return;
  if (PCDeclineTimer >= 0.f && !is_stop) {
    PCDeclineTimer -= engine().delta_time();
    set_text(PCDeclineButtonTimer, fmt::format("({:02d})", whole_seconds(PCDeclineTimer) % 60));
    return;
  }
  // An unanswered call is withdrawn and another is queued; is_stop stays set until
  // ShowOpenWorldMission clears it.
  is_stop = true;
  isPCDeclineTimerStart = false;
  set_active(PCOpenWorldMissionBar, false);
  invoke("ShowOpenWorldMission", 15.f);
}

// --- open-world calls -------------------------------------------------------------------------

void GameManager::ShowOpenWorldMission() {
  engine::log("Show Open World Misson Call");
  // A withdrawn call or a mission whose clock ran out leaves both countdowns stopped; each new
  // call starts them afresh, so play goes on.
  is_stop = false;
  PCDeclineTimer = 15.f;
  OpenWorldMissonNumer = engine().random_int(1, 9);
  // The drawn number has to stay within 1 to 9, since it indexes the table directly: 4 takes row
  // 3, "Duger Driver".
  const Mission& m = missions[OpenWorldMissonNumer - 1];
  OpenWorldLevelReward = m.reward;
  LevelInstruction = m.description;
  OpenWorldLevelHeading = m.title;
  if (m.top_speed) car_max_speed(250.f);
  if (m.checkpoints) OpenWorldTotalCheckPoint = 10;
  // Filled in already with the call, so the briefing can show it; it does not run down until
  // StartOpenWorldMission starts the clock.
  PCLevelTime = m.clock;
  set_text(PCOpenWorldPopUpTitle, OpenWorldLevelHeading);
  set_text(PCOpenWorldPopUpReward, std::to_string(OpenWorldLevelReward) + "$");
  set_active(PCOpenWorldMissionBar, true);
}

// Turns the call down: clears what the last mission spawned, resets the countdown and queues
// another call in 15 s.
void GameManager::DeclineOpenWorldMission() {
  engine::destroy(go);
  isPCDeclineTimerStart = false;
  PCDeclineTimer = 15.f;
  set_active(PCOpenWorldMissionBar, false);
  invoke("ShowOpenWorldMission", 15.f);
}

void GameManager::AcceptOpenWorldMission() {
  const int i = OpenWorldMissonNumer - 1;
  set_active(LoadingPopUp, true);
  set_text(LoadingMissionName, OpenWorldLevelHeading);
  set_text(LoadingMissionDescription, "CAUSE : " + LevelInstruction);
  set_text(LoadingMissionTimeLeft, fmt::format("{:.0f}", float(PCLevelTime)));
  set_text(LoadingMissionLevelReward, std::to_string(OpenWorldLevelReward));
  set_active(PCLoadingPannel, true);
  if (AdsManager* a = ads()) a->ShowRectBanner();
  isPCDeclineTimerStart = false;
  PCDeclineTimer = 15.f;
  set_active(PCOpenWorldMissionBar, false);
  // Opens the way for this mission's single result; left set, first_result would refuse both
  // success and failure.
  mission_result_ = false;
  // Parked and made kinematic before it is moved, so physics cannot push the car off its start
  // position during the briefing.
  car_engine(false);
  car_kinematic(true);
  engine::Object* the_car = car();
  if (auto* p = entry(OpenWorldCarPosition, i, "OpenWorldCarPosition"); p && the_car) place_at(*the_car, *p);
  // Each mission counts its own rams, checkpoints and top speed.
  if (the_car)
    if (auto* police = the_car->get<::PCPoliceCar>()) police->StartMissionAfresh();
  // The clock shows the mission's time and starts with the mission, once the briefing is gone.
  set_active(PCTimeBar, true);
  show_clock();
  if (auto* o = entry(OpenWorldMisson, i, "OpenWorldMisson")) o->set_active(true);
  show_minimap(true);  // every mission: the map shows the way to its objective
  // go keeps the spawned mission objects, which the result sequences destroy later.
  if (i >= 0 && std::size_t(i) < OpenWorldLevelData.size()) go = engine().spawn(OpenWorldLevelData[std::size_t(i)]);
  else engine::log_error("OpenWorldLevelData[" + std::to_string(i) + "] is not in the scene");
  // The mission's drivers stand still during the briefing and are released by
  // StartOpenWorldMission.
  hold_drivers(go.get(), true);
  start_sequence(StartOpenWorldMission());
}

engine::Sequence GameManager::StartOpenWorldMission() {
  // The briefing lasts at least 5 s of game time, 2 before the ad and 3 after asking for it.
  co_await engine::wait(2.0);
  if (AdsManager* a = ads()) a->showInterstitialAd();
  co_await engine::wait(3.0);
  // The briefing stays until the ad is closed: the mission starts when the player sees the city.
  while (full_screen_ad()) co_await engine::next_frame();
  set_active(PCLoadingPannel, false);
  if (AdsManager* a = ads()) a->HideRectBanner();
  set_active(LoadingPopUp, false);
  // Undoes what AcceptOpenWorldMission held. The clock starts last, so no mission time is lost
  // behind the briefing.
  car_engine(true);
  car_kinematic(false);
  hold_drivers(go.get(), false);
  isLevelTimeStart = true;
}

// A mission has one result: both cones of a pair clipped, or a goal met again in the seconds
// before the mission's objects go, must not show the panel twice, pay twice or queue two calls.
bool GameManager::first_result() {
  // True for the first caller after a mission is accepted, false for later ones until the next
  // acceptance.
  if (mission_result_) return false;
  mission_result_ = true;
  return true;
}

void GameManager::OpenWorldLevelCompleted() {
  if (!first_result()) return;
  // The call is the player's once completed: paid now rather than as its panel shows 7 s of game
  // time later, so a pause and Main Menu in between (which freeze those waits for good) keep it.
  CoinBalance::Add(OpenWorldLevelReward);
  start_sequence(ShowLevelCompletedPannel());
}

void GameManager::OpenWorldLevelFailed() {
  if (first_result()) {
    // Blanks the label, so a failure without a reason does not show the one from an earlier
    // mission.
    set_text(PCOpenWorldFailReason, "");
    start_sequence(ShowLevelFailPannel());
  }
}

const char* GameManager::fail_reason(MissionFail why) {
  switch (why) {
    case MissionFail::time_up: return "Time is up.";
    case MissionFail::cone_touched: return "A traffic cone was touched.";
    case MissionFail::car_wrecked: return "The car is wrecked.";
  }
  // Reached only by a value outside the three cases, and gives an empty text.
  return "";
}

void GameManager::OpenWorldLevelFailed(MissionFail why) {
  if (first_result()) {
    set_text(PCOpenWorldFailReason, fail_reason(why));
    start_sequence(ShowLevelFailPannel());
  }
}

// A mission under way is lost with the car: wrecked, it can go nowhere until it is repaired.
void GameManager::fail_if_wrecked() {
  // Counts only while a mission's clock runs, so a wreck during free driving or a briefing fails
  // nothing.
  if (PCCurrentMode != mode::open_world || !isLevelTimeStart || mission_result_) return;
  if (engine::Object* c = car())
    if (auto* v = c->get<engine::VehicleController>(); v && v->wrecked())
      OpenWorldLevelFailed(MissionFail::car_wrecked);
}

engine::Sequence GameManager::ShowLevelCompletedPannel() {
  // The city stays in view for 2 s after the goal. Should the clock expire meanwhile, first_result
  // turns the failure away.
  co_await engine::wait(2.0);
  show_minimap(false);
  set_active(PCTimeBar, false);
  isLevelTimeStart = false;
  car_max_speed(80.f);
  set_active(PCLoadingPannel, true);
  if (AdsManager* a = ads()) a->ShowRectBanner();
  // Removed once the loading panel is up, so the player does not see the mission's objects vanish.
  engine::destroy(go);
  car_engine(false);
  // Together with the stopped engine this keeps the car where it is under the result panel, until
  // OpenWorldContinueButton frees it.
  car_kinematic(true);
  set_text(PCOpenWorldLCTitle, OpenWorldLevelHeading);
  set_text(PCOpenWorldLCReward, std::to_string(OpenWorldLevelReward) + "$");
  if (AdsManager* a = ads()) a->ShowRectBanner();
  co_await engine::wait(2.0);
  if (AdsManager* a = ads()) a->showInterstitialAd();
  co_await engine::wait(3.0);
  if (AdsManager* a = ads()) a->HideRectBanner();
  set_active(PCLoadingPannel, false);
  set_active(PCOpenWorldLevelComplete, true);
}

engine::Sequence GameManager::ShowLevelFailPannel() {
  // Same timing as a completed mission, 2 s in the city and 5 s behind the loading panel, but
  // nothing is paid.
  co_await engine::wait(2.0);
  show_minimap(false);
  set_active(PCTimeBar, false);
  isLevelTimeStart = false;
  engine::destroy(go);
  car_max_speed(80.f);
  set_active(PCLoadingPannel, true);
  if (AdsManager* a = ads()) a->showInterstitialAd();
  car_engine(false);
  car_kinematic(true);
  co_await engine::wait(2.0);
  if (AdsManager* a = ads()) a->showInterstitialAd();
  co_await engine::wait(3.0);
  if (AdsManager* a = ads()) a->HideRectBanner();
  set_active(PCLoadingPannel, false);
  set_active(PCOpenWorldLevelFail, true);
}

void GameManager::OpenWorldContinueButton() {
  // Reverses the parking done by the result sequences.
  car_engine(true);
  car_kinematic(false);
  // The result screens slowed the car to 80 km/h; free driving gets its own top speed back.
  if (car_own_max_speed_ > 0.f) car_max_speed(car_own_max_speed_);
  // OpenWorldMissonNumer still names the finished mission here; the next call, 15 s away, draws a
  // new number.
  if (auto* o = entry(OpenWorldMisson, OpenWorldMissonNumer - 1, "OpenWorldMisson")) o->set_active(false);
  set_active(PCOpenWorldLevelComplete, false);
  set_active(PCOpenWorldLevelFail, false);
  show_minimap(true);  // hidden under the result card, back for free driving
  invoke("ShowOpenWorldMission", 15.f);
}

// --- getting into the car ---------------------------------------------------------------------

engine::Sequence GameManager::PCChangePersonToVehicleControl() {
  engine::log("Vrendel Change Control");
  // The fade goes up before anything changes, so the policeman vanishes and the controls switch
  // behind it.
  set_active(PCFadeImage, true);
  if (SoundManager* s = sound()) {
    play(s->aud_PoliceRadio);
    play(s->aud_door_open);
  }
  co_await engine::wait_real(2.5);
  // Walking controls go and driving controls come in the same step, so the two sets are not on
  // screen together.
  for (auto& b : personButton) set_active(b, false);
  for (auto& b : vehicleButton) set_active(b, true);
  set_active(PCPoliceman, false);
  engine::log("Vrendel Change Control 02");
  if (SoundManager* s = sound()) {
    stop(s->aud_PoliceRadio);
    play(s->aud_Police_siren);
  }
  set_active(PCSirenBtn, true);
  if (PCCurrentMode != mode::career && PCCurrentMode != mode::free_roam) co_return;
  hand_car_over();
  // In free roam the HUD canvas is left as it is.
  if (PCCurrentMode == mode::career && HudCameraCanvas)
    if (auto* canvas = HudCameraCanvas->get<engine::ui::Canvas>()) canvas->set_enabled(true);
  if (SoundManager* s = sound()) play(s->aud_door_close);
  engine::log("Vrendel Change Control 03");
  co_await engine::wait_real(2.5);
  set_active(PCFadeImage, false);
  engine::log("Vrendel Change Control 04");
}

void GameManager::hand_car_over() {
  // From here on the driving buttons (reload, repair) and the driving input act on this car.
  if (engine::Object* c = car(); c && c->get<engine::VehicleController>()) {
    engine::ActiveVehicle::set(*c);
    // Found on its side or roof, it is put back on its wheels as the player gets in.
    if (c->transform.up().y < 0.7f) {
      // An upward axis below 0.7 means a tilt of more than about 46 degrees. Only the heading is
      // kept; pitch and roll are dropped.
      const float yaw = c->transform.euler_angles().y;
      c->transform.set_rotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f)));
      const glm::vec3 p = c->transform.position();
      // Raised by 1 m so that the righted car drops onto its wheels instead of starting inside the
      // ground.
      c->transform.set_position({p.x, p.y + 1.f, p.z});
      if (auto* b = c->get<engine::RigidBody>()) {
        // Without this the car would keep the speed and spin it had while lying over.
        b->set_velocity(glm::vec3(0.f));
        b->set_angular_velocity(glm::vec3(0.f));
      }
    }
  }
  // Physics takes the car back before its engine starts; a kinematic body would not respond to
  // driving forces.
  car_kinematic(false);
  car_engine(true);
  if (PCPoliceCarCamera)
    if (auto* cam = PCPoliceCarCamera->get<engine::Camera>()) cam->set_enabled(true);
  // The view passes from the walking camera to the car's.
  set_active(PCPolicemanCamera, false);
}

void GameManager::ReloadVehicle() {
  // Acts on the vehicle registered by hand_car_over, not on car(), so it does nothing before the
  // player has got in.
  engine::Object* v = engine::ActiveVehicle::get();
  if (!v) return;
  const float yaw = v->transform.euler_angles().y;
  const glm::vec3 p = v->transform.position();
  // The height is taken from this controller plus 3 m, not from the car, so a car that fell below
  // the city comes back up. The factor turns degrees into radians: 90 becomes about 1.571.
  v->transform.place({p.x, transform().position().y + 3.f, p.z},
                     glm::angleAxis(yaw * 0.017453292f, glm::vec3(0.f, 1.f, 0.f)));
}

void GameManager::PCRepairPoliceCar() { engine::ActiveVehicle::repair(); }

bool GameManager::police_car_to_put_back() const {
  const engine::Object* man = PCPoliceman.get();
  const engine::Object* c = car();
  // The policeman must still be out on foot and the car visible and tipped over; a car standing on
  // its wheels is left alone.
  if (!man || !man->active() || !c || !c->active() || c->transform.up().y >= 0.7f) return false;
  glm::vec3 apart = c->transform.position() - man->transform.position();
  // Only the distance along the ground counts, so a difference in height does not put the car out
  // of reach.
  apart.y = 0.f;
  return glm::length(apart) <= put_back_reach;
}

void GameManager::PutBackPoliceCar() {
  // Tests the condition itself, so it can be called at any moment without moving an upright or
  // distant car.
  if (!police_car_to_put_back()) return;
  engine::Object* c = car();
  const float yaw = c->transform.euler_angles().y;
  const glm::vec3 p = c->transform.position();
  c->transform.place({p.x, transform().position().y + 3.f, p.z},
                     glm::angleAxis(yaw * 0.017453292f, glm::vec3(0.f, 1.f, 0.f)));
  if (auto* b = c->get<engine::RigidBody>()) {
    // The car is dropped from above and must not carry its old motion into the fall.
    b->set_velocity(glm::vec3(0.f));
    b->set_angular_velocity(glm::vec3(0.f));
  }
  engine::log("Put the police car back on its wheels");
}

// --- what waits for OK --------------------------------------------------------------------------

void GameManager::hold_policeman(bool hold) {
  if (engine::Object* man = PCPoliceman.get())
    if (auto* walk = man->get<TPSMovement>()) walk->canMove = !hold;
}

void GameManager::hold_drivers(engine::Object* root, bool hold) {
  // The career level or the spawned mission may be missing; there is then nobody to hold.
  if (!root) return;
  std::vector<engine::AiDriver*> drivers;
  root->get_all_in_children(drivers);
  for (engine::AiDriver* d : drivers) {
    // Both are needed: disabling the driver stops its steering decisions, while stopping the
    // engine keeps the vehicle from rolling on.
    d->set_enabled(!hold);
    if (auto* v = d->object().get<engine::VehicleController>()) {
      if (hold) v->stop_engine();  // parked, its brake on
      else v->start_engine();
    }
  }
}

engine::Object* GameManager::career_level() const {
  const int i = PCCurrentLevel - 1;
  // Level 1 is entry 0; a level without an entry gives null, which hold_drivers accepts.
  return i >= 0 && std::size_t(i) < PCGameLevel.size() ? PCGameLevel[std::size_t(i)].get() : nullptr;
}

// --- the car and the minimap ------------------------------------------------------------------

void GameManager::show_minimap(bool on) {
  // Switches the object that carries the map component, so the whole widget goes with it.
  if (auto* m = PCMimiMap.get()) m->object().set_active(on);
}

void GameManager::car_engine(bool running) {
  if (engine::Object* c = car())
    if (auto* v = c->get<engine::VehicleController>()) {
      if (running) v->start_engine();
      else v->stop_engine();
    }
}

void GameManager::car_kinematic(bool on) {
  if (engine::Object* c = car())
    if (auto* b = c->get<engine::RigidBody>()) b->set_kinematic(on);
}

void GameManager::car_max_speed(float kmh) {
  // Missions for top speed set 250, the result sequences 80, and continuing restores the value
  // remembered in on_start.
  if (engine::Object* c = car())
    if (auto* v = c->get<engine::VehicleController>()) v->max_speed_kmh = kmh;
}
