layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
layout(location = 7) in vec4 a_color;
layout(location = 8) in vec4 a_emission;
layout(location = 9) in float a_ao;
uniform mat4 u_view_proj;
uniform mat4 u_view;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_eye;
out vec3 v_lit;    // colour times light
out vec3 v_emit;
out float v_alpha;
out float v_depth;  // along the view, linear, so the fog is exact per fragment
#ifdef TEXTURED
out vec2 v_uv;
#endif
#if defined(POINT_LIGHTS) || defined(VERTEX_POINTS)
uniform int u_point_count;
uniform vec4 u_point_pos[4];
uniform vec3 u_point_color[4];
#endif
#ifdef POINT_LIGHTS
out vec3 v_world;
out vec3 v_normal;
out vec3 v_albedo;  // colour of lit surfaces (black when unlit)
#endif
#ifdef SHADOWS
uniform mat4 u_shadow_mat;
out vec3 v_sun;     // the sun's share, which the shadow map takes away
out vec3 v_shadow;  // where this is in the sun's depth map
#endif
void main() {
  mat4 m = mat4(a_m0, a_m1, a_m2, a_m3);
  vec4 world = m * vec4(a_pos, 1.0);
  vec3 n = normalize(mat3(m) * a_normal);
  // emission.w: 1 unlit, 0 lit, below 0 lit and glossy by as much (2 more where alpha glows).
#ifdef ALPHA_GLOW
  float w = a_emission.w - 2.0;
#else
  float w = a_emission.w;
#endif
  float lit = 1.0 - max(w, 0.0);
  float gloss = max(-w, 0.0);
  // The baked occlusion hides the sky and ground fill, and some of the sun: a corner's contact
  // shade still reads in sunlight.
  float sun_open = 0.45 + 0.55 * a_ao;
  vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5) * a_ao;
  vec3 sun = u_sun_color * (max(dot(n, u_sun_dir), 0.0) * sun_open);
#ifdef SHADOWS
  v_lit = a_color.rgb * mix(vec3(1.0), ambient, lit);
  v_sun = a_color.rgb * sun * lit;
  v_shadow = (u_shadow_mat * world).xyz;
#else
  v_lit = a_color.rgb * mix(vec3(1.0), ambient + sun, lit);
#endif
  if (gloss > 0.0) {
    vec3 to_eye = normalize(u_eye - world.xyz);
    float facing = max(dot(n, to_eye), 0.0);
    float fresnel = 0.15 + 0.85 * pow(1.0 - facing, 3.0);
    v_lit = mix(v_lit, u_sky * (1.5 * a_ao), gloss * fresnel * 0.7);
    v_lit += u_sun_color * (gloss * sun_open * pow(max(dot(reflect(-u_sun_dir, n), to_eye), 0.0), 24.0));
  }
#ifdef VERTEX_POINTS
  for (int i = 0; i < 4; ++i) {
    if (i >= u_point_count) break;
    vec3 l = u_point_pos[i].xyz - world.xyz;
    float d = length(l);
    float att = clamp(1.0 - d / u_point_pos[i].w, 0.0, 1.0);
    v_lit += a_color.rgb * lit * u_point_color[i] * (att * att) * max(dot(n, l / max(d, 1e-3)), 0.0);
  }
#endif
  v_emit = a_emission.rgb;
  v_alpha = a_color.a;
  v_depth = -(u_view * world).z;
#ifdef TEXTURED
  v_uv = a_uv;
#endif
#ifdef POINT_LIGHTS
  v_world = world.xyz;
  v_normal = n;
  v_albedo = a_color.rgb * lit;
#endif
  gl_Position = u_view_proj * world;
}
