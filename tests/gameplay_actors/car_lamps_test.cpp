// The lamps of a dressed police car: the light bar flashes red and blue in turn while the siren
// sounds on the car being driven, the brake lamps glow with the brakes, and the dressed wheels
// hang where the physics puts them.
#include <string>

#include "actors_fixture.h"
#include "audio/SoundManager.h"
#include "gameplay/PoliceLightBar.h"
#include "platform/audio/audio_source.h"
#include "platform/core/mesh_renderer.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/brake_lights.h"
#include "scenes/VehicleBodies.h"

namespace {

namespace mdl = engine::modeller;

class CarLamps : public actors_test::Actors {
 protected:
  engine::Object& car = make("PCPoliceCar", {0.f, 0.6f, 0.f});
  const scenes::CarLook look = scenes::police_look(0);
  engine::VehicleController& vc = engine::VehicleController::equip(car, 2100.f, look.size);
  scenes::DressedCar dressed;
  PoliceLightBar* bar = nullptr;
  engine::BrakeLights* brakes = nullptr;
  engine::Light* glow = nullptr;

  CarLamps() {
    ground();
    dressed = scenes::dress_car(e, car, "PCPoliceCar", look, scenes::driven_frame(vc));
    for (int k = 0; k < 4; ++k)
      vc.wheel_visuals[std::size_t(k)] = engine::Ref<engine::Object>(*dressed.wheels[std::size_t(k)]);
    bar = &car.add<PoliceLightBar>();
    bar->red = engine::Ref<engine::MeshRenderer>(dressed.bar_red);
    bar->blue = engine::Ref<engine::MeshRenderer>(dressed.bar_blue);
    glow = &make("glow", {0.f, 2.f, 0.f}, &car).add<engine::Light>();
    glow->set_enabled(false);
    bar->glow = engine::Ref<engine::Light>(*glow);
    brakes = &car.add<engine::BrakeLights>();
    brakes->lamps = engine::Ref<engine::MeshRenderer>(dressed.body);
    brakes->slot = mdl::tail_lights;
    steps(50);  // settles on its springs
  }
  glm::vec3 tail() const { return dressed.body->materials[mdl::tail_lights].emission; }
  static bool lit(const engine::MeshRenderer* m) {
    return m->materials.front().emission.x + m->materials.front().emission.z > 1.f;
  }
};

TEST_F(CarLamps, TheBodyHasItsSlotsAndTheLightBarItsTwoLenses) {
  ASSERT_NE(dressed.body, nullptr);
  ASSERT_NE(dressed.body->mesh, nullptr);
  EXPECT_EQ(dressed.body->materials.size(), std::size_t(mdl::body_slots));
  EXPECT_EQ(dressed.body->mesh->part_count(), std::size_t(mdl::body_slots));
  EXPECT_GT(dressed.body->materials[mdl::glass].gloss, 0.5f) << "glass is glossy";
  ASSERT_NE(dressed.bar_red, nullptr);
  ASSERT_NE(dressed.bar_blue, nullptr);
  // Every car of one kind shares one mesh.
  engine::Object& twin = make("twin", {10.f, 0.6f, 0.f});
  const scenes::DressedCar other = scenes::dress_car(e, twin, "twin", look, scenes::driven_frame(vc));
  EXPECT_EQ(other.body->mesh, dressed.body->mesh);
  EXPECT_EQ(other.wheels[0]->get<engine::MeshRenderer>()->mesh, dressed.wheels[0]->get<engine::MeshRenderer>()->mesh);
}

TEST_F(CarLamps, TheDressedWheelsHangWhereThePhysicsPutsThem) {
  // Built where the body's frame expects them; after settling the package has moved them to
  // the suspension's rest, which must be the same place, or the body floats or sinks.
  const scenes::CarFrame f = scenes::driven_frame(vc);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const glm::vec3 at = dressed.wheels[std::size_t(k)]->transform.local_position();
    EXPECT_NEAR(at.y, f.ground + f.wheel_radius, 0.03f);
    EXPECT_NEAR(std::abs(at.x), f.track_half_width, 1e-3f);
  }
}

TEST_F(CarLamps, BrakeLampsGlowWithTheBrakeAndTheHandbrakeOnly) {
  // Under way (the brake pedal of a stopped car reverses it, and reversing is no braking).
  struct Step {
    float throttle, brake;
    bool handbrake, lit;
    int steps;
  } steps_[] = {{1.f, 0.f, false, false, 100},
                {0.f, 1.f, false, true, 5},
                {0.f, 0.f, false, false, 5},
                {0.f, 0.f, true, true, 5},
                {0.3f, 0.f, false, false, 5}};
  for (const Step& s : steps_) {
    SCOPED_TRACE(std::to_string(s.throttle) + " " + std::to_string(s.brake) + (s.handbrake ? " handbrake" : ""));
    for (int i = 0; i < s.steps; ++i) {
      vc.set_input(s.throttle, s.brake, 0.f, s.handbrake);
      steps(1);
    }
    EXPECT_EQ(brakes->lit(), s.lit);
    EXPECT_EQ(tail(), s.lit ? brakes->on : brakes->off);
  }
  // A car that is not driven (frozen) shows no brake light.
  vc.set_input(0.f, 1.f, 0.f);
  steps(1);
  EXPECT_TRUE(brakes->lit());
  car.get<engine::RigidBody>()->set_kinematic(true);
  steps(2);
  EXPECT_FALSE(brakes->lit());
}

TEST_F(CarLamps, ABrakeLampSlotOutsideTheMaterialsIsRefusedOnce) {
  brakes->slot = 40;
  engine::Log::clear_capture();
  steps(3);
  int errors = 0;
  for (const auto& line : engine::Log::captured())
    if (line.text.find("no material slot 40") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(dressed.body->materials.size(), std::size_t(mdl::body_slots));
}

TEST_F(CarLamps, TheLightBarFlashesInTurnOnlyWhileTheSirenSoundsOnTheDrivenCar) {
  engine::Object& so = make("SoundManager");
  auto& sm = so.add<SoundManager>();
  engine::Object& siren = make("aud_Police_siren", {}, &so);
  auto& src = siren.add<engine::AudioSource>("siren", true);
  sm.aud_Police_siren = src;
  steps(1);
  engine::ActiveVehicle::set(car);
  steps(1);
  EXPECT_FALSE(bar->flashing()) << "no siren yet";
  EXPECT_FALSE(lit(dressed.bar_red) || lit(dressed.bar_blue));

  EXPECT_FALSE(glow->enabled());
  src.play();
  int red = 0, blue = 0, both = 0, glow_matches = 0;
  for (int i = 0; i < 60; ++i) {
    steps(1);
    ASSERT_TRUE(bar->flashing());
    ASSERT_TRUE(glow->enabled());
    const bool r = lit(dressed.bar_red), b = lit(dressed.bar_blue);
    red += r;
    blue += b;
    both += r && b;
    // the street is washed in the colour of the lamp that is lit
    glow_matches += (r && glow->color.r > glow->color.b) || (b && glow->color.b > glow->color.r);
  }
  EXPECT_GT(red, 10);
  EXPECT_GT(blue, 10);
  EXPECT_EQ(both, 0) << "in turn, never together";
  EXPECT_EQ(glow_matches, red + blue);

  engine::ActiveVehicle::set(nullptr);
  steps(1);
  EXPECT_FALSE(bar->flashing()) << "a parked car's bar stays dark";
  engine::ActiveVehicle::set(car);
  src.stop();
  steps(1);
  EXPECT_FALSE(bar->flashing());
  EXPECT_FALSE(lit(dressed.bar_red) || lit(dressed.bar_blue));
  EXPECT_FALSE(glow->enabled()) << "no wash of colour without the siren";
}

}  // namespace
