// A car's sound: the gearbox heard in the engine's revs and load, the impacts by closing speed,
// and the car's sources started only with sound on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "app/Session.h"
#include "audio/CarSound.h"
#include "audio/CarSoundModel.h"
#include "audio/SoundManager.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/prefs/pref_store.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/CrossSceneManagers.h"
#include "state/SavedKeys.h"

namespace {

using sounds::EngineBody;

// A standing car must settle at exactly its idle speed. The factors 1.5 and 1.1 leave room for the
// gearbox: 150 km/h is reached in a higher gear than 50, yet must still turn at least a tenth
// faster. The last check asks for full throttle at the body's top speed, where the revs have the
// least room left.
TEST(CarSoundModel, EachBodyRevsHigherTheFasterItGoesAndStaysUnderItsRedline) {
  struct Case {
    EngineBody body;
    float top_kmh;
  };
  for (Case c : {Case{EngineBody::truck, 160.f}, Case{EngineBody::van, 165.f}, Case{EngineBody::sports, 260.f}}) {
    const auto v = CarSoundModel::voice(c.body);
    EXPECT_FLOAT_EQ(CarSoundModel::settled_rpm(v, 0.f, 0.3f), v.idle_rpm);
    const float at50 = CarSoundModel::settled_rpm(v, 50.f, 0.3f), at150 = CarSoundModel::settled_rpm(v, 150.f, 0.5f);
    EXPECT_GT(at50, v.idle_rpm * 1.5f) << int(c.body);
    EXPECT_GT(at150, at50 * 1.1f) << int(c.body);
    EXPECT_LE(CarSoundModel::settled_rpm(v, c.top_kmh, 1.f), v.redline_rpm) << int(c.body);
  }
  // Three voices, three characters: the truck turns slowest, the sports car fires fastest.
  CarSoundModel truck(CarSoundModel::voice(EngineBody::truck)), sports(CarSoundModel::voice(EngineBody::sports));
  // Two seconds of idling in 60 Hz steps, so that the comparison reads revs the models have
  // reached by stepping, not their starting state.
  for (int i = 0; i < 120; ++i) {
    truck.step(0.f, 0.f, true, 1.f / 60);
    sports.step(0.f, 0.f, true, 1.f / 60);
  }
  EXPECT_LT(truck.rpm(), sports.rpm());
  EXPECT_LT(truck.firing_hz(), sports.firing_hz());
}

// One model is stepped through the whole test, so each part starts from the state the last one
// left: idle, pull, lift off, engine off, bad input.
TEST(CarSoundModel, UpshiftsDropTheRevsAndCutTheLoadForAMoment) {
  CarSoundModel m(CarSoundModel::voice(EngineBody::van));
  const float dt = 1.f / 60;
  for (int i = 0; i < 60; ++i) m.step(0.f, 0.f, true, dt);
  int gear = m.gear(), upshifts = 0;
  float before = m.rpm();
  // The speed climbs evenly by 10 km/h each second over 900 steps: step 450 is at 75 km/h.
  for (int i = 0; i < 15 * 60; ++i) {
    const float kmh = 150.f * float(i) / (15.f * 60.f);
    m.step(kmh, 1.f, true, dt);
    ASSERT_GE(m.gear(), gear) << "full throttle never changes down";
    // Both gear and before still hold the values from the end of the previous pass, so before is
    // the revs just ahead of the change.
    if (m.gear() > gear) {
      ++upshifts;
      // A tenth of a second into the change: the revs are down and the load is off.
      for (int k = 0; k < 6; ++k) m.step(kmh, 1.f, true, dt);
      EXPECT_LT(m.rpm(), before * 0.9f) << "gear " << m.gear();
      EXPECT_LT(m.load(), 0.5f) << "gear " << m.gear();
      // The six extra steps take their time out of the ramp, which keeps the run at 15 seconds. A
      // change at step 300 holds 50 km/h through step 306, and the ramp goes on at 307 with about
      // 51.2 km/h.
      i += 6;
    }
    gear = m.gear();
    before = m.rpm();
  }
  EXPECT_GE(upshifts, 3);
  EXPECT_GT(m.load(), 0.9f) << "pulling in a gear is full load";
  // Off the throttle the load goes; switched off the engine winds down to silence.
  for (int i = 0; i < 60; ++i) m.step(150.f, 0.f, true, dt);
  EXPECT_LT(m.load(), 0.05f);
  // The speed stays at 150 km/h, so the wheels must not keep a stopped engine turning. The check
  // after these four seconds is for exactly zero: revs that only decay towards it would fail.
  for (int i = 0; i < 240; ++i) m.step(150.f, 0.f, false, dt);
  EXPECT_EQ(m.rpm(), 0.f);
  // Nonsense in, sense out.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The engine is switched on again with both inputs NaN. The model carries its state from step to
  // step, so a NaN let in here could spoil every later step as well.
  m.step(nan, nan, true, dt);
  EXPECT_TRUE(std::isfinite(m.rpm()));
  EXPECT_TRUE(std::isfinite(m.pitch()));
}

TEST(CarSound, HitsSoundByTheirClosingSpeed) {
  struct Case {
    float speed;
    bool heard, crash;
  };
  // The pairs around each change of answer bracket the thresholds without fixing them: a hit
  // becomes audible somewhere between 1.9 and 3 m/s, and a crash between 6 and 8. Keep the rows in
  // rising speed, because each level is compared with the one before.
  const Case cases[] = {{0.5f, false, false}, {1.9f, false, false}, {3.f, true, false}, {6.f, true, false},
                        {8.f, true, true},    {15.f, true, true},   {40.f, true, true}};
  float last = 0.f;
  for (const Case& c : cases) {
    const float level = CarSound::impact_level(c.speed);
    EXPECT_EQ(level > 0.f, c.heard) << c.speed;
    EXPECT_EQ(CarSound::is_crash(c.speed), c.crash) << c.speed;
    EXPECT_GE(level, last) << c.speed << " m/s sounds softer than a slower hit";
    EXPECT_LE(level, 1.f);
    last = level;
  }
  // NaN fails every ordered comparison, so a plain range check can let it through; the level must
  // come out as silence.
  EXPECT_EQ(CarSound::impact_level(std::numeric_limits<float>::quiet_NaN()), 0.f);
}

class CarSoundScene : public ::testing::Test {
 protected:
  // A setting of 0 means sound on and 1 means off. The backend goes in before the scene loads, so
  // that it records the very first sounds, and the ten frames give the car time to start its
  // sources. Until this has run, sound and car are null.
  void start(int setting) {
    engine::Audio::set_backend(std::make_unique<engine::NullAudio>());
    auto& e = session.engine();
    e.register_scene("Road", [this, setting](engine::Engine& en) {
      // The sound manager turns sound on when it is made: without it the setting holds.
      if (setting == 0) scenes::build_cross_scene_managers(en);
      en.create("Ground").add<engine::PlaneCollider>();
      engine::Object& c = en.create("Car");
      c.transform.set_local_position({0.f, 0.6f, 0.f});
      engine::VehicleController::equip(c);
      sound = &CarSound::equip(en, c, EngineBody::truck, true);
      car = &c;
      engine::prefs().set_int(keys::Sound, setting);
    });
    e.load_scene("Road");
    session.frames(10);
  }
  void TearDown() override { engine::Audio::set_backend(nullptr); }
  // Searches everything the backend has recorded, by object name: a match says the source was
  // started at some time, not that it is still playing.
  bool played(const std::string& object) const {
    const auto& p = engine::Audio::null_backend()->played;
    return std::any_of(p.begin(), p.end(), [&](const engine::PlayedSound& s) { return s.object == object; });
  }

  siren::Session session{[] {
    siren::SessionOptions o;
    o.register_game = false;
    return o;
  }()};
  CarSound* sound = nullptr;
  engine::Object* car = nullptr;
};

TEST_F(CarSoundScene, WithSoundOnTheCarSoundsAndCarriesTheSirenAndHorn) {
  start(0);
  EXPECT_TRUE(sound->sounding());
  for (const char* s : {"Car Engine Load", "Car Engine Coast", "Car Tyre Squeal", "Car Tyre Skid", "Car Road Roll"})
    EXPECT_TRUE(played(s)) << s;
  ASSERT_TRUE(SoundManager::Instance);
  // This pointer is read again after the car is destroyed, so the siren's source must not belong
  // to the car; only its emitter does.
  engine::AudioSource* siren = SoundManager::Instance->aud_Police_siren.get();
  ASSERT_NE(siren, nullptr);
  EXPECT_TRUE(siren->spatial);
  EXPECT_EQ(siren->emitter.get(), car);
  EXPECT_EQ(siren->bus, engine::AudioBus::alarm);
  EXPECT_EQ(SoundManager::Instance->gamePlayBgMusic->bus, engine::AudioBus::music);
  EXPECT_EQ(SoundManager::Instance->aud_PoliceRadio->bus, engine::AudioBus::voice);
  // Gone with its car, the siren sounds from nowhere in particular again.
  car->destroy();
  session.frames(2);
  EXPECT_FALSE(siren->spatial);
  EXPECT_EQ(siren->emitter.get(), nullptr);
}

TEST_F(CarSoundScene, TheRollingNoiseFollowsTheSpeedAndTheSurface) {
  start(0);
  auto* vc = car->get<engine::VehicleController>();
  bool road = true;
  // The callback reads the local flag by reference, so flipping it changes the surface under the
  // car without moving it.
  sound->on_road = [&](glm::vec3) { return road; };
  EXPECT_FLOAT_EQ(sound->road_roll->volume, 0.f) << "standing still, nothing rolls";
  for (int i = 0; i < 180; ++i) {
    vc->set_input(1.f, 0.f, 0.f);
    session.frame();
  }
  // Asserted, because the volumes compared below say nothing about the surface if the car has
  // hardly moved.
  ASSERT_GT(vc->speed_kmh(), 30.f);
  const float on_asphalt = sound->road_roll->volume;
  EXPECT_GT(on_asphalt, 0.1f);
  EXPECT_LT(sound->offroad_roll->volume, 0.01f);
  road = false;
  // A second run of 60 frames lets the sound pass from one surface to the other; the limits near 0
  // and 1 leave room for the tail of that change. The throttle stays open, so the speed has its
  // part in the louder noise too.
  for (int i = 0; i < 60; ++i) {
    vc->set_input(1.f, 0.f, 0.f);
    session.frame();
  }
  EXPECT_GT(sound->off_road(), 0.95f);
  EXPECT_GT(sound->offroad_roll->volume, on_asphalt);
  EXPECT_LT(sound->road_roll->volume, 0.05f);
  EXPECT_GT(sound->model().gear(), 1) << "the gearbox changed up on the way";
}

TEST_F(CarSoundScene, WithSoundOffTheCarStartsNothing) {
  // The car is equipped just as in the other tests, so the silence comes from the setting and not
  // from a missing component.
  start(1);
  EXPECT_FALSE(sound->sounding());
  EXPECT_FALSE(played("Car Engine Load"));
  EXPECT_FALSE(played("Car Road Roll"));
}

}  // namespace
