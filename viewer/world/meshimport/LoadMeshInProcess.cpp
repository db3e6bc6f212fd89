/*
 * Reads a mesh file with Assimp and flattens its scene into one vertex list, one index list and
 * one subset per material. Both loading functions check the kind of file first, then run Import
 * under Guarded, so that exceptions become errors. They differ in how long the importer lives:
 * LoadMeshInProcess drops it before returning, ParseMeshThen keeps it until the callback has
 * finished. The warm-up sends a small built-in mesh through the same import steps and conversion.
 */
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <exception>
#include <optional>
#include <system_error>

#include "shared/FileKind.h"
#include "viewer/world/meshimport/AssimpMaterial.h"
#include "viewer/world/meshimport/ImporterWarmUp.h"
#include "viewer/world/meshimport/MeshData.h"
#include "viewer/world/meshimport/ParseMeshThen.h"

namespace orvalis::viewer {
namespace {

// Mesh files are left-handed like the renderer: converting keeps the file's own positions, normals,
// texture coordinates and winding. Frame transforms are applied and the meshes of one material
// merged, so one subset per material is left.
constexpr unsigned kImportSteps = aiProcess_Triangulate | aiProcess_ConvertToLeftHanded |
                                  aiProcess_PreTransformVertices | aiProcess_ValidateDataStructure;

constexpr int32_t kOutOfMemory = 7;

Error Invalid(const std::string& what) { return MakeError(ErrorNumber::InvalidFileFormat, what); }

bool SomeMeshLacksNormals(const aiScene& scene) {
    for (unsigned i = 0; i < scene.mNumMeshes; ++i)
        if (!scene.mMeshes[i]->HasNormals()) return true;
    return false;
}

// A mesh without normals or texture coordinates leaves those fields as the initialiser set them.
// Only the first set of texture coordinates is used, since the vertex holds one pair.
void AppendVertices(const aiMesh& source, MeshData& mesh) {
    for (unsigned i = 0; i < source.mNumVertices; ++i) {
        const aiVector3D& position = source.mVertices[i];
        MeshVertex vertex{position.x, position.y, position.z};
        if (source.HasNormals()) {
            const aiVector3D& normal = source.mNormals[i];
            vertex.nx = normal.x;
            vertex.ny = normal.y;
            vertex.nz = normal.z;
        }
        if (source.HasTextureCoords(0)) {
            vertex.tu = source.mTextureCoords[0][i].x;
            vertex.tv = source.mTextureCoords[0][i].y;
        }
        mesh.vertices.push_back(vertex);
    }
}

// Points and lines left over after triangulation are not drawn.
Result<void> AppendTriangles(const aiMesh& source, uint32_t base, MeshData& mesh) {
    for (unsigned f = 0; f < source.mNumFaces; ++f) {
        const aiFace& face = source.mFaces[f];
        if (face.mNumIndices != 3) continue;
        for (unsigned corner = 0; corner < 3; ++corner) {
            // Indices count within their own mesh, so they are checked against that mesh alone; a
            // base of 100 then turns index 2 into 102.
            if (face.mIndices[corner] >= source.mNumVertices) return Invalid("A face refers to a missing vertex");
            mesh.indices.push_back(base + face.mIndices[corner]);
        }
    }
    return {};
}

Result<void> AppendMesh(const aiMesh& source, MeshData& mesh) {
    // Keeps each base plus index within 32 bits. The base is taken before the vertices are
    // appended, while the size is still that of the earlier meshes.
    if (mesh.vertices.size() + source.mNumVertices > UINT32_MAX) return Invalid("The mesh has too many vertices");
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    AppendVertices(source, mesh);
    return AppendTriangles(source, base, mesh);
}

// Three indices per face is an upper bound, since AppendTriangles skips faces of other sizes. The
// size_t factor keeps the product from wrapping at 32 bits.
void Reserve(const aiScene& scene, MeshData& mesh) {
    std::size_t vertices = 0, indices = 0;
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        vertices += scene.mMeshes[i]->mNumVertices;
        indices += std::size_t{3} * scene.mMeshes[i]->mNumFaces;
    }
    mesh.vertices.reserve(vertices);
    mesh.indices.reserve(indices);
}

Result<MeshData> ConvertScene(const aiScene& scene) {
    if (scene.mNumMeshes == 0) return Invalid("The file holds no mesh");
    MeshData mesh;
    Reserve(scene, mesh);
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        mesh.materials.push_back(ConvertMaterial(*scene.mMaterials[m]));
        // A subset is added even for a material no mesh uses, so that materials and subsets share
        // positions. With 12 indices for material 0, none for 1 and 6 for 2, the subsets are {0,
        // 12}, {12, 0} and {12, 6}.
        MeshSubset subset{static_cast<uint32_t>(mesh.indices.size()), 0};
        for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
            if (scene.mMeshes[i]->mMaterialIndex != m) continue;
            if (auto appended = AppendMesh(*scene.mMeshes[i], mesh); !appended) return appended.error();
        }
        subset.indexCount = static_cast<uint32_t>(mesh.indices.size() - subset.firstIndex);
        mesh.subsets.push_back(subset);
    }
    return mesh;
}

Result<MeshData> Import(Assimp::Importer& importer, const std::filesystem::path& file) {
    const aiScene* scene = importer.ReadFile(file.string(), kImportSteps);
    // Missing normals are made in a second pass over the scene already read; meshes that have
    // normals keep them. This pass can return null as well, so the null test comes after it.
    if (scene && SomeMeshLacksNormals(*scene)) scene = importer.ApplyPostProcessing(aiProcess_GenSmoothNormals);
    if (!scene) return Invalid(std::string("Invalid file format (") + importer.GetErrorString() + ")");
    return ConvertScene(*scene);
}

// One triangle with normals and texture coordinates: enough to walk the reader, the import steps
// and the conversion once.
constexpr char kWarmUpMesh[] = "xof 0303txt 0032\n"
                               "Mesh leaf { 3; 0;0;0;, 0;0;1;, 1;0;0;; 1; 3;0,1,2;;\n"
                               " MeshNormals { 1; 0;1;0;; 1; 3;0,0,0;; }\n"
                               " MeshTextureCoords { 3; 0;0;, 0;1;, 1;0;; } }\n";

// What the importer throws becomes the error of the file.
template <class ImportFile> Result<MeshData> Guarded(ImportFile import) {
    // bad_alloc derives from std::exception, so its handler has to stand first to be reached.
    try {
        return import();
    } catch (const std::bad_alloc&) {
        return MakeError(kOutOfMemory, "Out of memory");
    } catch (const std::exception& exception) {
        return Invalid(std::string("Invalid file format (") + exception.what() + ")");
    }
}

} // namespace

void WarmUpMeshImporter() {
    try {
        Assimp::Importer importer;
        // The size leaves out the terminating null. With no file name to go by, "x" hints at the
        // format.
        const aiScene* scene = importer.ReadFileFromMemory(kWarmUpMesh, sizeof kWarmUpMesh - 1, kImportSteps, "x");
        if (scene) (void)ConvertScene(*scene);
    } catch (const std::exception&) {
        // Only a warm-up: the real parse reports its own errors.
    }
}

Result<MeshData> LoadMeshInProcess(const std::filesystem::path& file) {
    // A folder, FIFO or device would stall or feed the importer without end: refused by name.
    if (auto kind = CheckFileToRead(file); !kind) return kind.error();
    return Guarded([&] {
        Assimp::Importer importer;
        return Import(importer, file);
    });
}

void ParseMeshThen(const std::filesystem::path& file, const std::function<void(const Result<MeshData>&)>& use) {
    if (auto kind = CheckFileToRead(file); !kind) return use(kind.error());
    std::optional<Assimp::Importer> importer; // outlives `use`
    // The importer is built inside Guarded, so a failure there is reported too, while exceptions
    // thrown by `use` itself pass through.
    use(Guarded([&] { return Import(importer.emplace(), file); }));
}

} // namespace orvalis::viewer
