/*
 * Collects matrices between Clear and Draw; `index_` maps a mesh and level to a position in
 * `groups_`. Groups hold plain mesh pointers, so the meshes must live until Draw.
 */
#include "viewer/render/ObjectInstances.h"

namespace orvalis::viewer {

void ObjectInstances::Clear() {
    // Groups stay in the vector with emptied lists, so their capacity serves the next frame.
    for (size_t i = 0; i < used_; ++i) groups_[i].worlds.clear();
    used_ = 0;
    index_.clear();
}

void ObjectInstances::Add(const MeshAsset& mesh, size_t level, const glm::mat4& world) {
    const auto [found, added] = index_.try_emplace(Key{&mesh, level}, used_);
    if (added) {
        if (used_ == groups_.size()) groups_.emplace_back();
        groups_[used_].mesh = &mesh;
        groups_[used_].level = level;
        ++used_;
    }
    groups_[found->second].worlds.push_back(world);
}

void ObjectInstances::Draw(RenderDevice& device) const {
    for (size_t i = 0; i < used_; ++i) groups_[i].mesh->DrawInstances(device, groups_[i].level, groups_[i].worlds);
}

} // namespace orvalis::viewer
