#pragma once
// A component with a lifecycle: the game's logic lives in behaviours.
//
// on_create      once, the first time its object is active after it was built
// on_enable      each time it becomes active and enabled; on_disable the reverse
// on_start       once, before its first frame
// on_frame, on_physics_step, on_late_frame, contacts and triggers: see Engine::frame
// on_destroy     when its object is destroyed (only if it was created)
//
// A stage hook left as the empty default takes itself out of that stage the first time it
// runs, so the frame loop only visits behaviours that do work there. An override therefore
// never calls the base Behaviour::on_physics_step/on_frame/on_late_frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/operations.h"
#include "platform/core/sequence.h"

namespace engine {

class Object;

class Behaviour : public Component {
 public:
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_start() {}
  virtual void on_frame();
  virtual void on_physics_step();
  virtual void on_late_frame();
  virtual void on_trigger_enter(Object& other) {}
  virtual void on_trigger_exit(Object& other) {}
  virtual void on_collision(Object& other) {}
  virtual void on_destroy() {}

  // The operations this behaviour offers to scheduling by name, buttons and the runner.
  virtual void publish(Operations& ops) {}

  // Runs `sequence` now up to its first wait; it belongs to this behaviour.
  void start_sequence(Sequence sequence);
  void stop_sequences();
  // Runs the published operation `name` once after `delay` seconds of game time.
  // A name this behaviour does not publish runs nothing when the delay has passed; a warning
  // says so, once for each name.
  void invoke(std::string_view name, float delay);
  void cancel_invokes();
  // Runs a published operation now; false when there is no such operation or the argument
  // does not fit it.
  bool call(std::string_view name, std::optional<int> arg = std::nullopt);
  const Operations& operations();

  bool created() const { return created_; }
  bool started() const { return started_; }
  bool live() const { return live_; }  // enabled, on an active object, and its on_enable ran

 protected:
  void refresh_state() override;

 private:
  friend class Engine;
  enum Stage : std::uint8_t { physics_stage = 1, frame_stage = 2, late_stage = 4, all_stages = 7 };
  void drop_stage(Stage s);

  std::uint8_t stages_ = all_stages;  // the stages whose hooks may do something
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;
  bool dying_ = false;       // its object is to be destroyed at the frame's end (read without it)
  bool pending_ = true;      // built but not yet handed to the frame loop
  std::uint8_t listed_ = 0;  // the stage lists it is on now (only live behaviours are)
  std::uint64_t order_ = 0;  // its place in the frame loop's order
  std::unique_ptr<Operations> ops_;
};

}  // namespace engine
