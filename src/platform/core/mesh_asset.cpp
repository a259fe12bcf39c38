#include "platform/core/mesh_asset.h"

#include <atomic>

#include "platform/core/log.h"

namespace engine {
namespace {
// One counter for the process, so two engines' meshes never share an id in a renderer's cache.
std::atomic<std::uint64_t> g_next_id{1};
}  // namespace

std::shared_ptr<const MeshAsset> MeshAsset::make(std::string name, MeshData detail, MeshData coarse, float coarse_beyond) {
  auto a = std::make_shared<MeshAsset>();
  a->id_ = g_next_id++;
  a->has_coarse_ = !coarse.indices.empty();
  if (a->has_coarse_ && coarse.parts.size() != detail.parts.size()) {
    log_error("mesh " + name + ": the coarse copy has " + std::to_string(coarse.parts.size()) + " parts, not " +
              std::to_string(detail.parts.size()) + ": drawing the detailed one at every distance");
    a->has_coarse_ = false;
    coarse = {};
  }
  a->coarse_beyond_ = a->has_coarse_ && coarse_beyond > 0.f ? coarse_beyond : 0.f;
  a->name_ = std::move(name);
  a->detail_ = std::move(detail);
  a->coarse_ = std::move(coarse);
  return a;
}

}  // namespace engine
