/*
 * Starts and stops the game's music and effect sources on behalf of one manager that is kept
 * across scene loads. Calls arrive directly or through the names registered in publish, and each
 * method hands one source field to the play or stop helper, which copes with an empty field. Many
 * methods first read the saved sound flag, and they read it anew on each call, so a changed
 * setting affects the next request and does not by itself silence a source already playing.
 */
#include "audio/SoundManager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/prefs/pref_store.h"
#include "state/SavedKeys.h"

namespace {

using Source = engine::Ref<engine::AudioSource>;

// A source left empty is a fault of the scene data: say which, and go on silently.
engine::AudioSource* source(const Source& s, const char* field) {
  engine::AudioSource* a = s.get();
  if (!a) engine::log_error(std::string("SoundManager: no audio source in ") + field);
  return a;
}

// The field name serves only the error message; a missing source makes the call a logged no-op.
void play(const Source& s, const char* field) {
  if (auto* a = source(s, field)) a->play();
}

void stop(const Source& s, const char* field) {
  if (auto* a = source(s, field)) a->stop();
}

}  // namespace

// The stored flag is inverted: 0 means on, and any other value, such as 1, makes the guarded
// methods return without touching their source.
bool SoundManager::sound_on() { return engine::prefs().get_int(keys::Sound) == 0; }

void SoundManager::on_create() {
  // Every copy turns sound back on, even one that is about to remove itself.
  engine::prefs(engine()).set_int(keys::Sound, 0);
  // The saved volume is overwritten as well, so a level stored earlier does not outlast the
  // creation of a new copy.
  engine::prefs(engine()).set_float(keys::Volume, 1.0f);
}

// The first copy to start claims Instance and survives loads; a later copy finds it taken and
// destroys its own object, leaving the first one's sources in use.
void SoundManager::on_start() {
  if (!Instance) {
    Instance = this;
    object().keep_across_loads();
  } else {
    object().destroy();
  }
}

// Each operation captures this, so it may be called only while this manager is alive.
void SoundManager::publish(engine::Operations& ops) {
  ops.add("PlayBGMusic", [this] { PlayBGMusic(); });
  ops.add("StopBGMusic", [this] { StopBGMusic(); });
  ops.add("PlayGamePlayMusic", [this] { PlayGamePlayMusic(); });
  ops.add("StopGamePlayMusic", [this] { StopGamePlayMusic(); });
  ops.add("ClickSound", [this] { ClickSound(); });
  ops.add("LevelSelectionClick", [this] { LevelSelectionClick(); });
  ops.add("CheckpointSoundPlay", [this] { CheckpointSoundPlay(); });
  ops.add("WinSoundPlay", [this] { WinSoundPlay(); });
  ops.add("LossSoundPlay", [this] { LossSoundPlay(); });
  ops.add("NextBackPlay", [this] { NextBackPlay(); });
  ops.add("giftSettingShopPlay", [this] { giftSettingShopPlay(); });
  ops.add("PlayHornSound", [this] { PlayHornSound(); });
  ops.add("StopHornSound", [this] { StopHornSound(); });
  ops.add("PlayDoorOpenSound", [this] { PlayDoorOpenSound(); });
  ops.add("PlayDoorCloseSound", [this] { PlayDoorCloseSound(); });
  ops.add("PlayPoliceSirenSound", [this] { PlayPoliceSirenSound(); });
  ops.add("StopPoliceSirenSound", [this] { StopPoliceSirenSound(); });
}

void SoundManager::PlayBGMusic() {
  if (!sound_on()) return;
  engine::log("vrendel olbrik");
  play(mainMenuBgMusic, "mainMenuBgMusic");
}

// Stopping skips the flag, so music begun while it was 0 can still be stopped after it becomes 1.
void SoundManager::StopBGMusic() { stop(mainMenuBgMusic, "mainMenuBgMusic"); }

void SoundManager::PlayGamePlayMusic() {
  if (sound_on()) play(gamePlayBgMusic, "gamePlayBgMusic");
}

void SoundManager::StopGamePlayMusic() { stop(gamePlayBgMusic, "gamePlayBgMusic"); }

void SoundManager::ClickSound() {
  // The one effect that ignores "Sound": after sound was switched off, a click makes every
  // source that still plays audible again.
  engine().set_listener_volume(1.f);
  // Played after the volume is raised, so the click itself is heard too.
  play(clickSound, "clickSound");
}

void SoundManager::LevelSelectionClick() {
  if (sound_on()) play(levelSelectionclickSound, "levelSelectionclickSound");
}

void SoundManager::CheckpointSoundPlay() {
  if (sound_on()) play(checkPointSound, "checkPointSound");
}

void SoundManager::WinSoundPlay() {
  if (sound_on()) play(winSound, "winSound");
}

void SoundManager::LossSoundPlay() {
  if (sound_on()) play(lossSound, "lossSound");
}

void SoundManager::NextBackPlay() {
  if (sound_on()) play(aud_nextback, "aud_nextback");
}

void SoundManager::giftSettingShopPlay() {
  if (sound_on()) play(aud_giftSettingShop, "aud_giftSettingShop");
}

void SoundManager::PlayHornSound() {
  if (sound_on()) play(aud_horn, "aud_horn");
}

void SoundManager::StopHornSound() {
  if (sound_on()) stop(aud_horn, "aud_horn");
}

void SoundManager::PlayDoorOpenSound() {
  if (sound_on()) play(aud_door_open, "aud_door_open");
}

void SoundManager::PlayDoorCloseSound() {
  if (sound_on()) play(aud_door_close, "aud_door_close");
}

void SoundManager::PlayPoliceSirenSound() { play(aud_Police_siren, "aud_Police_siren"); }

void SoundManager::StopPoliceSirenSound() { stop(aud_Police_siren, "aud_Police_siren"); }
