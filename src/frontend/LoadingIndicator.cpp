/*
 * Turns real time into a triangle wave for the ring's fill.
 */
#include "frontend/LoadingIndicator.h"

#include <cmath>

#include "platform/core/engine.h"

void LoadingIndicator::on_frame() {
  engine::ui::Image* img = ring.get();
  if (!img || seconds_per_turn <= 0.f) return;
  // With 1.2 s per turn, 1.8 s gives t = 1.5 and a fill of 0.5.
  const double t = std::fmod(engine().real_time(), 2.0 * seconds_per_turn) / seconds_per_turn;
  img->fill_amount = float(t <= 1.0 ? t : 2.0 - t);
}
