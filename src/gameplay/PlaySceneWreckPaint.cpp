/*
 * Each time the object is enabled, runs the named operation on the target, logging failure.
 */
#include "gameplay/PlaySceneWreckPaint.h"

#include "platform/core/log.h"
#include "platform/core/object.h"

void PlaySceneWreckPaint::on_enable() {
  engine::Behaviour* t = target.get();
  if (!t || !t->call(operation))
    engine::log_error("PlaySceneWreckPaint: no " + operation + " to run on " + object().name);
}
