in vec2 v_uv;
uniform sampler2D u_src;
layout(location = 0) out vec4 frag;
void main() { frag = vec4(texture(u_src, v_uv).rgb, 1.0); }
