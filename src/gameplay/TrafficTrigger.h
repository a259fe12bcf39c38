#pragma once
// A traffic district's zone: its cars are shown only while the player is inside.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class TrafficTrigger : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> Traffic;

  void on_start() override;
  void on_trigger_enter(engine::Object& other) override;
  void on_trigger_exit(engine::Object& other) override;

 private:
  void show(bool on);
};
