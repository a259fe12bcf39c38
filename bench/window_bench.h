#pragma once
// What the window benches share: starting themselves again under `xvfb-run` on two software
// rendering threads, on the cores a `taskset` in front chose (0 and 1 when none did), and the
// open world driven through its traffic with the traffic cars in view counted.
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/camera.h"
#include "platform/core/camera_projection.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/screen.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/game_window.h"
#include "platform/render/quality.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_controller.h"
#include "route_driver.h"

namespace bench {

// Whether this process already runs on fewer cores than the machine has (a `taskset` in front).
inline bool pinned_from_outside() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return false;
  return unsigned(CPU_COUNT(&set)) < std::thread::hardware_concurrency();
}

// "taskset -c 0,1 " unless the caller chose the cores (the child then keeps those), or nothing.
inline std::string default_pinning() {
  if (!pinned_from_outside() && std::system("command -v taskset >/dev/null 2>&1") == 0 &&
      std::thread::hardware_concurrency() >= 2)
    return "taskset -c 0,1 ";
  return "";
}

// This binary with these arguments, each quoted for the shell.
inline std::string self_command(int argc, char** argv) {
  std::string cmd = std::filesystem::read_symlink("/proc/self/exe").string();
  for (int i = 1; i < argc; ++i) cmd += std::string(" '") + argv[i] + "'";
  return cmd;
}

// The bench's window at this size, without vsync, at the named quality ("" keeps the window's
// own choice); null after printing why, as `bench: error`, when it cannot open.
inline std::unique_ptr<engine::render::GameWindow> open_window(const char* bench, int width, int height,
                                                               const std::string& quality) {
  engine::render::WindowSettings ws;
  ws.width = width;
  ws.height = height;
  ws.vsync = false;
  std::string error;
  auto win = engine::render::GameWindow::open(ws, error);
  if (!win) {
    std::fprintf(stderr, "%s: %s\n", bench, error.c_str());
    return nullptr;
  }
  if (auto q = engine::render::parse_quality(quality)) win->set_quality(*q);
  return win;
}

// The traffic cars of the open world's four districts, and the bench's driver round them.
struct OpenWorldTour {
  std::vector<engine::Ref<engine::Object>> traffic;
  std::unique_ptr<RouteDriver> driver;

  // Call after loading "PCGamePlay" in the open world; false (with `err`) when it is not there.
  bool start(engine::Engine& e, std::string& err) {
    traffic.clear();
    for (int d = 1; d <= 4; ++d) {
      engine::Object* g = e.find("Traffic District " + std::to_string(d) + " Cars");
      if (!g) {
        err = "no traffic group for district " + std::to_string(d);
        return false;
      }
      for (engine::Object* c : g->children())
        if (c->get<engine::RigidBody>()) traffic.emplace_back(*c);
    }
    engine::VehicleController* vc = engine::ActiveVehicle::controller();
    if (!vc) {
      err = "no player car";
      return false;
    }
    // The car stands parked until OK of the start text, left unpressed so that no call comes.
    vc->start_engine();
    driver = std::make_unique<RouteDriver>(traffic);
    return true;
  }

  // The driver's input for the coming frame.
  void drive(engine::Engine& e, int fps) const {
    if (driver) driver->drive(float(e.game_time()), 1.f / float(fps));
  }

  // Shown traffic cars whose middle lies inside the main camera's view, nearer than its far
  // plane: what the frame had to draw of the traffic (walls may still hide some).
  int in_view(const engine::Engine& e) const {
    const engine::Camera* cam = engine::CameraProjection::main_camera(e);
    if (!cam) return 0;
    const glm::vec2 canvas = engine::Screen::canvas_size();
    int n = 0;
    for (const auto& t : traffic) {
      const engine::Object* o = t.get();
      if (!o || !o->active()) continue;
      const auto seen = engine::CameraProjection::see(*cam, o->transform.position(), canvas);
      if (seen.in_front && seen.distance < cam->far_plane && seen.canvas.x >= 0.f && seen.canvas.x <= canvas.x &&
          seen.canvas.y >= 0.f && seen.canvas.y <= canvas.y)
        ++n;
    }
    return n;
  }
};

}  // namespace bench
