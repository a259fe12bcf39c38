in vec3 v_lit;
in vec3 v_emit;
in float v_alpha;
in float v_depth;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_tex;
#endif
#ifdef POINT_LIGHTS
in vec3 v_world;
in vec3 v_normal;
in vec3 v_albedo;
uniform int u_point_count;
uniform vec4 u_point_pos[4];
uniform vec3 u_point_color[4];
#endif
#ifdef SHADOWS
in vec3 v_sun;
in vec3 v_shadow;
uniform highp sampler2DShadow u_shadow;
#endif
uniform vec2 u_fog;  // start, 1 / (end - start)
uniform vec3 u_fog_color;
layout(location = 0) out vec4 frag;
void main() {
  vec3 c = v_lit;
  float a = v_alpha;
#ifdef SHADOWS
  float lightness = 1.0;
  if (all(greaterThan(v_shadow, vec3(0.0))) && all(lessThan(v_shadow, vec3(1.0)))) {
    lightness = texture(u_shadow, v_shadow);
  }
  // Some of the sun still reaches a shadow, scattered off the street round it.
  c += v_sun * (0.25 + 0.75 * lightness);
#endif
#ifdef TEXTURED
  vec4 t = texture(u_tex, v_uv);
  c *= t.rgb;
#ifdef ALPHA_GLOW
  c = mix(c, t.rgb, 1.0 - t.a);
#else
  a *= t.a;
#endif
#endif
#ifdef POINT_LIGHTS
  vec3 n = normalize(v_normal);
  vec3 extra = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= u_point_count) break;
    vec3 l = u_point_pos[i].xyz - v_world;
    float d = length(l);
    float att = clamp(1.0 - d / u_point_pos[i].w, 0.0, 1.0);
    extra += u_point_color[i] * (att * att) * max(dot(n, l / max(d, 1e-3)), 0.0);
  }
  vec3 albedo = v_albedo;
#ifdef TEXTURED
  albedo *= t.rgb;
#endif
  c += albedo * extra;
#endif
  c += v_emit;
  float f = clamp((v_depth - u_fog.x) * u_fog.y, 0.0, 1.0);
  frag = vec4(mix(tone(c), u_fog_color, f), a);
}
