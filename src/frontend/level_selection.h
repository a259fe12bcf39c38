#pragma once
// The level panel of the career: levels 2 to 10 open up to one above "HighestLevel"; a level
// button loads the play scene 5 seconds later behind the loading overlay.
#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

class level_selection : public engine::Behaviour {
 public:
  using ObjectRef = engine::Ref<engine::Object>;

  std::vector<ObjectRef> level_btn;  // levels 2..10: entry i is level i + 2
  std::vector<ObjectRef> lock_btns;  // their lock overlays, same order
  ObjectRef loading;
  ObjectRef level_selection_pannel;
  ObjectRef mode_selection_pannel;
  std::int32_t hl = 0;

  void publish(engine::Operations& ops) override;

  void PCSetLevelSelectionButton();
  void level_select(int level_no);
  void back_from_levelSelection();

 private:
  engine::Sequence PCShowGameAd();
};
