// The in-memory mesh: the records one ASE object is read into and the writers print.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tessarin {

// A position, a normal, or a texture vertex (u, v, w held in x, y, z).
struct Vec3f {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
};

// A triangle: 0-based indices into the vertices, and its smoothing group (-1 for none): the
// first number of its *MESH_SMOOTHING list, as the classic layouts read it.
struct MeshFace {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    std::int32_t smoothing = 0;
};

// A texture triangle: indices into the texture vertices for corners a, b, c of the face
// at the same position.
struct TexFace {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};

// The vertex normals of one face at its corners a, b and c.
struct CornerNormals {
    Vec3f a;
    Vec3f b;
    Vec3f c;
};

// The kind of generated code, numbered as the dialogue's menu offers it.
enum class OutputKind : std::int32_t {
    DisplayList = 1,
    VertexArray = 2,
    IndexedVertexArray = 3,
};

// A face's smoothing groups as a mask: bit g - 1 set for group g (1 to 32); 0 for no group.
using SmoothingGroups = std::uint32_t;

// Four counts and seven arrays. An absent array (std::nullopt) has not been read; a present one
// may still have no entries. faceNormals and cornerNormals are present or absent together.
// Entry i of smoothingGroups, faceNormals, cornerNormals and texFaces belongs to entry i of faces.
struct Mesh {
    std::int32_t numFaces = 0;
    std::int32_t numVertices = 0;
    std::optional<std::vector<Vec3f>> vertices;
    std::optional<std::vector<MeshFace>> faces;
    // Every group of each face's *MESH_SMOOTHING list, where MeshFace::smoothing keeps only the
    // first; the readers make it with the faces, of the same length. No layout prints it: the
    // smooth normals are built from it.
    std::optional<std::vector<SmoothingGroups>> smoothingGroups;
    std::int32_t numTexFaces = 0;
    std::int32_t numTexVertices = 0;
    std::optional<std::vector<Vec3f>> faceNormals;
    std::optional<std::vector<Vec3f>> texVertices;
    std::optional<std::vector<TexFace>> texFaces;
    std::optional<std::vector<CornerNormals>> cornerNormals;

    // What only a scene's objects carry (the command line's --object and --all read them; the
    // classic reading of a whole file leaves them absent): vertex colours, r, g, b in x, y, z,
    // with colour faces indexing them for corners a, b, c of the face at the same position, and
    // each face's material id (*MESH_MTLID), entry i for face i.
    std::int32_t numColorVertices = 0;
    std::int32_t numColorFaces = 0;
    std::optional<std::vector<Vec3f>> colorVertices;
    std::optional<std::vector<TexFace>> colorFaces;
    std::optional<std::vector<std::int32_t>> faceMaterials;

    // The normals pass built the normals from the faces (flat or from the smoothing groups)
    // rather than keeping the file's: every kind then sends each corner its own normal (the
    // immediate kind a glNormal per corner, the indexed kind a vertex for each distinct corner,
    // as --split makes them), since a built normal is meant for its corner. The file's normals
    // keep the classic rules of each kind.
    bool normalsBuilt = false;

    bool hasNormals() const { return faceNormals.has_value() && cornerNormals.has_value(); }
    bool hasTexture() const { return texVertices.has_value() && texFaces.has_value(); }
    bool hasColors() const { return colorVertices.has_value() && colorFaces.has_value(); }
    // False when the file gave no face to draw: no face list, or an empty one.
    bool hasFaces() const { return faces.has_value() && !faces->empty(); }
};

} // namespace tessarin
