/*
 * Keeps meshes under their names and runs the maker only on a miss. A failed make is logged but
 * not stored, so the next request for that name tries again.
 */
#include "platform/core/mesh_store.h"

#include "platform/core/log.h"

namespace engine {

std::shared_ptr<const MeshAsset> MeshStore::get_or_make(const std::string& name, const Maker& make) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
  std::shared_ptr<const MeshAsset> m = make ? make() : nullptr;
  if (!m) {
    log_error("mesh " + name + ": nothing was made");
    return nullptr;
  }
  meshes_.emplace(name, m);
  return m;
}

std::shared_ptr<const MeshAsset> MeshStore::find(std::string_view name) const {
  auto it = meshes_.find(name);
  return it == meshes_.end() ? nullptr : it->second;
}

}  // namespace engine
