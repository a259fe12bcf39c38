in vec2 v_uv;
uniform sampler2D u_src;
uniform vec2 u_texel;
layout(location = 0) out vec4 frag;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 m = texture(u_src, v_uv).rgb;
  float lm = luma(m);
  float nw = luma(texture(u_src, v_uv + vec2(-1.0, -1.0) * u_texel).rgb);
  float ne = luma(texture(u_src, v_uv + vec2(1.0, -1.0) * u_texel).rgb);
  float sw = luma(texture(u_src, v_uv + vec2(-1.0, 1.0) * u_texel).rgb);
  float se = luma(texture(u_src, v_uv + vec2(1.0, 1.0) * u_texel).rgb);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.06, hi * 0.12)) { frag = vec4(m, 1.0); return; }
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * u_texel;
  vec3 a = 0.5 * (texture(u_src, v_uv - dir / 6.0).rgb + texture(u_src, v_uv + dir / 6.0).rgb);
  vec3 b = 0.5 * a + 0.25 * (texture(u_src, v_uv - dir * 0.5).rgb + texture(u_src, v_uv + dir * 0.5).rgb);
  float lb = luma(b);
  frag = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
