// A game started straight into a later scene (--scene) sounds as one started at the splash: the
// clips are there and so are the sound and ad managers, with a mixing backend as in the window.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "app/ScenarioRunner.h"
#include "app/Session.h"
#include "audio/SoundManager.h"
#include "platform/audio/mixing_audio.h"
#include "platform/core/log.h"
#include "state/CrossSceneStatics.h"

namespace {

struct Start {
  const char* scene;
  const char* script;  // played from the first frame on
};

const Start starts[] = {
    {"PCMainMenu", "wait 10\nexpect playing mainMenuBgMusic\n"},
    {"PCLevelEnd", "set pref SelectMode 2\nset pref SelectLevel 1\nwait 6\n"},
    // The police car driven by the autopilot: its engine, tyres and road sound, and the city's music.
    {"PCGamePlay", "set pref SelectMode 2\nset pref SelectLevel 1\nset pref SelectIem 0\nwait 4\nautopilot on\n"
                   "wait 12\nexpect playing gamePlayBgMusic\nexpect car-speed-above 10\n"},
};

TEST(StartAnywhere, EveryFirstSceneHasItsSoundsAndManagers) {
  for (const Start& s : starts) {
    SCOPED_TRACE(s.scene);
    state::reset_statics();
    siren::Session session;
    engine::Engine::Scope use(session.engine());
    auto backend = std::make_unique<engine::MixingAudio>();
    engine::MixingAudio* mix = backend.get();
    engine::Audio::set_backend(std::move(backend));
    const std::size_t mark = engine::Log::mark();
    session.engine().load_scene(s.scene);
    siren::ScenarioRunner runner(session, s.scene);
    std::istringstream script(s.script);
    testing::internal::CaptureStdout();
    EXPECT_EQ(runner.run(script), 0);
    testing::internal::GetCapturedStdout();

    EXPECT_TRUE(SoundManager::Instance);
    EXPECT_TRUE(AdsManager::Instance);
    std::vector<std::string> missing;
    for (const auto& l : engine::Log::since(mark))
      if (l.text.rfind("audio: no clip", 0) == 0) missing.push_back(l.text);
    EXPECT_EQ(missing, std::vector<std::string>{});
    if (std::string(s.scene) == "PCGamePlay") { EXPECT_GE(mix->voices(), 4u) << "the music and the car's loops"; }
    engine::Audio::set_backend(nullptr);
    state::reset_statics();
  }
}

}  // namespace
