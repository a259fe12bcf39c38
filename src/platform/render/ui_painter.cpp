#include "platform/render/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/gl.h"
#include <glm/gtc/type_ptr.hpp>

#include "shaders/ui.frag.h"
#include "shaders/ui.vert.h"

namespace engine::render {
namespace {

constexpr const char* vertex_src = shaders::ui_vert;

// Variants by define, so a software renderer runs only what a quad needs (it would run both
// sides of a branch): ROUNDED corners, TEXTURED, RADIAL fill or ring.
constexpr const char* fragment_src = shaders::ui_frag;

}  // namespace

UiPainter::UiPainter() {
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
}

UiPainter::~UiPainter() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void UiPainter::begin(const glm::mat4& to_clip, float px_per_unit) {
  to_clip_ = to_clip;
  // The fragment shader multiplies edge distances by this, so a floor above zero keeps an edge
  // even at a vanishing scale.
  px_ = std::max(px_per_unit, 0.01f);
  // A new number makes the entries in pass_of_ stale, so a program takes the new matrix at its
  // first use in the pass. Resetting current_ forces use() again, as another program may have been
  // bound in between.
  ++pass_;
  current_ = -1;
  glBindVertexArray(vao_);
  glActiveTexture(GL_TEXTURE0);
}

void UiPainter::draw(const ui::Box& shape, const Paint& p) { draw(shape, shape, p); }

void UiPainter::draw(const ui::Box& shape, const ui::Box& clip, const Paint& p) {
  const glm::vec2 ss = shape.size(), cs = clip.size();
  if (ss.x <= 0.f || ss.y <= 0.f || cs.x <= 0.f || cs.y <= 0.f || p.color.a <= 0.f) return;
  const int variant = (p.corner_radius > 0.f ? rounded : 0) | (p.texture ? textured : 0) | (p.radial ? radial : 0);
  auto& made = shaders_[variant];
  if (!made) {
    // Built on first use: a software renderer keeps a program's compiled code, about 2 MB each,
    // and most screens use only some of the eight.
    std::string defs;
    if (variant & rounded) defs += "#define ROUNDED\n";
    if (variant & textured) defs += "#define TEXTURED\n";
    if (variant & radial) defs += "#define RADIAL\n";
    made = std::make_unique<Shader>(vertex_src, fragment_src, defs);
  }
  Shader& s = *made;
  if (variant != current_) {
    s.use();
    current_ = variant;
    if (pass_of_[variant] != pass_) {
      // Pass-wide uniforms, once per pass and program.
      pass_of_[variant] = pass_;
      glUniformMatrix4fv(s.uniform("u_to_clip"), 1, GL_FALSE, glm::value_ptr(to_clip_));
      glUniform1f(s.uniform("u_px"), px_);
      glUniform1i(s.uniform("u_tex"), 0);
    }
  }
  glUniform4f(s.uniform("u_shape"), shape.min.x, shape.min.y, ss.x, ss.y);
  glUniform4f(s.uniform("u_clip"), clip.min.x, clip.min.y, cs.x, cs.y);
  glUniform4fv(s.uniform("u_color"), 1, glm::value_ptr(p.color));
  const float turn = glm::radians(p.rotation);
  glUniform2f(s.uniform("u_turn"), std::cos(turn), std::sin(turn));
  if (p.texture) {
    glUniform4fv(s.uniform("u_uv"), 1, glm::value_ptr(p.uv));
    glBindTexture(GL_TEXTURE_2D, p.texture);
  }
  if (p.corner_radius > 0.f) glUniform1f(s.uniform("u_radius"), p.corner_radius);
  if (p.radial) glUniform4f(s.uniform("u_radial"), 1.f, p.radial_amount, p.radial_start, p.ring_inner);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void UiPainter::end() { glBindVertexArray(0); }

}  // namespace engine::render
