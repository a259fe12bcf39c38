// The sound manager: the "Sound" setting guards, the operations that ignore it, and the one
// manager that survives scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/Session.h"
#include "audio/SoundManager.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "scenes/CrossSceneManagers.h"
#include "state/SavedKeys.h"

namespace {

// Leaves out the game's own registration, so the tests decide which scenes exist and what they
// build.
siren::SessionOptions bare() {
  siren::SessionOptions o;
  o.register_game = false;
  return o;
}

class SoundManagerTest : public ::testing::Test {
 protected:
  // The order matters: the backend is in place before any source can play, the scenes are
  // registered before one is loaded, and the frame carries out the load and starts the manager,
  // which is what fills Instance.
  void SetUp() override {
    engine::Audio::set_backend(std::make_unique<engine::NullAudio>());
    auto& e = session.engine();
    e.register_scene("Splash", [](engine::Engine& en) { scenes::build_cross_scene_managers(en); });
    e.register_scene("Later", [](engine::Engine& en) { scenes::build_cross_scene_managers(en); });
    e.load_scene("Splash");
    session.frame();
    ASSERT_TRUE(SoundManager::Instance);
  }

  SoundManager& sm() { return *SoundManager::Instance; }
  // Each source sits on an object named after its field, so the name in the table is enough to
  // find it. The name must exist in the loaded scene.
  engine::AudioSource& src(const char* field) {
    engine::Object* o = session.engine().find(field);
    EXPECT_NE(o, nullptr) << field;
    return *o->get<engine::AudioSource>();
  }
  // The setting reads backwards: 0 means sound is on and 1 means it is off.
  static void set_sound(int v) { engine::prefs().set_int(keys::Sound, v); }

  siren::Session session{bare()};
};

struct GuardCase {
  const char* op;
  const char* field;
  // A guarded operation does nothing while Sound is 1; the others act whatever the setting.
  bool guarded;
  bool stops;  // the operation stops its source instead of starting it
};

// The exceptions are what to watch here: ClickSound and PlayPoliceSirenSound play even with sound
// off, and StopHornSound is the one stop that obeys the setting.
const GuardCase guard_cases[] = {
    {"PlayBGMusic", "mainMenuBgMusic", true, false},
    {"StopBGMusic", "mainMenuBgMusic", false, true},
    {"PlayGamePlayMusic", "gamePlayBgMusic", true, false},
    {"StopGamePlayMusic", "gamePlayBgMusic", false, true},
    {"ClickSound", "clickSound", false, false},
    {"LevelSelectionClick", "levelSelectionclickSound", true, false},
    {"CheckpointSoundPlay", "checkPointSound", true, false},
    {"WinSoundPlay", "winSound", true, false},
    {"LossSoundPlay", "lossSound", true, false},
    {"NextBackPlay", "aud_nextback", true, false},
    {"giftSettingShopPlay", "aud_giftSettingShop", true, false},
    {"PlayHornSound", "aud_horn", true, false},
    {"StopHornSound", "aud_horn", true, true},
    {"PlayDoorOpenSound", "aud_door_open", true, false},
    {"PlayDoorCloseSound", "aud_door_close", true, false},
    {"PlayPoliceSirenSound", "aud_Police_siren", false, false},
    {"StopPoliceSirenSound", "aud_Police_siren", false, true},
};

TEST_F(SoundManagerTest, EachOperationFollowsOrIgnoresTheSoundSetting) {
  for (const GuardCase& c : guard_cases) {
    for (int sound : {0, 1}) {
      SCOPED_TRACE(std::string(c.op) + " with Sound " + std::to_string(sound));
      auto& s = src(c.field);
      // Puts the source in the state opposite to the one the operation leads to, so an operation
      // that does nothing can be told from one that acts.
      if (c.stops) s.play();
      else s.stop();
      set_sound(sound);
      // True says that the name was found, not that anything sounded: a guarded operation with
      // Sound 1 returns it too.
      ASSERT_TRUE(sm().call(c.op));
      // For example StopHornSound with Sound 1 does not act, so the horn started above must still
      // play; with Sound 0 it acts and the horn is silent.
      const bool acts = sound == 0 || !c.guarded;
      // A stop that acts leaves the source silent; a play that acts leaves it playing.
      EXPECT_EQ(s.is_playing(), c.stops ? !acts : acts);
      s.stop();
    }
  }
}

TEST_F(SoundManagerTest, MenuMusicLogsOnlyWhenItPlays) {
  set_sound(1);
  auto mark = engine::Log::mark();
  sm().PlayBGMusic();
  EXPECT_FALSE(engine::Log::contains_since(mark, "vrendel olbrik"));
  EXPECT_FALSE(src("mainMenuBgMusic").is_playing());

  set_sound(0);
  mark = engine::Log::mark();
  sm().PlayBGMusic();
  auto lines = engine::Log::since(mark);
  // Exactly one line since the mark, so the play writes nothing besides this text.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "vrendel olbrik");
  EXPECT_EQ(lines[0].level, engine::LogLevel::info);
  EXPECT_TRUE(src("mainMenuBgMusic").is_playing());
}

TEST_F(SoundManagerTest, ClickWithSoundOffStillClicksAndRestoresTheListener) {
  set_sound(1);
  // The listener starts muted, so the 1 read back below can only come from the click.
  session.engine().set_listener_volume(0.f);
  auto* null = engine::Audio::null_backend();
  ASSERT_NE(null, nullptr);
  // The null backend keeps a record of plays; clearing it leaves only the click's own to be
  // counted.
  null->played.clear();
  sm().ClickSound();
  EXPECT_FLOAT_EQ(session.engine().listener_volume(), 1.f);
  ASSERT_EQ(null->played.size(), 1u);
  EXPECT_EQ(null->played[0].object, "clickSound");
}

TEST_F(SoundManagerTest, HornStopIsGuardedSoAPlayingHornPlaysOnWithSoundOff) {
  set_sound(0);
  sm().PlayHornSound();
  set_sound(1);
  sm().StopHornSound();
  // The horn loops, so it does not run out by itself in these 60 frames, and only a stop could
  // silence it.
  session.frames(60);
  EXPECT_TRUE(src("aud_horn").is_playing());
}

TEST_F(SoundManagerTest, LaterCopyTurnsSoundBackOnThenRemovesItself) {
  SoundManager* first = SoundManager::Instance.get();
  sm().PlayBGMusic();
  // Sound and Volume are given values other than the 0 and 1 the copy writes, so the checks after
  // the load see its writes and not leftovers.
  set_sound(1);
  engine::prefs().set_float(keys::Volume, 0.25f);

  session.engine().load_scene("Later");
  session.frame();  // the load: the copy is built and writes its keys
  // The fallback of -1 is never a value set here, so a missing key fails the check instead of
  // passing for 0.
  EXPECT_EQ(engine::prefs().get_int(keys::Sound, -1), 0);
  EXPECT_FLOAT_EQ(engine::prefs().get_float(keys::Volume, -1.f), 1.f);
  session.frame();  // the copy's start: it removes itself with its sources

  EXPECT_EQ(SoundManager::Instance.get(), first);
  EXPECT_EQ(session.engine().find_all("SoundManager").size(), 1u);
  // The sources are counted as well as the manager, since a copy that left its children behind
  // would leave two objects of each name.
  EXPECT_EQ(session.engine().find_all("mainMenuBgMusic").size(), 1u);
  EXPECT_EQ(session.engine().components<SoundManager>().size(), 1u);
  EXPECT_TRUE(src("mainMenuBgMusic").is_playing());  // the survivor's music went on through the load
}

TEST(SoundManagerHandle, EmptyUntilTheFirstStartAndAfterItsObjectGoes) {
  siren::Session session{bare()};
  auto& e = session.engine();
  // Building the objects does not fill Instance; the manager's start in the next frame does. Code
  // that runs between the two must expect an empty handle.
  scenes::build_cross_scene_managers(e);
  EXPECT_FALSE(SoundManager::Instance);
  session.frame();
  ASSERT_TRUE(SoundManager::Instance);
  e.find("SoundManager")->destroy();
  // The destroyed object goes during the frame, after which the handle tests false rather than
  // pointing at a manager that is gone.
  session.frame();
  EXPECT_FALSE(SoundManager::Instance);
}

TEST_F(SoundManagerTest, EverySourceHasASynthesizedClipAndOnlyTheHeldSoundsLoop) {
  const char* loops[] = {"mainMenuBgMusic", "gamePlayBgMusic", "aud_horn", "aud_Police_siren", "aud_PoliceRadio"};
  std::vector<engine::AudioSource*> all;
  session.engine().find("SoundManager")->get_all_in_children(all);
  // The count takes in sources that no operation in the table above touches, such as
  // aud_PoliceRadio. Adding a source to the manager means raising it.
  ASSERT_EQ(all.size(), 16u);
  for (auto* s : all) {
    SCOPED_TRACE(s->object().name);
    const engine::Clip* clip = engine::ClipLibrary::get(s->clip);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->seconds(), 0.03f);
    // A peak of 1000 out of 32767 is about 3 percent of full scale, enough to tell a real clip
    // from silence.
    EXPECT_TRUE(std::any_of(clip->samples.begin(), clip->samples.end(), [](auto v) { return v > 1000 || v < -1000; }));
    const bool should_loop = std::any_of(std::begin(loops), std::end(loops),
                                         [&](const char* n) { return s->object().name == n; });
    EXPECT_EQ(s->loop, should_loop);
  }
}

}  // namespace
