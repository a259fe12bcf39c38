#include "scenes/HudIcons.h"

#include <cmath>
#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "platform/core/texture_library.h"
#include "platform/core/texture_painter.h"

namespace scenes::play {
namespace {

using engine::TexturePainter;
using glm::vec2;
constexpr int pixels = 128;

// A pedal: a tall plate with grip ribs cut out.
void pedal(TexturePainter& p, vec2 lo, vec2 hi) {
  p.round_rect(lo, hi, 9.f);
  const float w = hi.x - lo.x;
  for (float y = lo.y + 12.f; y < hi.y - 8.f; y += 12.f)
    p.capsule({lo.x + w * 0.22f, y}, {hi.x - w * 0.22f, y}, 4.5f, true);
}

// A solid arrow pointing right, its tip at `tip`.
void arrow_right(TexturePainter& p, vec2 tip, float size) {
  p.polygon({tip, {tip.x - size, tip.y - size * 0.9f}, {tip.x - size, tip.y + size * 0.9f}});
}

void chevron(TexturePainter& p, vec2 tip, vec2 back, float spread, float width) {
  const vec2 d = glm::normalize(tip - back);
  const vec2 n{-d.y, d.x};
  p.capsule(tip, back + n * spread, width);
  p.capsule(tip, back - n * spread, width);
}

const std::vector<std::pair<std::string, std::function<void(TexturePainter&)>>>& drawings() {
  static const std::vector<std::pair<std::string, std::function<void(TexturePainter&)>>> d = {
      {"icon_gas",
       [](TexturePainter& p) {
         pedal(p, {30, 8}, {70, 92});
       }},
      {"icon_brake",
       [](TexturePainter& p) {
         pedal(p, {14, 22}, {86, 82});
       }},
      {"icon_left",
       [](TexturePainter& p) {
         chevron(p, {22, 50}, {62, 50}, 32.f, 15.f);
       }},
      {"icon_right",
       [](TexturePainter& p) {
         chevron(p, {78, 50}, {38, 50}, 32.f, 15.f);
       }},
      {"icon_handbrake",
       [](TexturePainter& p) {
         // The parking-brake sign: a ring in brackets and a "P" bar.
         p.ring({50, 50}, 27.f, 8.f);
         p.ring({50, 50}, 42.f, 7.f, 220.f, 320.f);
         p.ring({50, 50}, 42.f, 7.f, 40.f, 140.f);
         p.capsule({42, 36}, {42, 66}, 8.f);
         p.ring({50, 44}, 8.f, 7.f, 0.f, 180.f);
         p.capsule({42, 36}, {50, 36}, 7.f);
         p.capsule({42, 52}, {50, 52}, 7.f);
       }},
      {"icon_horn",
       [](TexturePainter& p) {
         p.polygon({{12, 40}, {30, 40}, {30, 60}, {12, 60}});
         p.polygon({{30, 40}, {58, 18}, {58, 82}, {30, 60}});
         p.ring({56, 50}, 20.f, 6.f, 50.f, 130.f);
         p.ring({56, 50}, 34.f, 6.f, 55.f, 125.f);
       }},
      {"icon_siren",
       [](TexturePainter& p) {
         // A beacon on its base, its light thrown out.
         p.round_rect({20, 72}, {80, 86}, 4.f);
         p.ring({50, 72}, 20.f, 40.f, 270.f, 450.f);
         p.round_rect({30, 52}, {70, 72}, 0.f);
         p.capsule({50, 10}, {50, 20}, 6.f);
         p.capsule({18, 24}, {25, 31}, 6.f);
         p.capsule({82, 24}, {75, 31}, 6.f);
         p.capsule({6, 50}, {16, 50}, 6.f);
         p.capsule({94, 50}, {84, 50}, 6.f);
       }},
      {"icon_repair",
       [](TexturePainter& p) {
         // A wrench: the handle and an open jaw.
         p.capsule({24, 78}, {60, 42}, 14.f);
         p.circle({66, 34}, 20.f);
         p.polygon({{66, 34}, {88, 4}, {100, 30}}, true);
         p.circle({66, 34}, 7.f, true);
         p.circle({24, 78}, 3.5f, true);
       }},
      {"icon_reload",
       [](TexturePainter& p) {
         // A car turning back onto its wheels: a round arrow.
         p.ring({50, 52}, 30.f, 11.f, 60.f, 350.f);
         const vec2 end{50.f + 30.f * std::sin(glm::radians(60.f)), 52.f - 30.f * std::cos(glm::radians(60.f))};
         p.polygon({{end.x + 14.f, end.y - 14.f}, {end.x + 6.f, end.y + 16.f}, {end.x - 16.f, end.y - 4.f}});
       }},
      {"icon_pause",
       [](TexturePainter& p) {
         p.round_rect({24, 18}, {42, 82}, 5.f);
         p.round_rect({58, 18}, {76, 82}, 5.f);
       }},
      {"icon_walk_up",
       [](TexturePainter& p) {
         chevron(p, {50, 22}, {50, 62}, 32.f, 15.f);
       }},
      {"icon_walk_down",
       [](TexturePainter& p) {
         chevron(p, {50, 78}, {50, 38}, 32.f, 15.f);
       }},
      {"icon_walk_left",
       [](TexturePainter& p) {
         chevron(p, {22, 50}, {62, 50}, 32.f, 15.f);
       }},
      {"icon_walk_right",
       [](TexturePainter& p) {
         chevron(p, {78, 50}, {38, 50}, 32.f, 15.f);
       }},
      {"icon_look",
       [](TexturePainter& p) {
         // An eye between two turn arrows.
         p.ring({50, 50}, 13.f, 7.f);
         p.circle({50, 50}, 5.f);
         p.ring({50, 50}, 30.f, 6.f, 300.f, 420.f);
         p.ring({50, 50}, 30.f, 6.f, 120.f, 240.f);
         arrow_right(p, {84, 64}, 11.f);
         p.polygon({{16, 36}, {27, 26}, {27, 46}});
       }},
      {"icon_ram",
       [](TexturePainter& p) {
         // A car's nose hitting: the body from behind and a burst.
         p.round_rect({8, 46}, {70, 74}, 8.f);
         p.polygon({{18, 46}, {26, 30}, {52, 30}, {60, 46}});
         p.polygon({{24, 44}, {29, 34}, {49, 34}, {54, 44}}, true);
         p.circle({22, 76}, 8.f);
         p.circle({56, 76}, 8.f);
         p.polygon({{76, 36}, {96, 30}, {84, 46}, {98, 56}, {80, 58}, {78, 74}});
       }},
      {"icon_marker",
       [](TexturePainter& p) {
         // A pin over the objective: a ring and its point downward.
         p.polygon({{28, 50}, {72, 50}, {50, 96}});
         p.circle({50, 38}, 28.f);
         p.circle({50, 38}, 13.f, true);
       }},
      {"icon_arrow",
       [](TexturePainter& p) {
         // Points up: the HUD turns it toward the objective.
         p.polygon({{50, 6}, {90, 86}, {50, 66}});
         p.polygon({{50, 6}, {50, 66}, {10, 86}});
       }},
      {"icon_dial",
       [](TexturePainter& p) {
         p.ring({50, 50}, 44.f, 10.f);
       }},
      {"icon_frame",
       [](TexturePainter& p) {
         // The ring that lights round a held control, stretched to its shape.
         p.round_rect({1, 1}, {99, 99}, 18.f);
         p.round_rect({5, 5}, {95, 95}, 15.f, true);
       }},
  };
  return d;
}

}  // namespace

const std::vector<std::string>& hud_icon_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [name, draw] : drawings()) n.push_back(name);
    return n;
  }();
  return names;
}

void make_hud_icons() {
  if (engine::TextureLibrary::version(drawings().front().first)) return;
  // Each drawn when the renderer first asks for it, and let go once uploaded (a few ms of
  // drawing against 64 kB kept twice an icon).
  for (std::size_t i = 0; i < drawings().size(); ++i)
    engine::TextureLibrary::put_made(drawings()[i].first, [i] {
      TexturePainter p(pixels);
      drawings()[i].second(p);
      return p.image();
    });
}

}  // namespace scenes::play
