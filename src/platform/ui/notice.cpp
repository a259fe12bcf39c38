/*
 * Keeps one notice object tree per engine: the first show builds it, and later calls change just
 * its text, deadline and active flag. That flag on the root object is the whole visible state:
 * show sets it, on_frame clears it once real time reaches the deadline, and showing reads it.
 */
#include "platform/ui/notice.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

namespace engine::ui {

Notice* Notice::find(const Engine& e) {
  // A notice whose object is being destroyed is passed over, so show builds a new one instead of
  // writing to one about to go.
  for (Notice* n : e.components<Notice>())
    if (!n->object().destroying()) return n;
  return nullptr;
}

Notice& Notice::show(Engine& e, const std::string& text, double seconds) {
  Notice* n = find(e);
  if (!n) {
    Object& root = e.create(object_name);
    root.keep_across_loads();
    Canvas& canvas = root.add<Canvas>();
    canvas.sort_order = 1000000;
    canvas.above_ads = true;
    // Under the clock, between the pause button and the coins, clear of the top banners.
    Object& panel = e.create(panel_name, &root);
    panel.add<Rect>(glm::vec2(0.5f, 0.f), glm::vec2(0.f, 124.f), glm::vec2(760.f, 52.f));
    Image& back = panel.add<Image>(glm::vec4(0.30f, 0.19f, 0.05f, 0.95f));
    back.corner_radius = 12.f;
    back.blocks_pointer = false;
    Object& label = e.create(text_name, &panel);
    Rect& r = label.add<Rect>();
    r.stretch = true;
    r.margins = {16.f, 0.f, 16.f, 0.f};
    Text& t = label.add<Text>("", 24.f);
    t.color = glm::vec4(1.f);
    t.bold = true;
    n = &root.add<Notice>();
  }
  if (Text* t = n->object().get_in_children<Text>()) t->text = text;
  // A second show moves the deadline instead of adding to it: 3 s shown at 10 hides at 13, and
  // another 3 s shown at 12 hides at 15.
  n->hide_at_ = e.real_time() + seconds;
  n->object().set_active(true);
  return *n;
}

const Notice* Notice::showing(const Engine& e) {
  const Notice* n = find(e);
  return n && n->object().active() ? n : nullptr;
}

const std::string& Notice::text() const {
  // Static, so the reference returned for a missing label stays valid after the call.
  static const std::string none;
  const Text* t = object().get_in_children<Text>();
  return t ? t->text : none;
}

void Notice::on_frame() {
  if (engine().real_time() >= hide_at_) object().set_active(false);
}

}  // namespace engine::ui
