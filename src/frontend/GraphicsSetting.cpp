/*
 * Keeps a stored tier, the window's tier and two frame objects in step. set_quality() checks the
 * number, saves it, passes it to the window and moves the frames, while on_start() sets them from
 * shown().
 */
#include "frontend/GraphicsSetting.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/operations.h"
#include "platform/core/picture_quality.h"
#include "platform/prefs/pref_store.h"

using engine::PictureQuality;

void GraphicsSetting::on_start() { show(shown()); }

void GraphicsSetting::publish(engine::Operations& ops) {
  ops.add_int("set_quality", [this](int tier) { set_quality(tier); });
}

int GraphicsSetting::shown() const {
  if (const int drawn = PictureQuality::drawn(); drawn != PictureQuality::none) return drawn;
  const int saved = engine::prefs(engine()).get_int(PictureQuality::saved_key, PictureQuality::none);
  // A stored number that is neither tier is treated as none, so neither frame is lit.
  return saved == PictureQuality::low || saved == PictureQuality::high ? saved : PictureQuality::none;
}

void GraphicsSetting::set_quality(int tier) {
  if (tier != PictureQuality::low && tier != PictureQuality::high) {
    engine::log_error("settings: no quality " + std::to_string(tier) + " (0 low, 1 high): left as it was");
    return;
  }
  engine::prefs(engine()).set_int(PictureQuality::saved_key, tier);
  PictureQuality::want(tier);
  engine::log(std::string("settings: ") + (tier == PictureQuality::high ? "high" : "low") + " quality");
  // The frames follow the tier just asked for, without going back through shown().
  show(tier);
}

void GraphicsSetting::show(int tier) {
  if (engine::Object* o = low_selected.get()) o->set_active(tier == PictureQuality::low);
  if (engine::Object* o = high_selected.get()) o->set_active(tier == PictureQuality::high);
}
