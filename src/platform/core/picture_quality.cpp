/*
 * Keeps the drawn and the wanted tier as state of the current engine. Writes create that state on
 * demand and are dropped silently without an engine; reads only look it up and give none when it
 * is absent.
 */
#include "platform/core/picture_quality.h"

#include "platform/core/engine.h"

namespace engine {
namespace {

struct QualityState {
  int drawn = PictureQuality::none;
  int wanted = PictureQuality::none;
};

QualityState* state(bool make) {
  Engine* e = Engine::current_or_null();
  if (!e) return nullptr;
  return make ? &e->services().get<QualityState>() : e->services().find<QualityState>();
}

}  // namespace

int PictureQuality::drawn() {
  const QualityState* s = state(false);
  return s ? s->drawn : none;
}

void PictureQuality::set_drawn(int tier) {
  if (QualityState* s = state(true)) s->drawn = tier;
}

void PictureQuality::want(int tier) {
  // A second wish before the first is taken replaces it.
  if (QualityState* s = state(true)) s->wanted = tier;
}

int PictureQuality::take_wanted() {
  QualityState* s = state(false);
  if (!s) return none;
  const int w = s->wanted;
  s->wanted = none;
  return w;
}

}  // namespace engine
