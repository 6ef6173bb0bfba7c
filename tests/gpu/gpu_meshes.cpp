// Reading and generating the meshes of the GPU pass tests.
#include "tests/gpu/gpu_meshes.h"

#include "bench/synthetic_mesh.h"
#include "mesh/face_groups.h"
#include "reader/mesh_reader.h"
#include "reader/scene_reader.h"
#include "reader/text_source.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// Collects the files at any depth under the folder whose extension is .ase in any letter case.
// Directory iteration has no specified order, so the paths are sorted to give the meshes the same
// sequence on every run over the same folder. A folder that doesn't exist makes the iterator
// throw.
std::vector<fs::path> aseFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        // The parameter is unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && extension == ".ase") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The groups of faces in index ranges, cut to the faces the kind 3 form holds.
std::vector<IndexRange> indexRanges(const std::vector<FaceGroup>& faceGroups,
                                    std::size_t indexCount) {
    std::vector<IndexRange> groups;
    for (const FaceGroup& group : faceGroups) {
        const auto first = static_cast<std::size_t>(group.firstFace) * 3;
        // A group that starts at or past the end is dropped and one that crosses it is cut. With
        // 30 indices, a group of 4 faces from face 8 starts at 24 and keeps min(12, 30 - 24) = 6
        // of its 12 indices. The test also keeps the unsigned subtraction from wrapping.
        if (first < indexCount) {
            const auto count = static_cast<std::size_t>(group.faceCount) * 3;
            groups.push_back({first, std::min(count, indexCount - first)});
        }
    }
    return groups;
}

void addSceneObjects(const fs::path& file, std::vector<GpuMesh>& meshes) {
    const std::string bytes = readFile(file);
    TextSource source(bytes);
    const SceneText text = readSceneText(source);
    const std::vector<Material> materials = readMaterials(text.text);
    const SceneReader scene(text.text);
    for (std::size_t i = 0; i < scene.objectCount(); ++i) {
        SceneObject object = scene.read(i);
        if (!object.mesh.hasFaces()) {
            continue;
        }
        // The count stays 0 when the object has no material reference, or one that is negative or
        // past the end of the list.
        std::size_t subMaterials = 0;
        if (object.materialRef && *object.materialRef >= 0 &&
            static_cast<std::size_t>(*object.materialRef) < materials.size()) {
            subMaterials =
                materials[static_cast<std::size_t>(*object.materialRef)].subMaterials.size();
        }
        const std::vector<FaceGroup> faceGroups =
            groupFacesBySubMaterial(object.mesh, subMaterials);
        // The number is the object's position in the scene, counted from 1 with the faceless
        // objects included, so the names can skip numbers.
        GpuMesh mesh{file.filename().string() + " #" + std::to_string(i + 1),
                     interleaveVertices(object.mesh, true, false),
                     {}};
        // A single group is left as an empty list, which the index tests read as one group over
        // all indices.
        if (faceGroups.size() > 1) {
            mesh.groups = indexRanges(faceGroups, mesh.vertices.indices.size());
        }
        meshes.push_back(std::move(mesh));
    }
}

GpuMesh torus(std::int32_t rings, std::int32_t sides, const std::string& name) {
    return {name, interleaveVertices(bench::torusMesh(rings, sides), true, false), {}};
}

} // namespace

const std::vector<GpuMesh>& realMeshes() {
    static const std::vector<GpuMesh> meshes = [] {
        std::vector<GpuMesh> all;
        // scene.ase lies in this folder, so it is read here as one mesh and once more below,
        // object by object.
        for (const fs::path& file : aseFiles(TESSARIN_EXAMPLES)) {
            const std::string bytes = readFile(file);
            TextSource source(bytes);
            Mesh mesh;
            readMesh(source, mesh);
            if (mesh.hasFaces()) {
                all.push_back(
                    {file.filename().string(), interleaveVertices(mesh, true, false), {}});
            }
        }
        // The example scene's objects carry vertex colours and sub-material groups.
        addSceneObjects(fs::path(TESSARIN_EXAMPLES) / "scene.ase", all);
        for (const fs::path& file : aseFiles(TESSARIN_ASSIMP_ASE_MODELS)) {
            addSceneObjects(file, all);
        }
        return all;
    }();
    return meshes;
}

const GpuMesh& slicedTorus() {
    // 250 rings of 200 sides make 50,000 quads, each of two triangles.
    static const GpuMesh mesh = torus(250, 200, "torus of 100k faces");
    return mesh;
}

const GpuMesh& largeTorus() {
    static const GpuMesh mesh = torus(600, 250, "torus of 300k faces");
    return mesh;
}

const GpuMesh& shuffledTorus() {
    static const GpuMesh mesh = [] {
        GpuMesh shuffled = torus(200, 200, "torus of 80k faces, shuffled");
        std::vector<std::uint32_t>& indices = shuffled.vertices.indices;
        // Whole triangles are shuffled, not single indices, so each keeps its three corners in
        // their order and the surface drawn is unchanged.
        std::vector<std::size_t> order(indices.size() / 3);
        for (std::size_t t = 0; t < order.size(); ++t) {
            order[t] = t;
        }
        // The seed is fixed, so the order repeats from run to run. Another standard library may
        // shuffle differently from the same seed.
        std::shuffle(order.begin(), order.end(), std::mt19937_64(25));
        std::vector<std::uint32_t> listed;
        for (const std::size_t t : order) {
            listed.insert(listed.end(), {indices[t * 3], indices[t * 3 + 1], indices[t * 3 + 2]});
        }
        indices = std::move(listed);
        return shuffled;
    }();
    return mesh;
}

} // namespace tessarin::test
