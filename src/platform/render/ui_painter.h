#pragma once
// Draws flat, rounded, textured and partly filled rectangles in canvas units, through a
// canvas-to-clip matrix (the screen's letterboxed canvas, or a world-space canvas in the scene).
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/render/shader.h"
#include "platform/ui/rect.h"

namespace engine::render {

struct Paint {
  glm::vec4 color{1.f};
  unsigned texture = 0;              // 0: flat colour
  glm::vec4 uv{0.f, 0.f, 1.f, 1.f};  // u0 v0 u1 v1 at the rect's top left and bottom right
  float corner_radius = 0.f;
  // The part of the shape drawn: the shape keeps its rounded outline over `shape`, and only
  // `clip` of it shows (horizontal and vertical fills).
  bool radial = false;
  float radial_amount = 1.f;  // clockwise from 12 o'clock
  float radial_start = 0.f;   // turns
  float ring_inner = 0.f;     // 0..1 of the radius left hollow (spinner arcs)
  float rotation = 0.f;       // degrees clockwise on the screen, about the shape's centre
};

class UiPainter {
 public:
  UiPainter();
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Starts a pass: `px_per_unit` sizes the edge smoothing.
  void begin(const glm::mat4& canvas_to_clip, float px_per_unit);
  void draw(const ui::Box& shape, const Paint& p);
  void draw(const ui::Box& shape, const ui::Box& clip, const Paint& p);
  void end();

 private:
  static constexpr int rounded = 1, textured = 2, radial = 4, variants = 8;
  std::unique_ptr<Shader> shaders_[variants];
  std::uint64_t pass_of_[variants] = {};
  std::uint64_t pass_ = 0;
  int current_ = -1;
  glm::mat4 to_clip_{1.f};
  float px_ = 1.f;
  unsigned vao_ = 0, vbo_ = 0;
};

}  // namespace engine::render
