#include "scenes/UiKit.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "scenes/LoadingIndicator.h"

namespace scenes::kit {

using engine::Object;
namespace ui = engine::ui;

Object& canvas(engine::Engine& e, const std::string& name, int sort_order) {
  Object& o = e.create(name);
  o.add<ui::Canvas>().sort_order = sort_order;
  auto& r = o.add<ui::Rect>();
  r.stretch = true;
  return o;
}

Object& group(engine::Engine& e, Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
              glm::vec2 size) {
  Object& o = e.create(name, &parent);
  o.add<ui::Rect>(anchor, pos, size);
  return o;
}

Object& fill(engine::Engine& e, Object& parent, const std::string& name) {
  Object& o = e.create(name, &parent);
  o.add<ui::Rect>().stretch = true;
  return o;
}

Object& panel(engine::Engine& e, Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
              glm::vec2 size, glm::vec4 tint) {
  Object& o = group(e, parent, name, anchor, pos, size);
  o.add<ui::Image>(tint).corner_radius = 20.f;
  return o;
}

Object& screen(engine::Engine& e, Object& parent, const std::string& name, glm::vec4 tint) {
  Object& o = fill(e, parent, name);
  o.add<ui::Image>(tint);
  return o;
}

ui::Text& label(engine::Engine& e, Object& parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                glm::vec2 pos, glm::vec2 size, float px, glm::vec4 tint) {
  auto& t = group(e, parent, name, anchor, pos, size).add<ui::Text>(text, px);
  t.color = tint;
  return t;
}

ui::Image& image(engine::Engine& e, Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size, glm::vec4 tint) {
  auto& img = group(e, parent, name, anchor, pos, size).add<ui::Image>(tint);
  img.blocks_pointer = false;
  return img;
}

ui::Button& button(engine::Engine& e, Object& parent, const std::string& name, const std::string& text,
                   glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 tint) {
  if (size.y < button_height) size.y = button_height;  // touch targets stay at least 80 px high
  Object& o = group(e, parent, name, anchor, pos, size);
  o.add<ui::Image>(tint).corner_radius = 16.f;
  auto& b = o.add<ui::Button>();
  if (!text.empty()) {
    Object& l = fill(e, o, name + " Label");
    auto& t = l.add<ui::Text>(text, body_px);
    t.bold = true;
  }
  return b;
}

Object& loading_overlay(engine::Engine& e, Object& parent, const std::string& name) {
  Object& o = screen(e, parent, name, {0.02f, 0.04f, 0.09f, 0.97f});
  label(e, o, name + " Text", "Loading...", {0.5f, 0.5f}, {0.f, 90.f}, {600.f, 60.f}, title_px);
  // A faint whole disc under the moving one, so the indicator shows even while its fill is near 0.
  glm::vec4 faint = colour::blue;
  faint.a = 0.25f;
  image(e, o, name + " Indicator Track", {0.5f, 0.5f}, {0.f, -20.f}, {110.f, 110.f}, faint).corner_radius = 55.f;
  auto& ring = image(e, o, name + " Indicator", {0.5f, 0.5f}, {0.f, -20.f}, {110.f, 110.f}, colour::blue);
  ring.fill = ui::Fill::radial;
  ring.corner_radius = 55.f;  // a disc that fills and empties around its centre
  ring.object().add<LoadingIndicator>().ring = &ring;
  o.set_active(false);
  return o;
}

}  // namespace scenes::kit
