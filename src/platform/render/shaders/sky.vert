uniform mat4 u_inverse_view_proj;
uniform vec3 u_eye;
out vec3 v_dir;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vec4 far = u_inverse_view_proj * vec4(p, 1.0, 1.0);
  v_dir = far.xyz / far.w - u_eye;
  gl_Position = vec4(p, 1.0, 1.0);
}
