/*
 * Switches the scene's lighting between the look it was built with and a dusk look. At start the
 * saved mode and level decide whether dusk is applied; otherwise the scene is left untouched. The
 * first switch copies the current values into a snapshot, and each later switch writes either the
 * dusk settings or that snapshot. The saved lists are matched to the scene lists by index, so
 * those lists must keep their order after the first switch.
 */
#include "gameplay/TimeOfDay.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/prefs/pref_store.h"
#include "state/SavedKeys.h"

void TimeOfDay::on_start() {
  auto& prefs = engine::prefs(engine());
  const bool career = mode::playable(prefs.get_int(keys::SelectMode)) == mode::career;
  const int level = prefs.get_int(keys::SelectLevel);
  const bool late = std::find(dusk_levels.begin(), dusk_levels.end(), level) != dusk_levels.end();
  if (career && late) set_dusk(true);
}

void TimeOfDay::set_dusk(bool on) {
  if (on == dusk_) return;
  // Captured once, before the writes below; capturing again during dusk would store dusk values as
  // the day.
  if (!day_) {
    Saved d;
    if (engine::Light* s = sun.get()) {
      d.look.sun_color = s->color;
      d.look.sun_intensity = s->intensity;
      d.sun_turn = s->transform().rotation();
      d.look.sky_fill = s->sky_fill;
      d.look.ground_fill = s->ground_fill;
    }
    for (auto& c : cameras) {
      // A null entry still gets a placeholder, so that index i means the same camera in both
      // lists.
      d.clear.push_back(c ? c->clear_color : glm::vec4(0.f));
      d.skies.push_back(c ? c->sky : std::nullopt);
    }
    for (auto& l : lamps) {
      engine::MeshRenderer* m = l.mesh.get();
      d.lamps.push_back(m && l.slot < m->materials.size() ? m->materials[l.slot].emission : glm::vec3(0.f));
    }
    for (auto& w : dusk_wear) {
      engine::MeshRenderer* m = w.mesh.get();
      d.wear.push_back(m && !m->materials.empty() ? m->materials[0] : engine::Material{});
    }
    for (auto& b : brake_lights) d.brakes.emplace_back(b ? b->off : glm::vec3(0.f), b ? b->on : glm::vec3(0.f));
    day_ = d;
  }
  dusk_ = on;
  const Saved& day = *day_;
  const Look& look = on ? dusk : day.look;
  if (engine::Light* s = sun.get()) {
    s->color = look.sun_color;
    s->intensity = look.sun_intensity;
    // Day uses the saved quaternion because the snapshot's sun_euler is not filled in and still
    // holds its default.
    if (on) s->transform().set_euler_angles(look.sun_euler);
    else s->transform().set_rotation(day.sun_turn);
    s->sky_fill = look.sky_fill;
    s->ground_fill = look.ground_fill;
  } else {
    engine::log_error("time of day: no sun to set");
  }
  // The second bound skips entries added after the snapshot, which have no day value to return to.
  for (std::size_t i = 0; i < cameras.size() && i < day.clear.size(); ++i)
    if (engine::Camera* c = cameras[i].get()) {
      c->clear_color = on ? dusk.clear_color : day.clear[i];
      c->sky = on ? dusk.sky : day.skies[i];
    }
  for (auto& o : lit_at_dusk)
    if (engine::Object* p = o.get()) p->set_active(on);
  for (std::size_t i = 0; i < lamps.size() && i < day.lamps.size(); ++i) {
    engine::MeshRenderer* m = lamps[i].mesh.get();
    if (!m) continue;
    if (lamps[i].slot >= m->materials.size()) {
      engine::log_error("time of day: " + m->object().name + " has no lamp slot " + std::to_string(lamps[i].slot));
      continue;
    }
    m->materials[lamps[i].slot].emission = on ? lamps[i].emission : day.lamps[i];
  }
  for (std::size_t i = 0; i < dusk_wear.size() && i < day.wear.size(); ++i)
    if (engine::MeshRenderer* m = dusk_wear[i].mesh.get(); m && !m->materials.empty())
      m->materials[0] = on ? dusk_wear[i].dusk : day.wear[i];
  for (std::size_t i = 0; i < brake_lights.size() && i < day.brakes.size(); ++i)
    if (engine::BrakeLights* b = brake_lights[i].get()) {
      // Scaled from the snapshot, not the current value, so repeated switches do not compound: 0.5
      // at gain 1.8 gives 0.9, then 0.5 again by day.
      b->off = day.brakes[i].first * (on ? brake_gain : 1.f);
      b->on = day.brakes[i].second * (on ? brake_gain : 1.f);
    }
  engine::log(on ? "time of day: dusk" : "time of day: day");
}
