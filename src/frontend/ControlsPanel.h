#pragma once
// The settings' controls page: every action with what it is bound to. Pressing an action's
// button waits for the next key, mouse side button or pad control and binds it (a left click
// elsewhere lets it be; one it may not take, as pause's only key, leaves it waiting); another button puts every action back to its defaults. The bindings
// themselves are the engine's (engine::Controls), saved with the player's settings.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

class ControlsPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> controls_panel;
  // One caption per action, in the engine's order of actions.
  std::vector<engine::Ref<engine::ui::Text>> bindings;

  void on_start() override;
  void on_frame() override;
  void publish(engine::Operations& ops) override;

  void open_controls();
  void close_controls();
  void rebind(int action);  // the engine's action number
  void reset_controls();

  int waiting() const { return waiting_; }

 private:
  void refresh();
  int waiting_ = -1;    // the action waiting for a control, or -1
  bool fresh_ = false;  // chosen this frame: its own click is not a press elsewhere
};
