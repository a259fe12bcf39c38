/*
 * Turns what the police car touches, and in two missions how fast it goes, into damage, wins,
 * failures and coins. A ram costs the other car health: two hits win in career, four in open
 * world. The rammed car loses its "EnemyCar" tag for 3 s, which keeps one crash from counting
 * several times. Open world results are handed to GameManager, while a career win is recorded here
 * and followed by a timed scene change.
 */
#include "gameplay/PCPoliceCar.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/SliderData.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/controls/rumble.h"
#include "platform/core/log.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle.h"
#include "state/CareerWin.h"
#include "state/CoinBalance.h"
#include "state/SavedKeys.h"

namespace {

void play(const engine::Ref<engine::AudioSource>& s) {
  if (engine::AudioSource* a = s.get()) a->play();
}
void stop(const engine::Ref<engine::AudioSource>& s) {
  if (engine::AudioSource* a = s.get()) a->stop();
}

using engine::set_active;

// Both cars stop where they are once the criminal is caught.
void freeze(engine::Object& car) {
  // Either part may be missing. The engine is stopped first, then the body is made kinematic so
  // that forces and knocks no longer move it.
  if (auto* v = car.get<engine::VehicleController>()) v->stop_engine();
  if (auto* b = car.get<engine::RigidBody>()) b->set_kinematic(true);
}

}  // namespace

void PCPoliceCar::on_start() {
  isCompleted = false;
  PCCheckPointCounter = 0;
  PCHitCounter = 0;
  PCTotalHealth = 100;
  auto& prefs = engine::prefs(engine());
  PCCurrentLevel = prefs.get_int(keys::SelectLevel);
  // The controller has already reported a saved mode or level it cannot play; play what it plays.
  PCCurrentMode = mode::playable(prefs.get_int(keys::SelectMode));
  // Career levels run from 1 to 10 and the level less 1 picks the entry in GameManager's lists, so
  // a saved 0 or 11 is played as 1.
  if (PCCurrentMode == mode::career && (PCCurrentLevel < 1 || PCCurrentLevel > 10)) PCCurrentLevel = 1;
}

// Clears what belongs to one mission and leaves mode and level alone. The counts have to go back
// to 0 because wins are tested by equality: a hit count left at 4 would go on to 5 and miss the
// next win.
void PCPoliceCar::StartMissionAfresh() {
  isCompleted = false;
  PCCheckPointCounter = 0;
  PCHitCounter = 0;
  PCTotalHealth = 100;
}

void PCPoliceCar::on_frame() {
  if (PCCurrentMode != mode::open_world || isCompleted) return;
  GameManager* gm = GameManager::Instance.get();
  if (!gm) return;
  // Only a mission that is under way can be won: a speed call that is still ringing (or was
  // declined) pays nothing however fast the car goes.
  if (!GameManager::isLevelTimeStart) return;
  float threshold = 0.f;
  // Missions 3 and 8 are won by speed alone, at 220 and 235 km/h; the rest leave here and are
  // decided by contacts.
  if (gm->OpenWorldMissonNumer == 3) threshold = 220.f;
  else if (gm->OpenWorldMissonNumer == 8) threshold = 235.f;
  else return;
  auto* v = object().get<engine::VehicleController>();
  if (v && v->speed_kmh() >= threshold) {
    // Set before the call, so the next frame leaves at the top instead of winning the same mission
    // again.
    isCompleted = true;
    gm->OpenWorldLevelCompleted();
  }
}

// --- contacts ---------------------------------------------------------------------------------

float PCPoliceCar::rumble_strength(float impact_speed, bool ram) {
  // Written as a negated test so that a NaN speed is turned to 0 along with the negative ones.
  if (!(impact_speed >= 0.f)) impact_speed = 0.f;
  // A ram can be felt at any speed: 0 gives 0.35, 5 gives 0.6, and 13 or more gives the full 1.
  // Other contacts below crash_speed give nothing, and above it at least 0.2.
  if (ram) return std::clamp(0.35f + impact_speed / 20.f, 0.35f, 1.f);
  if (impact_speed < crash_speed) return 0.f;
  return std::clamp(impact_speed / 20.f, 0.2f, 1.f);
}

void PCPoliceCar::shake(engine::Object& other, bool ram) {
  // Only the car the player drives is in his hands.
  if (engine::ActiveVehicle::get() != &object()) return;
  // Against another car, the speed between the two as the step began (the contact's own may be
  // the road's); against what stands, the speed into it, so scraping along a wall is no crash.
  const auto* body = object().get<engine::RigidBody>();
  if (!body) return;
  const auto* hit = other.get<engine::RigidBody>();
  // The length of the difference of the two velocities: 30 and 25 along the same line give 5, but
  // head on they give 55.
  const float closing = hit ? glm::length(body->velocity_before_step() - hit->velocity_before_step())
                            : body->last_impact_speed();
  const float strength = rumble_strength(closing, ram);
  if (strength > 0.f) engine::Rumble::request(strength, ram ? 0.4f : 0.25f);
}

void PCPoliceCar::on_collision(engine::Object& other) {
  // Read while the tag is still on, since the handlers below take it off. During the 3 s without
  // it a contact with the same car is shaken as a plain crash and costs no health.
  const bool counted = other.tag == "EnemyCar" && (PCCurrentMode == mode::career || PCCurrentMode == mode::open_world);
  shake(other, counted);
  if (other.tag == "EnemyCar") {
    if (PCCurrentMode == mode::career) rammed_in_career(other);
    else if (PCCurrentMode == mode::open_world) rammed_in_open_world(other);
  } else if (other.tag == "Hit") {
    if (GameManager* gm = GameManager::Instance.get()) gm->OpenWorldLevelFailed(GameManager::MissionFail::cone_touched);
  }
}

void PCPoliceCar::rammed_in_career(engine::Object& vehicle) {
  GameManager* gm = GameManager::Instance.get();
  const int i = PCCurrentLevel - 1;
  // The tag comes off before anything else and ShowTag brings it back, so further contacts from
  // the same crash find no "EnemyCar".
  vehicle.tag = "Untagged";
  PCTotalHealth -= 50;
  if (gm) {
    if (auto* s = GameManager::entry(gm->Slider, i, "Slider")) s->set_value(float(PCTotalHealth));
    if (auto* t = GameManager::entry(gm->SliderValueText, i, "SliderValueText"))
      t->text = std::to_string(PCTotalHealth);
  }
  start_sequence(ShowTag(engine::Ref<engine::Object>(vehicle)));
  PCHitCounter += 1;
  engine::log("HitCounter : " + std::to_string(PCHitCounter));
  // Health goes 100, 50, 0, and the ending runs on the second hit. It must be an equality: the tag
  // is back after 3 s while the next scene loads after 5 s, and a third hit in between must not
  // run the ending again.
  if (PCHitCounter != 2) return;

  if (SoundManager* s = sound()) {
    stop(s->aud_Police_siren);
    play(s->aud_CarExplosion);
  }
  if (gm) {
    set_active(gm->PCSirenBtn, false);
    if (auto* c = GameManager::entry(gm->PCLevelEndCamera, i, "PCLevelEndCamera")) c->set_active(true);
    if (gm->PCPoliceCarCamera)
      if (auto* cam = gm->PCPoliceCarCamera->get<engine::Camera>()) cam->set_enabled(false);
  }
  GameManager::ISPCLevelCompleted = true;
  // The win is the player's now, not when "PCLevelEnd" shows it 5 s later: the pause menu's
  // ways out and closing the game in between keep the next level and the coins.
  CareerWin::Record();
  GameManager::isLevelTimeStart = false;
  freeze(vehicle);
  if (gm)
    if (auto* d = GameManager::entry(gm->PCLevelEndCarDamage, i, "PCLevelEndCarDamage")) d->set_active(true);
  freeze(object());
  start_sequence(LoadNextScene(engine::Ref<engine::Object>(vehicle)));
}

// Health goes 100, 75, 50, 25, 0, so the fourth hit wins. The slider and its text hang on the
// rammed vehicle itself here, where career finds them by level number.
void PCPoliceCar::rammed_in_open_world(engine::Object& vehicle) {
  vehicle.tag = "Untagged";
  PCTotalHealth -= 25;
  if (auto* data = vehicle.get<SliderData>()) {
    if (auto* s = data->OpenWorldMissonSlider.get()) s->set_value(float(PCTotalHealth));
    if (auto* t = data->OpenWorldMissonSliderText.get()) t->text = std::to_string(PCTotalHealth);
  }
  start_sequence(ShowTag(engine::Ref<engine::Object>(vehicle)));
  PCHitCounter += 1;
  engine::log("HitCounter : " + std::to_string(PCHitCounter));
  if (PCHitCounter != 4) return;
  if (GameManager* gm = GameManager::Instance.get()) gm->OpenWorldLevelCompleted();
  if (SoundManager* s = sound()) {
    stop(s->aud_Police_siren);
    play(s->aud_CarExplosion);
  }
}

// Pickups and checkpoints are destroyed as they are touched, so each counts once. The last
// checkpoint is the one that brings the counter level with the mission's total.
void PCPoliceCar::on_trigger_enter(engine::Object& other) {
  GameManager* gm = GameManager::Instance.get();
  if (other.tag == "GiftBox") {
    if (SoundManager* s = sound()) play(s->GiftPickSound);
    other.destroy();
    if (gm) set_active(gm->CashTextAnim, true);
    start_sequence(AssignGift(10));
  } else if (other.tag == "CheckPoint") {
    if (SoundManager* s = sound()) play(s->GiftPickSound);
    other.destroy();
    PCCheckPointCounter += 1;
    engine::log("Counter : " + std::to_string(PCCheckPointCounter));
    engine::log("TotalCounter : " + std::to_string(GameManager::OpenWorldTotalCheckPoint));
    if (PCCheckPointCounter == GameManager::OpenWorldTotalCheckPoint && gm) gm->OpenWorldLevelCompleted();
  } else if (other.tag == "EndPoint") {
    // The map marker is taken off while the object that holds it is still there.
    if (auto* marker = other.get<engine::minimap::MapMarker>()) marker->remove();
    other.destroy();
    if (gm) gm->OpenWorldLevelCompleted();
  } else if (other.tag == "Hit") {
    if (gm) gm->OpenWorldLevelFailed(GameManager::MissionFail::cone_touched);
  }
}

// --- sequences --------------------------------------------------------------------------------

engine::Sequence PCPoliceCar::AssignGift(int val) {
  GameManager* gm = GameManager::Instance.get();
  if (gm && gm->CashTextAnim)
    if (auto* t = gm->CashTextAnim->get_in_children<engine::ui::Text>()) t->text = std::to_string(val);
  co_await engine::wait(1.0);
  // Looked up again because the manager may have changed or gone during the wait. The coins are
  // added either way; without a manager they just aren't shown.
  gm = GameManager::Instance.get();
  if (gm) set_active(gm->CashTextAnim, false);
  Bonus = CoinBalance::Add(val);
  if (gm)
    if (auto* t = gm->t_TotalCoins.get()) t->text = std::to_string(Bonus);
}

engine::Sequence PCPoliceCar::ShowTag(engine::Ref<engine::Object> go) {
  co_await engine::wait_real(3.0);
  // The vehicle may be gone after 3 s, so the reference is checked again before the tag is put
  // back.
  if (engine::Object* o = go.get()) o->tag = "EnemyCar";
}

engine::Sequence PCPoliceCar::LoadNextScene(engine::Ref<engine::Object> go) {
  // The two waits make up the 5 s between the win and the end scene, counted in real time like
  // ShowTag's.
  co_await engine::wait_real(1.0);
  co_await engine::wait_real(4.0);
  engine().load_scene("PCLevelEnd");
}
