#include "app/App.h"

#include <cstdio>

#include "platform/core/engine.h"

namespace siren {

int run_app(int argc, char** argv) {
  engine::Engine e;
  for (auto& n : e.scene_names()) std::printf("%s\n", n.c_str());
  return 0;
}

}  // namespace siren
