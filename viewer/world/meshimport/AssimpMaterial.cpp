#include "viewer/world/meshimport/AssimpMaterial.h"

#include <assimp/material.h>

#include "shared/FileName.h"

namespace orvalis::viewer {
namespace {

MeshColour ReadColour(const aiMaterial& material, const char* key, unsigned type, unsigned index) {
    aiColor4D colour(0, 0, 0, 0);
    material.Get(key, type, index, colour);
    return {colour.r, colour.g, colour.b, colour.a};
}

// A mesh file names one texture per material; the importer files it under a kind guessed from the
// name, so every kind is searched, the diffuse one first.
std::string TextureName(const aiMaterial& material) {
    aiString path;
    if (material.GetTexture(aiTextureType_DIFFUSE, 0, &path) != aiReturn_SUCCESS) {
        for (int type = aiTextureType_NONE + 1; type <= aiTextureType_UNKNOWN; ++type)
            if (material.GetTexture(static_cast<aiTextureType>(type), 0, &path) == aiReturn_SUCCESS) break;
    }
    // Exporters write the path of their own machine (".\\test.png", "C:\\...\\bottom.tga").
    return GetFileName(std::string_view(path.data, path.length));
}

} // namespace

MeshMaterial ConvertMaterial(const aiMaterial& material) {
    MeshMaterial converted;
    converted.diffuse = ReadColour(material, AI_MATKEY_COLOR_DIFFUSE);
    converted.ambient = ReadColour(material, AI_MATKEY_COLOR_AMBIENT);
    converted.specular = ReadColour(material, AI_MATKEY_COLOR_SPECULAR);
    converted.emissive = ReadColour(material, AI_MATKEY_COLOR_EMISSIVE);
    material.Get(AI_MATKEY_SHININESS, converted.power);
    converted.textureFile = TextureName(material);
    return converted;
}

} // namespace orvalis::viewer
