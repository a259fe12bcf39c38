#pragma once
// The HUD's pointer to the current objective (HudObjective): a pin over it with its distance
// while it is in view, an arrow at the screen's edge turned toward it, with the distance, while it
// is not. Both keep off the visible ad banners and the HUD's own controls and gauges, or wait
// hidden where nothing near is clear. It reads the scene and moves its own widgets.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/camera.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/minimap/map_canvas.h"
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
  float margin = 80.f;  // canvas units the arrow keeps from the screen's edges
  float lift = 2.2f;    // metres above the objective's origin that the pin points at
  // The cameras the player sees the world through (on foot, driving): the deepest enabled one
  // is the view the pin is hung in. Given by the scene, so no frame walks the scene for them.
  std::vector<engine::Ref<engine::Camera>> cameras;
  // Cards that come up over the play screen (briefings, calls, results): the pin or the arrow
  // that would lie under one hides while it shows.
  std::vector<engine::Ref<engine::Object>> cards;
  // The HUD's own controls, gauges and texts: the pin and the arrow keep off those that show, as
  // they keep off the banners.
  std::vector<engine::Ref<engine::Object>> avoid;
  // The minimap whose route to the objective the arrow follows: it points at the route a little
  // ahead, round the next corner, instead of straight through the buildings.
  engine::Ref<engine::minimap::MapCanvas> route_map;
  float route_lead = 40.f;  // metres along the route

  void on_late_frame() override;

  // Where the arrow sits for `direction` (from the centre, y down) on a canvas of `size`.
  static glm::vec2 edge_point(glm::vec2 size, glm::vec2 direction, float margin);
  // Degrees clockwise from up of `direction` (y down).
  static float bearing(glm::vec2 direction);
  // Where a rect of `size` and `pivot` put at `at` goes to lie clear of `keep_out`: moved the
  // shortest way off each box it meets, as long as it stays on a screen of `screen`.
  static glm::vec2 clear_of(glm::vec2 at, glm::vec2 size, glm::vec2 pivot, const std::vector<engine::ui::Box>& keep_out,
                            glm::vec2 screen);
  // How far the arrow may slide round the frame off the controls, in degrees seen from the
  // screen's centre: any farther and it would point somewhere else. And how far in from the
  // frame it may come, as a share of half the screen's short side, when the frame is full there.
  static constexpr float max_turn = 45.f;
  static constexpr float inward_share = 0.55f;
  // Where the arrow at `at` on the inset frame of `margin` goes to lie clear of `keep_out`: the
  // nearest point along the frame, either way round but never more than `max_turn` away as seen
  // from the centre, where a rect of `size` and `pivot` meets none of them; failing that the same
  // on frames further in, toward the centre; `at` itself when none of them is clear.
  static glm::vec2 along_frame(glm::vec2 at, glm::vec2 size, glm::vec2 pivot,
                               const std::vector<engine::ui::Box>& keep_out, glm::vec2 screen, float margin);

 private:
  // Puts the pin's or the arrow's group at `at` (the arrow along its frame: `on_frame`), clear of
  // the banners and the HUD, and marks it as following the world for the layout rules.
  void place(engine::Object& group, glm::vec2 at, bool on_frame);
  const engine::Camera* camera() const;
};
