#pragma once
// The country flags of the flag panel, drawn in code into the texture library.
#include <string>
#include <vector>

namespace scenes {

struct Country {
  std::string name;
  std::string texture;  // a TextureLibrary name
};

// The countries in their panel order, country 1 first; their flags are drawn into the current
// engine's texture library when it has none yet.
const std::vector<Country>& countries();

}  // namespace scenes
