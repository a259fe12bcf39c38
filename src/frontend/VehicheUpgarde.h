#pragma once
// The truck upgrade beside the garage: vehicles 0 and 1 are trucks whose load capacity grows by
// 500 for a coin price, up to their maximum. Its panel shows for the two trucks only.
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/per_engine_ref.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class VehicheUpgarde : public engine::Behaviour {
 public:
  // The upgrade screen of the loaded menu scene; set at creation.
  static inline engine::PerEngineRef<VehicheUpgarde> Instance;

  static constexpr float UpgradeStep = 500.f;

  float truck1_capacity = 0.f;
  float truck1_currentcapacity = 0.f;
  float truck2_capacity = 0.f;
  float truck2_currentcapacity = 0.f;
  engine::Ref<engine::ui::Image> imageFill;
  engine::Ref<engine::ui::Text> t_capacity;
  engine::Ref<engine::ui::Text> total_cash;
  engine::Ref<engine::ui::Button> upgradeButton;
  std::int32_t uogeadePrice = 0;
  engine::Ref<engine::Object> panel;            // shown while a truck is shown
  engine::Ref<engine::Object> not_enough_cash;  // the garage's pop-up, for an upgrade not affordable

  void on_create() override;
  void on_enable() override;
  void on_start() override;
  void publish(engine::Operations& ops) override;

  void showCapacity();
  void upgradeTruck();

 private:
  void show_balance(std::int32_t balance);
};
