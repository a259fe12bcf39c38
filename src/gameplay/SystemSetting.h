#pragma once
// The driving panel: ABS, TCS and ESP switches for the player's active vehicle, repair, horn.
// A switch keeps its own state and flips it on every press; it never reads the car back.
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/per_engine_ref.h"
#include "platform/core/ref.h"

class SystemSetting : public engine::Behaviour {
  static inline engine::PerEngineRef<SystemSetting> instance_;

 public:
  static inline const engine::PerEngineRef<SystemSetting>& Instance = instance_;

  engine::Ref<engine::Object> abs_off, abs_on;
  engine::Ref<engine::Object> tcs_off, tcs_on;
  engine::Ref<engine::Object> esp_off, esp_on;

 private:
  std::int32_t abs_counnter = 0;  // 0 assist on, 1 assist off
  std::int32_t tcs_counnter = 0;
  std::int32_t esp_counnter = 0;

 public:
  void on_start() override;
  void publish(engine::Operations& ops) override;

  void SetABS();
  void SetTCS();
  void SetESP();
  void RepairCar();
  void playBusHorn();
  void stopBusHorn();

  std::int32_t abs_state() const { return abs_counnter; }
  std::int32_t tcs_state() const { return tcs_counnter; }
  std::int32_t esp_state() const { return esp_counnter; }
};
