// The city's traffic: four districts, each a group of civilian cars on two loops (one each way
// round) that shows only while the player is inside the district's zone, and a few pedestrians
// walking the pavements. Traffic cars are kinematic: nothing pushes them, and they wait behind
// what stands in their lane (TrafficYield) until a hard hit wrecks one (TrafficCrash); far
// from any other car or walker their bodies rest.
#include <algorithm>
#include <string>

#include "audio/CarSound.h"
#include "gameplay/NMpathFollower.h"
#include "gameplay/TrafficCrash.h"
#include "gameplay/TrafficTrigger.h"
#include "gameplay/TrafficYield.h"
#include "gameplay/pathFollower.h"
#include "platform/core/blob_shadow.h"
#include "platform/core/engine.h"
#include "platform/nav/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PersonFigures.h"
#include "scenes/PlayScene.h"

namespace scenes::play {
namespace {

using engine::Object;
using engine::Shape;
namespace c = scenes::city;

const glm::vec4 civilian_colours[] = {
    {0.75f, 0.15f, 0.12f, 1}, {0.15f, 0.35f, 0.70f, 1}, {0.92f, 0.92f, 0.90f, 1}, {0.20f, 0.20f, 0.22f, 1},
    {0.85f, 0.70f, 0.15f, 1}, {0.25f, 0.55f, 0.30f, 1}, {0.55f, 0.55f, 0.58f, 1}, {0.60f, 0.35f, 0.20f, 1},
};

// Length of a closed loop, and the point and next index at a distance along it.
float loop_length(const std::vector<glm::vec3>& pts) {
  float len = 0.f;
  for (std::size_t k = 0; k < pts.size(); ++k) len += glm::length(pts[(k + 1) % pts.size()] - pts[k]);
  return len;
}
glm::vec3 along(const std::vector<glm::vec3>& pts, float d, int& next) {
  for (std::size_t k = 0; k < pts.size(); ++k) {
    const glm::vec3 a = pts[k], b = pts[(k + 1) % pts.size()];
    const float seg = glm::length(b - a);
    if (d <= seg) {
      next = int((k + 1) % pts.size());
      return a + (b - a) * (seg > 0.f ? d / seg : 0.f);
    }
    d -= seg;
  }
  next = 0;
  return pts.front();
}

int scale_of_traffic = 1;

}  // namespace

void set_traffic_scale(int scale) { scale_of_traffic = std::max(1, scale); }
int traffic_scale() { return scale_of_traffic; }

void build_traffic(Build& b, Object& traffic) {
  engine::Engine& e = b.e;
  int car_no = 0;
  const auto& districts = c::districts();
  for (std::size_t d = 0; d < districts.size(); ++d) {
    const c::District& dist = districts[d];
    const std::string dn = "Traffic District " + std::to_string(d + 1);
    Object& group = e.create(dn + " Cars", &traffic);
    Object& zone = e.create(dn + " Zone", &traffic);
    zone.transform.set_local_position(dist.centre);
    auto& box = zone.add<engine::BoxCollider>(dist.size);
    box.is_trigger = true;
    zone.add<TrafficTrigger>().Traffic = engine::Ref<Object>(group);

    for (std::size_t l = 0; l < dist.loops.size(); ++l) {
      const c::TrafficLoop& loop = dist.loops[l];
      const std::string ln = dn + " Loop " + std::to_string(l + 1);
      Object& route = e.create(ln, &group);
      std::vector<engine::Ref<Object>> path;
      for (std::size_t k = 0; k < loop.points.size(); ++k) {
        Object& p = e.create(ln + " Point " + std::to_string(k), &route);
        p.transform.set_local_position(loop.points[k] + glm::vec3(0.f, 0.05f, 0.f));
        path.emplace_back(p);
      }
      const float len = loop_length(loop.points);
      const int cars = loop.cars * scale_of_traffic;
      std::vector<TrafficYield*> on_loop;
      for (int k = 0; k < cars; ++k) {
        const std::string name = "Traffic Car " + std::to_string(++car_no);
        int next = 0;
        const glm::vec3 at = along(loop.points, len * float(k) / float(cars) + 20.f, next);
        Object& car = e.create(name, &group);
        place(car, at + glm::vec3(0.f, 0.05f, 0.f), c::heading(at, loop.points[std::size_t(next)]));
        auto& rb = car.add<engine::RigidBody>(1300.f);
        rb.set_kinematic(true);
        // The zones wait for the player and the checkpoints for the police car: nothing waits
        // for traffic, and a district's cars all inside its zone were the dearest pairs it had.
        rb.seen_by_triggers = false;
        // Far from every car and walker its body rests, while the car itself drives on as
        // ever: nothing could meet it there, the casts made near them (the camera's, the
        // autopilot's look ahead at top speed, 80 m) reach less far, and it catches up first.
        rb.wake_distance = 150.f;
        // Down to the road: a wreck rests on it rather than sinking to its sills.
        car.add<engine::BoxCollider>(glm::vec3(1.9f, 1.75f, 4.5f), glm::vec3(0.f, 0.875f, 0.f));
        const CarLook look = traffic_look(car_no);
        car_body(e, car, name, look, parked_frame(look.size));
        car.add<engine::BlobShadow>().size = {look.size.x + 0.5f, look.size.z + 0.8f};
        // Heard only near the listener: passing traffic, with its doppler.
        CarSound::equip(e, car, car_no % 3 == 0 ? sounds::EngineBody::truck : sounds::EngineBody::van, false);
        auto& f = car.add<pathFollower>();
        f.path = path;
        f.speed = loop.speed;
        f.reachDistance = 1.f;
        f.currentPoint = next;
        car.add<TrafficCrash>();
        on_loop.push_back(&car.add<TrafficYield>());
      }
      // Each car is placed a little further round the loop than the one before: that one is
      // the car it follows.
      if (on_loop.size() > 1)
        for (std::size_t k = 0; k < on_loop.size(); ++k)
          on_loop[k]->leader = engine::Ref<Object>(on_loop[(k + 1) % on_loop.size()]->object());
    }
  }

  // Pedestrians walking round their blocks on the pavement.
  const auto walks = c::pedestrian_walks();
  for (std::size_t p = 0; p < walks.size(); ++p) {
    const std::string name = "Pedestrian " + std::to_string(p + 1);
    Object& route = e.create(name + " Walk", &traffic);
    std::vector<engine::Ref<Object>> path;
    for (std::size_t k = 0; k < walks[p].size(); ++k) {
      Object& pt = e.create(name + " Walk " + std::to_string(k), &route);
      pt.transform.set_local_position(walks[p][k] + glm::vec3(0.f, 0.12f, 0.f));
      path.emplace_back(pt);
    }
    Object& man = e.create(name, &traffic);
    place(man, walks[p][0] + glm::vec3(0.f, 0.12f, 0.f), c::heading(walks[p][0], walks[p][1]));
    auto& agent = man.add<engine::NavAgent>();
    agent.speed = 1.3f + 0.1f * float(p);
    man.add<engine::Animator>().set_bool("Walking", true);
    auto& f = man.add<NMpathFollower>();
    f.path = path;
    f.reachDistance = 1.f;
    // Each in clothes of their own: a shirt, trousers or jeans, skin and hair from short lists.
    static const glm::vec4 trousers[] = {{0.20f, 0.22f, 0.32f, 1.f},
                                         {0.16f, 0.24f, 0.42f, 1.f},
                                         {0.30f, 0.27f, 0.22f, 1.f},
                                         {0.12f, 0.12f, 0.13f, 1.f}};
    static const glm::vec4 skins[] = {{0.90f, 0.74f, 0.62f, 1.f},
                                      {0.76f, 0.56f, 0.42f, 1.f},
                                      {0.52f, 0.36f, 0.25f, 1.f},
                                      {0.95f, 0.80f, 0.70f, 1.f}};
    static const glm::vec4 hairs[] = {{0.14f, 0.10f, 0.07f, 1.f},
                                      {0.05f, 0.05f, 0.05f, 1.f},
                                      {0.55f, 0.40f, 0.22f, 1.f},
                                      {0.62f, 0.60f, 0.58f, 1.f}};
    FigureLook look;
    look.clothes = civilian_colours[(p * 3) % 8];
    look.trousers = trousers[p % 4];
    look.skin = skins[(p * 5 + 1) % 4];
    look.hair = hairs[(p * 7 + 2) % 4];
    person_figure(e, man, name, look);
  }
}

}  // namespace scenes::play
