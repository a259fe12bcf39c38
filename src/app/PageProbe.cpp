/*
 * Lets a script in the page ask what the game shows, and stamps the page with the time of the
 * first drawn frame. The function installed by attach calls back into the exported one, which
 * reads the game through the attached loop and returns JSON text. With no loop attached the answer
 * holds just a null scene.
 */
#include "app/PageProbe.h"

#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "app/UiDump.h"
#include "app/WindowLoop.h"
#include "platform/ads_sdk/full_screen_touch.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

siren::WindowLoop* probed = nullptr;
bool drawn = false;

nlohmann::json position_of(const engine::Object& o) {
  const glm::vec3 p = o.transform.position();
  return {p.x, p.y, p.z};
}

// clang-format off
EM_JS(void, siren_install_probe, (), {
  Module['siren_ui'] = function() { return JSON.parse(UTF8ToString(_siren_ui_json())); };
});
EM_JS(void, siren_stamp_first_frame, (), {
  Module['sirenFirstFrame'] = performance.now();
});
// clang-format on

}  // namespace

// The JSON lives until the next call; the page parses it at once.
extern "C" EMSCRIPTEN_KEEPALIVE const char* siren_ui_json() {
  static std::string text;
  nlohmann::json out = {{"scene", nullptr}};
  if (probed) {
    engine::Engine& e = probed->session().engine();
    out = siren::UiDump::take(e);
    out["scene"] = e.active_scene();
    if (engine::VehicleController* v = engine::ActiveVehicle::controller())
      out["vehicle"] = {{"speed_kmh", v->speed_kmh()}, {"position", position_of(v->object())}};
    // The four numbers are left to right min x, min y, max x and max y. With no ad over the screen
    // the key is absent, so its presence alone tells the page that one is up.
    if (engine::ads::FullScreenTouch::covering()) {
      const auto close = engine::ads::FullScreenTouch::close_area();
      out["ad_close"] = {close.min.x, close.min.y, close.max.x, close.max.y};
    }
    if (engine::Object* man = e.find("PCPoliceman"); man && man->active())
      out["policeman"] = {{"position", position_of(*man)}};
  }
  // Held in a static string because the returned pointer must outlive this call.
  text = out.dump();
  return text.c_str();
}

namespace siren {

void PageProbe::attach(WindowLoop* loop) {
  probed = loop;
  siren_install_probe();
}

void PageProbe::drew() {
  if (drawn) return;
  drawn = true;
  siren_stamp_first_frame();
}

}  // namespace siren
