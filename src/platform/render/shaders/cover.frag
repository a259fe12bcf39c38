in vec2 v_uv;
uniform sampler2D u_ui;
uniform sampler2D u_world;
layout(location = 0) out vec4 frag;
vec3 world() { return texture(u_world, v_uv).rgb; }
void main() {
#if defined(UI) && defined(WORLD)
  vec4 ui = texelFetch(u_ui, ivec2(gl_FragCoord.xy), 0);
  frag = vec4(ui.rgb + world() * (1.0 - ui.a), 1.0);
#elif defined(UI)
  frag = texelFetch(u_ui, ivec2(gl_FragCoord.xy), 0);
#else
  frag = vec4(world(), 1.0);
#endif
}
