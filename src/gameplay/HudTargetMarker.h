#pragma once
// The HUD's pointer to the current objective (HudObjective): a pin over it with its distance
// while it is in view, an arrow at the screen's edge turned toward it, with the distance, while it
// is not. Both keep out of the visible ad banners. It reads the scene and moves its own widgets.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/camera.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

class HudTargetMarker : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> marker;  // the pin's group: its rect's pivot is the pin's point
  engine::Ref<engine::ui::Text> marker_distance;
  engine::Ref<engine::Object> arrow;  // the arrow's group, centred on where it points from
  engine::Ref<engine::ui::Image> arrow_image;
  engine::Ref<engine::ui::Text> arrow_distance;
  float margin = 80.f;    // canvas units the arrow keeps from the screen's edges
  float lift = 2.2f;      // metres above the objective's origin that the pin points at
  // The cameras the player sees the world through (on foot, driving): the deepest enabled one
  // is the view the pin is hung in. Given by the scene, so no frame walks the scene for them.
  std::vector<engine::Ref<engine::Camera>> cameras;
  // Cards that come up over the play screen (briefings, calls, results): the pin or the arrow
  // that would lie under one hides while it shows.
  std::vector<engine::Ref<engine::Object>> cards;
  // The HUD's own controls and gauges: the arrow, which can stand anywhere on its frame, keeps
  // off those that show, as it keeps off the banners.
  std::vector<engine::Ref<engine::Object>> avoid;

  void on_late_frame() override;

  // Where the arrow sits for `direction` (from the centre, y down) on a canvas of `size`.
  static glm::vec2 edge_point(glm::vec2 size, glm::vec2 direction, float margin);
  // Degrees clockwise from up of `direction` (y down).
  static float bearing(glm::vec2 direction);
  // Where a rect of `size` and `pivot` put at `at` goes to lie clear of `keep_out`: moved the
  // shortest way off each box it meets, as long as it stays on a screen of `screen`.
  static glm::vec2 clear_of(glm::vec2 at, glm::vec2 size, glm::vec2 pivot, const std::vector<engine::ui::Box>& keep_out,
                            glm::vec2 screen);
  // Where the arrow at `at` on the inset frame of `margin` goes to lie clear of `keep_out`: the
  // nearest point along the frame, either way round, where a rect of `size` and `pivot` meets
  // none of them; `at` itself when no point of the frame is clear.
  static glm::vec2 along_frame(glm::vec2 at, glm::vec2 size, glm::vec2 pivot, const std::vector<engine::ui::Box>& keep_out,
                               glm::vec2 screen, float margin);

 private:
  void place(engine::Object& group, glm::vec2 at, bool clear_of_hud);
  const engine::Camera* camera() const;
};
