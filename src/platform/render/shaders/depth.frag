layout(location = 0) out vec4 frag;
void main() { frag = vec4(1.0); }
