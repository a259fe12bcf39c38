/*
 * Builds a screen with a camera, a canvas, a message box and a Quit button, using only colours,
 * sizes and text compiled into the program. Everything visible hangs under the one canvas object.
 */
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/UiKit.h"

namespace scenes {

// Built in code, from nothing the damaged files hold: the message and the one thing left to do.
void build_damaged_files(engine::Engine& e) {
  using namespace engine::ui;
  // The clear colour equals the backdrop's, so any part the backdrop leaves open looks the same.
  e.create("DamagedFilesCamera").add<engine::Camera>().clear_color = {0.03f, 0.05f, 0.11f, 1.f};
  engine::Object& root = e.create("DamagedFilesCanvas");
  root.add<Canvas>();
  engine::Object& backdrop = e.create("DamagedFilesBackdrop", &root);
  backdrop.add<Rect>().stretch = true;
  backdrop.add<Image>(glm::vec4(0.03f, 0.05f, 0.11f, 1.f));
  engine::Object& box = e.create("DamagedFilesBox", &root);
  box.add<Rect>(glm::vec2(0.5f), glm::vec2(0.f), glm::vec2(760.f, 300.f));
  box.add<Image>(glm::vec4(0.08f, 0.1f, 0.2f, 1.f)).corner_radius = 16.f;

  engine::Object& text = e.create("DamagedFilesText", &box);
  // Text and button are anchored to opposite edges of the box, and each offset points inwards: 90
  // from edge 0, -70 from edge 1. The 700 width leaves 60 of the box's 760 as side margin.
  text.add<Rect>(glm::vec2(0.5f, 0.f), glm::vec2(0.f, 90.f), glm::vec2(700.f, 120.f));
  Text& t = text.add<Text>(kit::damaged_message, 32.f);
  t.bold = true;

  engine::Object& quit = e.create("DamagedFilesQuit", &box);
  quit.add<Rect>(glm::vec2(0.5f, 1.f), glm::vec2(0.f, -70.f), glm::vec2(260.f, 80.f));
  quit.add<Image>(glm::vec4(0.85f, 0.25f, 0.25f, 1.f)).corner_radius = 16.f;
  // The handler holds the engine by reference, so the engine must outlive this button.
  quit.add<Button>().bind("Quit", [&e] { e.quit(); });
  engine::Object& caption = e.create("DamagedFilesQuit Label", &quit);
  caption.add<Rect>().stretch = true;
  caption.add<Text>("Quit", 28.f).bold = true;
}

}  // namespace scenes
