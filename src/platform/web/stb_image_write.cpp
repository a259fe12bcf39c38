// Debian's libstb carries stb's implementations in a shared library; the web build compiles the
// one the screenshots use from the same headers.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
