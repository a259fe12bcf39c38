in vec3 v_dir;
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform sampler2D u_clouds;
uniform vec2 u_drift;
uniform float u_cloud_cover;
uniform vec3 u_cloud_light;
layout(location = 0) out vec4 frag;
void main() {
  vec3 d = normalize(v_dir);
  float h = d.y;
  vec3 c = mix(u_horizon, u_zenith, smoothstep(0.0, 0.55, h));
  float s = max(dot(d, u_sun_dir), 0.0);
  c += u_sun_color * (0.22 * pow(s, 10.0) + 2.5 * smoothstep(0.9993, 0.9997, s));
  if (h > 0.01 && u_cloud_cover > 0.0) {
    vec2 uv = d.xz / (h + 0.12) * 0.22 + u_drift;
    float n = texture(u_clouds, uv).r;
    float cover = smoothstep(1.0 - u_cloud_cover, 1.05 - u_cloud_cover * 0.5, n) * smoothstep(0.01, 0.2, h);
    vec3 cloud = mix(u_horizon * 0.92, u_cloud_light, 0.55 + 0.45 * s) * (0.85 + 0.25 * n);
    c = mix(c, cloud, cover * 0.9);
  }
  frag = vec4(tone(c), 1.0);
}
