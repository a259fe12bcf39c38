#pragma once
// Takes the walking policeman's trigger entries: the car's entry trigger hands him the car, and
// an end point reached on foot completes the mission.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

class CPPloliceMan : public engine::Behaviour {
 public:
  bool isEnter = false;  // the car has been entered; later entry triggers are ignored

  void on_start() override;
  void on_trigger_enter(engine::Object& other) override;
};
