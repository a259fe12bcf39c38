in vec2 v_uv;
in vec4 v_color;
in float v_kind;
in float v_fog;
uniform vec3 u_fog_color;
uniform float u_additive;
layout(location = 0) out vec4 frag;
void main() {
  float edge = v_kind > 0.5 ? abs(v_uv.x) : length(v_uv);
  float a = v_color.a * (1.0 - smoothstep(0.3, 1.0, edge));
  if (a <= 0.003) discard;
  float f = clamp(v_fog, 0.0, 1.0);
  vec3 c = v_color.rgb;
  if (u_additive > 0.5) {
    // A glow's faint rim adds under half a step of the screen's colour: it would not show.
    if (max(c.r, max(c.g, c.b)) * a * (1.0 - f) < 0.5 / 255.0) discard;
    frag = vec4(c * a * (1.0 - f), 0.0);
  } else {
    frag = vec4(mix(c, u_fog_color, f) * a, a);
  }
}
