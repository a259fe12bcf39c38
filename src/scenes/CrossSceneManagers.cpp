/*
 * Builds the sound manager and the ad manager that the scenes share. The clips are synthesized
 * first, then each manager is created as an object of its own and its fields are filled, the
 * sounds from child audio sources and the ad settings from the game's configuration. One entry
 * point builds both managers without looking; the other first checks which of them the engine
 * lacks.
 */
#include "scenes/CrossSceneManagers.h"

#include <string>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "platform/audio/audio_source.h"
#include "audio/ClipSynth.h"
#include "platform/core/engine.h"
#include "state/GameSettings.h"

namespace scenes {
namespace {

// The child object takes the name of the manager field it serves. The returned reference lets the
// caller set a bus before storing it.
engine::AudioSource& source(engine::Engine& e, engine::Object& parent, const char* field, const char* clip,
                            bool loop = false, float volume = 1.f) {
  engine::Object& o = e.create(field, &parent);
  return o.add<engine::AudioSource>(clip, loop, volume);
}

void build_sound_manager(engine::Engine& e) {
  namespace c = sounds::clips;
  engine::Object& o = e.create("SoundManager");
  auto& sm = o.add<SoundManager>();
  auto& menu_music = source(e, o, "mainMenuBgMusic", c::menu_music, true, 0.6f);
  auto& play_music = source(e, o, "gamePlayBgMusic", c::gameplay_music, true, 0.5f);
  menu_music.bus = play_music.bus = engine::AudioBus::music;  // ducked under the radio and the siren
  sm.mainMenuBgMusic = menu_music;
  sm.gamePlayBgMusic = play_music;
  sm.clickSound = source(e, o, "clickSound", c::click);
  sm.levelSelectionclickSound = source(e, o, "levelSelectionclickSound", c::level_click);
  sm.checkPointSound = source(e, o, "checkPointSound", c::checkpoint);
  sm.winSound = source(e, o, "winSound", c::win);
  sm.lossSound = source(e, o, "lossSound", c::loss);
  sm.aud_nextback = source(e, o, "aud_nextback", c::next_back);
  sm.aud_giftSettingShop = source(e, o, "aud_giftSettingShop", c::panel_open);
  // The horn loops like the music, the siren and the radio, so it sounds until something stops it;
  // the other effects play through once.
  sm.aud_horn = source(e, o, "aud_horn", c::horn, true);
  sm.aud_door_open = source(e, o, "aud_door_open", c::door_open);
  sm.aud_door_close = source(e, o, "aud_door_close", c::door_close);
  // Siren and radio are held in locals because each needs its own bus, apart from the default one
  // the plain effects keep.
  auto& siren = source(e, o, "aud_Police_siren", c::siren, true, 0.8f);
  auto& radio = source(e, o, "aud_PoliceRadio", c::radio, true, 0.5f);
  siren.bus = engine::AudioBus::alarm;
  radio.bus = engine::AudioBus::voice;
  sm.aud_Police_siren = siren;
  sm.aud_PoliceRadio = radio;
  sm.aud_CarExplosion = source(e, o, "aud_CarExplosion", c::explosion);
  sm.GiftPickSound = source(e, o, "GiftPickSound", c::gift);
}

// The settings are read once, while the manager is being built, and nothing here passes on a later
// change.
void build_ads_manager(engine::Engine& e) {
  engine::Object& o = e.create("AdsManager");
  auto& am = o.add<AdsManager>();
  // A missing file leaves the built-in defaults, which are the test ad units.
  const state::GameSettings& c = state::GameSettings::current();
  am.admobRightBannerId = c.right_banner_id.value;
  am.admobLeftBannerId = c.left_banner_id.value;
  am.admobRectBannerId = c.rect_banner_id.value;
  am.admobInterstitialId = c.interstitial_id.value;
  am.admobOpenAdId = c.app_open_id.value;
  am.admobRewardedAdId = c.rewarded_id.value;
  am.adRequestKeyword = c.request_keyword.value;
  am.applicationId = c.application_id.value;
  am.storePagePrefix = c.store_page_prefix.value;
  am.developerPageUrl = c.developer_page.value;
  am.privacyPolicyUrl = c.privacy_policy.value;
}

}  // namespace

// Clips come before the managers, whose sources refer to them by name. There is no check for
// existing managers here.
void build_cross_scene_managers(engine::Engine& e) {
  sounds::synthesize_clips();
  e.build([&] {
    build_sound_manager(e);
    build_ads_manager(e);
  });
}

void build_missing_cross_scene_managers(engine::Engine& e) {
  sounds::synthesize_clips();
  // Either sign is enough: the shared instance is set, or this engine already holds such a
  // component. Testing both avoids a second copy when just one of them shows it.
  const bool sound = SoundManager::Instance || !e.components<SoundManager>().empty();
  const bool ads = AdsManager::Instance || !e.components<AdsManager>().empty();
  // The managers are judged separately: with sound present and ads missing, only the ad manager is
  // built. With both present no build is started at all.
  if (sound && ads) return;
  e.build([&] {
    if (!sound) build_sound_manager(e);
    if (!ads) build_ads_manager(e);
  });
}

}  // namespace scenes
