#pragma once
// The game's music and sound effects, one cross-scene manager. Callers test Instance first;
// several of them also play or stop the sources below directly, which ignores "Sound".
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/per_engine_ref.h"
#include "platform/core/ref.h"

class SoundManager : public engine::Behaviour {
 public:
  // The surviving manager; empty until the first copy starts, and again once it is destroyed.
  static inline engine::PerEngineRef<SoundManager> Instance;

  engine::Ref<engine::AudioSource> mainMenuBgMusic;
  engine::Ref<engine::AudioSource> gamePlayBgMusic;
  engine::Ref<engine::AudioSource> clickSound;
  engine::Ref<engine::AudioSource> levelSelectionclickSound;
  engine::Ref<engine::AudioSource> checkPointSound;
  engine::Ref<engine::AudioSource> winSound;
  engine::Ref<engine::AudioSource> lossSound;
  engine::Ref<engine::AudioSource> aud_nextback;
  engine::Ref<engine::AudioSource> aud_giftSettingShop;
  engine::Ref<engine::AudioSource> aud_horn;
  engine::Ref<engine::AudioSource> aud_door_open;
  engine::Ref<engine::AudioSource> aud_door_close;
  engine::Ref<engine::AudioSource> aud_Police_siren;
  engine::Ref<engine::AudioSource> aud_PoliceRadio;
  engine::Ref<engine::AudioSource> aud_CarExplosion;
  engine::Ref<engine::AudioSource> GiftPickSound;

  void on_create() override;
  void on_start() override;
  void publish(engine::Operations& ops) override;

  // Guarded ones act only while the saved "Sound" is 0.
  void PlayBGMusic();           // guarded; logs "vrendel olbrik" first
  void StopBGMusic();           // not guarded
  void PlayGamePlayMusic();     // guarded
  void StopGamePlayMusic();     // not guarded
  void ClickSound();            // not guarded; sets the listener volume to 1 first
  void LevelSelectionClick();   // guarded
  void CheckpointSoundPlay();   // guarded
  void WinSoundPlay();          // guarded
  void LossSoundPlay();         // guarded
  void NextBackPlay();          // guarded
  void giftSettingShopPlay();   // guarded
  void PlayHornSound();         // guarded
  void StopHornSound();         // guarded too: with sound off a playing horn keeps playing
  void PlayDoorOpenSound();     // guarded
  void PlayDoorCloseSound();    // guarded
  void PlayPoliceSirenSound();  // not guarded
  void StopPoliceSirenSound();  // not guarded

 private:
  static bool sound_on();
};

// The surviving manager, or null: what callers test before they play anything.
inline SoundManager* sound() { return SoundManager::Instance.get(); }
