// What cars leave behind as they drive: particles that are born, age and die; skid marks laid
// while a wheel slides and fading after; a car that smokes and marks the road only when it
// slides, throws sparks on a hard hit, raises dust off the road and darkens and smokes with its
// damage. All of it runs headless; only the window draws it.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mesh_renderer.h"
#include "platform/effects/particle_emitter.h"
#include "platform/effects/particle_looks.h"
#include "platform/effects/skid_marks.h"
#include "platform/effects/vehicle_effects.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle.h"

namespace {

TEST(ParticleEmitter, ParticlesAreBornAtItsRateAgeAndDieAtTheEndOfTheirLife) {
  struct Case {
    float rate, life;
    int seconds_ticks;  // 60ths of a second stepped
    std::size_t alive;  // particles after that
  };
  // Born at the rate; those older than their life are gone again.
  const Case cases[] = {{10.f, 5.f, 60, 10}, {10.f, 5.f, 150, 25}, {30.f, 0.5f, 120, 15}, {0.f, 1.f, 120, 0}};
  for (const Case& c : cases) {
    engine::ParticleEmitter em;
    em.rate = c.rate;
    em.life_min = em.life_max = c.life;
    em.max_particles = 1000;
    for (int i = 0; i < c.seconds_ticks; ++i) em.step(1.f / 60.f, {1.f, 2.f, 3.f});
    EXPECT_NEAR(double(em.particles().size()), double(c.alive), 1.0) << c.rate << " a second for " << c.seconds_ticks;
    for (const engine::Particle& p : em.particles()) {
      EXPECT_LT(p.age, p.life);
      EXPECT_GE(engine::ParticleEmitter::progress(p), 0.f);
      EXPECT_LT(engine::ParticleEmitter::progress(p), 1.f);
    }
  }
}

TEST(ParticleEmitter, ABurstFliesFallsFadesAndIsGone) {
  engine::ParticleEmitter em;
  engine::particle_looks::sparks(em);
  em.emit_at({0.f, 1.f, 0.f}, {5.f, 0.f, 0.f}, 30);
  ASSERT_EQ(em.particles().size(), 30u);
  const glm::vec4 bright = em.color_of(em.particles().front());
  for (int i = 0; i < 12; ++i) em.step(1.f / 60.f, {});
  ASSERT_FALSE(em.particles().empty()) << "sparks live longer than a fifth of a second";
  float mean_x = 0.f;
  for (const engine::Particle& p : em.particles()) {
    mean_x += p.position.x / float(em.particles().size());
    EXPECT_LT(em.color_of(p).a, bright.a) << "an older spark is fainter";
    EXPECT_LT(em.size_of(p), em.size_start * 1.25f) << "sparks shrink";
  }
  EXPECT_GT(mean_x, 0.5f) << "the burst carries the car's own speed";
  for (int i = 0; i < 60; ++i) em.step(1.f / 60.f, {});
  EXPECT_TRUE(em.particles().empty()) << "no spark outlives its longest life";
}

TEST(ParticleEmitter, AFullEmitterDropsItsOldestAndNonsenseTimeDoesNoHarm) {
  engine::ParticleEmitter em;
  em.max_particles = 8;
  em.life_min = em.life_max = 10.f;
  em.emit_at({}, {}, 5);
  em.step(1.f, {});
  em.emit_at({}, {}, 5);
  ASSERT_EQ(em.particles().size(), 8u);
  // The three oldest made room: five young ones stay.
  EXPECT_EQ(std::count_if(em.particles().begin(), em.particles().end(), [](auto& p) { return p.age == 0.f; }), 5);
  em.step(-3.f, {});
  EXPECT_EQ(em.particles().size(), 8u) << "time never runs back";
  engine::ParticleEmitter none;
  none.life_min = none.life_max = 0.f;
  none.emit_at({}, {}, 4);
  EXPECT_TRUE(none.particles().empty()) << "a particle with no life is never born";
}

TEST(SkidMarks, AWheelLaysAStripWhileItSlidesAndItFadesAway) {
  engine::SkidMarks sk;
  sk.fade_after = 2.f;
  sk.fade_time = 1.f;
  for (int i = 0; i <= 10; ++i) sk.track(0, {0.f, 0.f, float(i)}, 0.25f, 1.f);
  ASSERT_EQ(sk.segments().size(), 10u);
  for (std::size_t i = 1; i < sk.segments().size(); ++i)
    EXPECT_EQ(sk.segments()[i].from, sk.segments()[i - 1].to) << "one unbroken strip";
  // Gripping again breaks it: the next slide starts a strip of its own.
  sk.track(0, {0.f, 0.f, 11.f}, 0.25f, 0.f);
  sk.track(0, {0.f, 0.f, 20.f}, 0.25f, 1.f);
  sk.track(0, {0.f, 0.f, 21.f}, 0.25f, 1.f);
  ASSERT_EQ(sk.segments().size(), 11u);
  EXPECT_EQ(sk.segments().back().from, glm::vec3(0.f, 0.f, 20.f));
  // A wheel creeping less than a segment's length adds nothing yet.
  sk.track(0, {0.f, 0.f, 21.1f}, 0.25f, 1.f);
  EXPECT_EQ(sk.segments().size(), 11u);

  EXPECT_FLOAT_EQ(sk.opacity(sk.segments().front()), 1.f);
  sk.age(2.5f);
  EXPECT_NEAR(sk.opacity(sk.segments().front()), 0.5f, 1e-4f);
  sk.age(0.6f);
  EXPECT_TRUE(sk.segments().empty());
}

siren::SessionOptions bare() {
  siren::SessionOptions o;
  o.register_game = false;
  return o;
}

TEST(SkidMarks, AFullStoreDropsItsOldestAndAWheelOutOfRangeIsRefused) {
  siren::Session session(bare());  // its log captures the refusal
  engine::SkidMarks sk;
  sk.max_segments = 4;
  for (int i = 0; i <= 6; ++i) sk.track(1, {float(i), 0.f, 0.f}, 0.25f, 1.f);
  ASSERT_EQ(sk.segments().size(), 4u);
  EXPECT_EQ(sk.segments().front().from, glm::vec3(2.f, 0.f, 0.f));
  engine::Log::clear_capture();
  for (int wheel : {-1, 4}) sk.track(wheel, {}, 0.25f, 1.f);
  EXPECT_EQ(sk.segments().size(), 4u);
  EXPECT_TRUE(engine::Log::contains("SkidMarks: no wheel 4"));
}

class CarEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& e = session.engine();
    e.register_scene("Yard", [this](engine::Engine& en) {
      en.create("Ground").add<engine::PlaneCollider>();
      engine::Object& c = en.create("Car");
      c.transform.set_local_position({0.f, 0.6f, 0.f});
      vc = &engine::VehicleController::equip(c);
      engine::Object& body = en.create("Car Body", &c);
      engine::Material m;
      m.color = {0.8f, 0.8f, 0.9f, 1.f};
      paint = &body.add<engine::MeshRenderer>(engine::Shape::box, m);
      fx = &engine::VehicleEffects::equip(c);
      fx->body.emplace_back(*paint);
      fx->on_road = [this](glm::vec3 p) { return p.x < road_edge; };
      car = &c;
    });
    e.load_scene("Yard");
    session.frames(30);  // settled on its springs
  }
  void drive(int frames, float throttle, float steer) {
    for (int i = 0; i < frames; ++i) {
      vc->set_input(throttle, 0.f, steer);
      session.frame();
    }
  }
  std::size_t count(const engine::Ref<engine::ParticleEmitter>& em) const { return em.get()->particles().size(); }

  siren::Session session{bare()};
  engine::VehicleController* vc = nullptr;
  engine::VehicleEffects* fx = nullptr;
  engine::MeshRenderer* paint = nullptr;
  engine::Object* car = nullptr;
  float road_edge = 1e9f;
};

TEST_F(CarEffects, RollingStraightLeavesNoSmokeAndNoMarks) {
  drive(240, 0.6f, 0.f);
  ASSERT_GT(vc->speed_kmh(), 30.f);
  drive(120, 0.3f, 0.f);
  EXPECT_EQ(count(fx->tyre_smoke), 0u);
  EXPECT_TRUE(fx->skids.get()->segments().empty());
  EXPECT_EQ(count(fx->dust), 0u) << "on the road throughout";
  EXPECT_EQ(count(fx->engine_smoke), 0u) << "as new";
}

TEST_F(CarEffects, ASlideSmokesTheTyresAndMarksTheRoad) {
  drive(180, 0.6f, 0.f);
  // Thrown sideways at speed, as a handbrake turn would.
  auto* rb = car->get<engine::RigidBody>();
  rb->set_velocity(rb->velocity() + car->transform.rotation() * glm::vec3(9.f, 0.f, 0.f));
  for (int i = 0; i < 6; ++i) session.frame();
  EXPECT_GT(fx->wheel_slide(2), 0.f);
  EXPECT_GT(count(fx->tyre_smoke), 0u);
  const std::size_t marks = fx->skids.get()->segments().size();
  EXPECT_GT(marks, 0u);
  // Once it grips again, the smoke clears and no more marks are laid.
  int sliding = 0;
  while (fx->wheel_slide(2) > 0.f && sliding < 600) {
    drive(1, 0.f, 0.f);
    ++sliding;
  }
  ASSERT_LT(sliding, 600) << "the slide never ended";
  const std::size_t laid = fx->skids.get()->segments().size();
  EXPECT_GE(laid, marks);
  drive(300, 0.3f, 0.f);
  EXPECT_EQ(count(fx->tyre_smoke), 0u);
  EXPECT_EQ(fx->skids.get()->segments().size(), laid) << "the marks stay on the road a while, and no new ones";
}

TEST_F(CarEffects, OffTheRoadTheWheelsRaiseDust) {
  road_edge = -1e9f;  // everywhere is grass
  drive(180, 0.6f, 0.f);
  EXPECT_GT(count(fx->dust), 0u);
  EXPECT_EQ(count(fx->tyre_smoke), 0u);
  EXPECT_TRUE(fx->skids.get()->segments().empty()) << "grass takes no tyre marks";
}

TEST_F(CarEffects, DamageDarkensThePaintAndABadlyDamagedEngineSmokes) {
  struct Case {
    float share;       // of the car's worst damage
    float brightness;  // of the paint, as new 1
    bool smokes;
  };
  const glm::vec4 as_new = paint->material().color;
  for (const Case c : {Case{0.f, 1.f, false}, Case{0.3f, 0.85f, false}, Case{0.8f, 0.6f, true}, Case{1.f, 0.5f, true}}) {
    vc->repair();
    vc->add_damage(c.share * vc->max_damage);
    fx->engine_smoke.get()->clear();
    session.frames(30);
    EXPECT_NEAR(paint->material().color.r, as_new.r * c.brightness, 1e-3f) << c.share;
    EXPECT_FLOAT_EQ(paint->material().color.a, as_new.a);
    EXPECT_EQ(count(fx->engine_smoke) > 0, c.smokes) << c.share;
  }
  // Repaired, the paint is as new again.
  vc->repair();
  session.frames(2);
  EXPECT_NEAR(paint->material().color.g, as_new.g, 1e-3f);
}

TEST_F(CarEffects, AHardHitThrowsSparksAndRestingAgainstTheWallDoesNot) {
  auto& e = session.engine();
  engine::Object& wall = e.create("Wall");
  wall.transform.set_local_position({0.f, 1.f, 14.f});
  wall.add<engine::BoxCollider>(glm::vec3(10.f, 2.f, 1.f));
  drive(20, 0.f, 0.f);
  auto* rb = car->get<engine::RigidBody>();
  rb->set_velocity({0.f, 0.f, 14.f});
  bool sparked = false;
  for (int i = 0; i < 90 && !sparked; ++i) {
    vc->set_input(1.f, 0.f, 0.f);
    session.frame();
    sparked = count(fx->sparks) > 0;
  }
  EXPECT_TRUE(sparked);
  for (const engine::Particle& p : fx->sparks.get()->particles()) EXPECT_GT(p.position.z, 8.f) << "at the wall";
  // Resting against it, nothing more flies.
  drive(120, 0.f, 0.f);
  EXPECT_EQ(count(fx->sparks), 0u);
}

}  // namespace
