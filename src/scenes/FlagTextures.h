#pragma once
// The country flags of the flag panel, drawn in code into the texture library.
#include <string>
#include <vector>

namespace scenes {

struct Country {
  std::string name;
  std::string texture;  // a TextureLibrary name
};

// Makes (once) and returns the countries in their panel order, country 1 first.
const std::vector<Country>& countries();

}  // namespace scenes
