#pragma once
// One engine's meshes made in code, by name, so every car of one kind shares one mesh (and one
// upload). Each engine has its own: a second game in the process starts with none.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/mesh_asset.h"

namespace engine {

class MeshStore {
 public:
  using Maker = std::function<std::shared_ptr<const MeshAsset>()>;
  // The mesh kept under `name`, made by `make` the first time it is asked for.
  std::shared_ptr<const MeshAsset> get_or_make(const std::string& name, const Maker& make);
  std::shared_ptr<const MeshAsset> find(std::string_view name) const;
  std::size_t size() const { return meshes_.size(); }
  void clear() { meshes_.clear(); }

 private:
  std::map<std::string, std::shared_ptr<const MeshAsset>, std::less<>> meshes_;
};

}  // namespace engine
