#include "gameplay/TrafficTrigger.h"

#include "platform/core/log.h"

void TrafficTrigger::on_start() { show(false); }

// Tracks no count of who is inside: the first "Player" to leave hides the district.
void TrafficTrigger::on_trigger_enter(engine::Object& other) {
  if (other.tag == "Player") show(true);
}

void TrafficTrigger::on_trigger_exit(engine::Object& other) {
  if (other.tag == "Player") show(false);
}

void TrafficTrigger::show(bool on) {
  if (engine::Object* t = Traffic.get()) {
    t->set_active(on);
    return;
  }
  engine::log_error("TrafficTrigger on " + object().name + ": no Traffic group");
}
