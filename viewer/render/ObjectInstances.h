#pragma once
// A frame's visible world objects grouped by mesh and level of detail, each group drawn as one
// instanced call per material. Groups keep the order in which their first object came, and the
// storage is kept from frame to frame.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "viewer/render/MeshAsset.h"

namespace orvalis::viewer {

class ObjectInstances {
  public:
    void Clear();
    void Add(const MeshAsset& mesh, size_t level, const glm::mat4& world);
    void Draw(RenderDevice& device) const;

  private:
    struct Group {
        const MeshAsset* mesh = nullptr;
        size_t level = 0;
        std::vector<glm::mat4> worlds;
    };
    struct Key {
        const MeshAsset* mesh;
        size_t level;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.mesh) ^ (k.level * 0x9E3779B97F4A7C15ull);
        }
    };
    std::vector<Group> groups_; // the first used_ are this frame's
    size_t used_ = 0;
    std::unordered_map<Key, size_t, KeyHash> index_;
};

} // namespace orvalis::viewer
