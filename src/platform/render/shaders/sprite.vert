layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_center;  // w: 0 a soft round puff, 1 a strip with soft sides
layout(location = 2) in vec3 a_axis_x;
layout(location = 3) in vec3 a_axis_y;
layout(location = 4) in vec4 a_color;
layout(location = 5) in float a_reach;  // of the shape's outline, where its light has faded out
uniform mat4 u_view_proj;
uniform mat4 u_view;
uniform vec2 u_fog;  // start, 1 / (end - start)
out vec2 v_uv;
out vec4 v_color;
out float v_kind;
out float v_fog;  // unclamped: linear along the view, so clamped per fragment it is exact
void main() {
  vec2 corner = a_corner * a_reach;
  vec3 world = a_center.xyz + a_axis_x * corner.x + a_axis_y * corner.y;
  v_uv = corner * 2.0;
  // The colour is the same at every corner: toned once here, not per fragment.
  v_color = vec4(tone(a_color.rgb), a_color.a);
  v_kind = a_center.w;
  v_fog = (-(u_view * vec4(world, 1.0)).z - u_fog.x) * u_fog.y;
  gl_Position = u_view_proj * vec4(world, 1.0);
}
