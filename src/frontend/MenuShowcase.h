#pragma once
// The main menu's backdrop car: the police car chosen in the garage, on the showroom's stage,
// while the garage (which stands its own models there) is closed.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class MenuShowcase : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Object>> cars;  // one for each garage vehicle, in its order
  engine::Ref<engine::Object> garage;

  // The car shown now: the saved choice, none while the garage is open.
  int wanted() const;
  void on_frame() override;

 private:
  mutable bool reported_ = false;
};
