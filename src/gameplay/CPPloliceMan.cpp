#include "gameplay/CPPloliceMan.h"

#include "gameplay/GameManager.h"
#include "platform/core/log.h"
#include "platform/minimap/minimap.h"

void CPPloliceMan::on_start() { isEnter = false; }

void CPPloliceMan::on_trigger_enter(engine::Object& other) {
  GameManager* gm = GameManager::Instance.get();
  if (other.tag == "check_point" && !isEnter) {
    isEnter = true;
    engine::log("Name : " + other.name);
    other.destroy();
    // The hand-over hides the policeman halfway through, and a sequence ends with its object:
    // it runs on the controller, which stays for the whole scene, so the fade always lifts.
    if (gm) gm->start_sequence(gm->PCChangePersonToVehicleControl());
  } else if (other.tag == "EndPoint") {
    if (auto* marker = other.get<engine::minimap::MapMarker>()) marker->remove();
    other.destroy();
    if (gm) gm->OpenWorldLevelCompleted();
  }
}
