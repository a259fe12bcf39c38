#include "platform/render/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/gl.h"
#include <glm/gtc/type_ptr.hpp>

namespace engine::render {
namespace {

constexpr const char* vertex_src = R"(
layout(location = 0) in vec2 a_corner;
uniform mat4 u_to_clip;
uniform vec4 u_clip;   // x y w h, canvas units
uniform vec4 u_shape;
uniform vec4 u_uv;
uniform vec2 u_turn;  // cos, sin: the quad turned about the shape's centre (y down: clockwise)
out vec2 v_pos;
out vec2 v_uv;
void main() {
  vec2 p = u_clip.xy + a_corner * u_clip.zw;
  v_pos = p - u_shape.xy;
  vec2 t = (p - u_shape.xy) / max(u_shape.zw, vec2(1e-4));
  v_uv = mix(u_uv.xy, u_uv.zw, t);
  vec2 c = u_shape.xy + u_shape.zw * 0.5;
  vec2 d = p - c;
  p = c + vec2(d.x * u_turn.x - d.y * u_turn.y, d.x * u_turn.y + d.y * u_turn.x);
  gl_Position = u_to_clip * vec4(p, 0.0, 1.0);
}
)";

// Variants by define, so a software renderer runs only what a quad needs (it would run both
// sides of a branch): ROUNDED corners, TEXTURED, RADIAL fill or ring.
constexpr const char* fragment_src = R"(
in vec2 v_pos;
in vec2 v_uv;
uniform vec4 u_shape;
uniform vec4 u_color;
uniform sampler2D u_tex;
uniform float u_radius;
uniform float u_px;
uniform vec4 u_radial;  // unused, amount, start (turns), inner radius
layout(location = 0) out vec4 frag;
const float TAU = 6.2831853;
void main() {
  vec4 c = u_color;
#if defined(ROUNDED) || defined(RADIAL)
  vec2 half_size = u_shape.zw * 0.5;
  vec2 d = v_pos - half_size;
#endif
#ifdef ROUNDED
  float r = min(u_radius, min(half_size.x, half_size.y));
  vec2 q = abs(d) - (half_size - vec2(r));
  float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  c.a *= clamp(0.5 - dist * u_px, 0.0, 1.0);
#endif
#ifdef RADIAL
  float a = atan(d.x, -d.y);
  if (a < 0.0) a += TAU;
  a = mod(a - u_radial.z * TAU + 2.0 * TAU, TAU);
  float edge = (u_radial.y * TAU - a) * length(d) * u_px;
  if (u_radial.y < 1.0) c.a *= clamp(edge + 0.5, 0.0, 1.0);
  float rad = min(half_size.x, half_size.y);
  c.a *= clamp((length(d) - u_radial.w * rad) * u_px + 0.5, 0.0, 1.0);
#endif
#ifdef TEXTURED
  c *= texture(u_tex, v_uv);
#endif
  frag = c;
}
)";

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
  px_ = std::max(px_per_unit, 0.01f);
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
