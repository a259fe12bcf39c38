#pragma once
// Widgets in the game's look, for every scene's layout: night-blue panels, police-blue buttons
// 80 px high, DejaVu Sans at 44 (titles), 28 (body) and 32 (HUD numbers) px.
// Positions are in the 1280x720 reference canvas: `anchor` is a point of the parent (0..1),
// `pos` moves the widget's centre from it.
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Engine;
class Object;
namespace ui {
class Button;
class Text;
class Image;
}  // namespace ui
}  // namespace engine

namespace scenes::kit {

namespace colour {
inline constexpr glm::vec4 night{0.078f, 0.129f, 0.239f, 0.9f};  // #14213D at 90 %
inline constexpr glm::vec4 blue{0.122f, 0.435f, 0.922f, 1.f};    // #1F6FEB
inline constexpr glm::vec4 red{0.898f, 0.220f, 0.231f, 1.f};     // #E5383B
inline constexpr glm::vec4 gold{0.988f, 0.639f, 0.067f, 1.f};    // #FCA311
inline constexpr glm::vec4 white{1.f, 1.f, 1.f, 1.f};
inline constexpr glm::vec4 shade{0.f, 0.f, 0.f, 0.55f};          // behind pop-ups
}  // namespace colour

inline constexpr float title_px = 44.f;
inline constexpr float body_px = 28.f;
inline constexpr float hud_px = 32.f;
inline constexpr float button_height = 80.f;

// A screen canvas at the root of the scene; higher `sort_order` draws on top.
engine::Object& canvas(engine::Engine& e, const std::string& name, int sort_order = 0);
// A rect with nothing drawn (a group of widgets).
engine::Object& group(engine::Engine& e, engine::Object& parent, const std::string& name, glm::vec2 anchor,
                      glm::vec2 pos, glm::vec2 size);
// A group that fills its parent.
engine::Object& fill(engine::Engine& e, engine::Object& parent, const std::string& name);
// A rounded panel.
engine::Object& panel(engine::Engine& e, engine::Object& parent, const std::string& name, glm::vec2 anchor,
                      glm::vec2 pos, glm::vec2 size, glm::vec4 tint = colour::night);
// A panel over the whole of its parent that takes every press (screens, pop-up shades).
engine::Object& screen(engine::Engine& e, engine::Object& parent, const std::string& name,
                       glm::vec4 tint = colour::night);
engine::ui::Text& label(engine::Engine& e, engine::Object& parent, const std::string& name, const std::string& text,
                        glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, float px = body_px,
                        glm::vec4 tint = colour::white);
engine::ui::Image& image(engine::Engine& e, engine::Object& parent, const std::string& name, glm::vec2 anchor,
                         glm::vec2 pos, glm::vec2 size, glm::vec4 tint);
// A button with a centred label; bind it afterwards (button.bind(behaviour, "Op", arg)).
engine::ui::Button& button(engine::Engine& e, engine::Object& parent, const std::string& name,
                           const std::string& text, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size = {260.f, button_height}, glm::vec4 tint = colour::blue);
// A full-screen loading overlay with a moving indicator; inactive when built.
engine::Object& loading_overlay(engine::Engine& e, engine::Object& parent, const std::string& name);

}  // namespace scenes::kit
