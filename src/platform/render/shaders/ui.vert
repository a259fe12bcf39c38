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
