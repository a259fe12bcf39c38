#pragma once
// The on-foot Reload button: it shows only while the policeman stands by the chosen car lying on
// its side or roof (GameManager::police_car_to_put_back), and puts the car back on its wheels.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class PutBackPrompt : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> button;

  void on_frame() override;
};
