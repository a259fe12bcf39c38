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
