#pragma once
// The mode panel: career opens the level panel; free roam and the open world load the play
// scene 5 seconds later behind the loading overlay.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

class level_selection;

class ModeSelection : public engine::Behaviour {
 public:
  using ObjectRef = engine::Ref<engine::Object>;

  ObjectRef modeSelection_pannel;
  ObjectRef item_selection;   // the garage panel the back button returns to
  ObjectRef level_selection;  // the level panel
  ObjectRef loaidng;
  // The scene's one level-selection behaviour, whose locks the career choice sets.
  engine::Ref<::level_selection> PCLevelSelection;

  void publish(engine::Operations& ops) override;

  void show_ModeSelection();
  void backFrom_ModeSelection();
  void modeSelection(int val);

 private:
  engine::Sequence LoadNext();
};
