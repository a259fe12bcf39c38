// The SDL_mixer backend on SDL's dummy driver: sources get and give back their mixer voice.
#include <gtest/gtest.h>

#ifdef SIREN_HAS_WINDOW
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "audio/ClipSynth.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/mixer_audio.h"

namespace {

TEST(MixerAudio, SourcesTakeAVoiceWhilePlayingAndGiveItBack) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    engine::Engine e;  // the clips and the backend are the engine's
    sounds::synthesize_clips();
    auto backend = engine::render::MixerAudio::open();
    ASSERT_NE(backend, nullptr) << "the dummy driver always opens";
    engine::render::MixerAudio* mixer = backend.get();
    engine::Audio::set_backend(std::move(backend));
    std::vector<std::int16_t> block(2 * 512);
    auto& siren = e.create("aud_Police_siren").add<engine::AudioSource>(sounds::clips::siren, true);
    auto& click = e.create("clickSound").add<engine::AudioSource>(sounds::clips::click);
    siren.play();
    const int ch = siren.backend_channel;
    EXPECT_GE(ch, 0);
    click.play();
    EXPECT_GE(click.backend_channel, 0);
    EXPECT_NE(click.backend_channel, ch);
    click.play_one_shot(sounds::clips::gift);  // overlaps: the source keeps its own voice
    EXPECT_EQ(mixer->voices(), 3u);
    siren.play();  // a second play restarts: the old voice fades out over one block
    EXPECT_GE(siren.backend_channel, 0);
    mixer->render(block.data(), 512);
    EXPECT_EQ(mixer->voices(), 3u);
    siren.stop();
    EXPECT_EQ(siren.backend_channel, -1);
    mixer->render(block.data(), 512);
    EXPECT_EQ(mixer->voices(), 2u);
    e.set_listener_volume(0.f);
    engine::Audio::backend().update();

    const auto mark = engine::Log::mark();
    auto& odd = e.create("odd").add<engine::AudioSource>("no-such-clip");
    odd.play();
    EXPECT_EQ(odd.backend_channel, -1);
    EXPECT_TRUE(engine::Log::contains_since(mark, "audio: no clip \"no-such-clip\""));
    e.find("clickSound")->destroy();
    e.frame_seconds(1.0 / 60);  // the playing source goes; its voices must not outlive it
    engine::Audio::backend().update();
    mixer->render(block.data(), 512);
    EXPECT_EQ(mixer->voices(), 0u);
    engine::Audio::set_backend(nullptr);
  }
}

}  // namespace
#endif
