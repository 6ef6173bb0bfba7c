// The pieces every buffer target's unit is made of: one object's interleaved vertices with its
// names, the element text and bytes of its arrays, constants, the box, material constants.
#pragma once

#include "mesh/draw_groups.h"
#include "mesh/scene.h"
#include "writer/byte_literals.h"
#include "writer/interleaved_vertices.h"
#include "writer/material_constants.h"
#include "writer/object_table.h"
#include "writer/source_sink.h"
#include "writer/vertex_quantisation.h"
#include "writer/writer_options.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// Indices up to this many vertices fit 16 bits; above, 32.
inline constexpr std::size_t kShortIndexVertices = 65536;

// One object of a buffer unit, in its indexed form: the name its code is known by, its
// interleaved vertices (with their indices when shared), and its material groups.
struct UnitMesh {
    std::string name;
    InterleavedVertices vertices;
    const ObjectMaterial* material = nullptr;
    // The object it is made of, for the unit's table: its node name, its identifier, and its
    // node's transform (null without one).
    std::string_view nodeName;
    std::string identifier;
    const NodeTransform* transform = nullptr;
    std::int32_t node = -1; // among the unit's animation nodes (--animation)
    // The most vertices one index counts among, where that is fewer than all of them (the joined
    // buffers of a merged unit, whose indices count from each object's base vertex); 0: all.
    std::size_t indexedSpan = 0;
    // --quantize: the vertices packed, in their order; the unit holds these bytes in place of
    // the floats (which the box and the counts still come from).
    std::optional<QuantisedVertices> packed{};

    // The colour reaches the shader at location 3: the vertices' own, or each group's.
    bool colorInput() const { return vertices.format.colors || material != nullptr; }

    bool shortIndices() const {
        return (indexedSpan > 0 ? indexedSpan : vertices.vertexCount()) <= kShortIndexVertices;
    }
};

void putSize(SourceSink& sink, std::size_t value);
void putVec(SourceSink& sink, const Vec3f& v);

// The records, one a line; an empty list holds one zero so that the array can be declared.
void putFloatElements(SourceSink& sink, const InterleavedVertices& vertices, const TextJobs& jobs);
// The indices, one face a line; an empty list holds one zero like the records.
void putIndexElements(SourceSink& sink, const InterleavedVertices& vertices, const TextJobs& jobs);

// The bytes of the records and of the indices, as the element text writes their values (an
// empty list one zero).
ByteArray vertexBytes(const InterleavedVertices& vertices);
ByteArray indexBytes(const InterleavedVertices& vertices, std::size_t indexSize);

std::size_t indexSize(const UnitMesh& mesh);
// The sizes of those bytes: the floats and the indices written, an empty list one zero.
std::size_t vertexByteCount(const UnitMesh& mesh);
std::size_t indexByteCount(const UnitMesh& mesh);

// "qualifiers name what value;" and a line end.
void putConstant(SourceSink& sink, std::string_view qualifiers, const std::string& name,
                 std::string_view what, std::size_t value);

// prefix + "bounds_min[3]" and prefix + "bounds_max[3]": constexpr where finite, else const.
void putBounds(SourceSink& sink, const std::string& prefix, const InterleavedVertices& vertices);

// The record type's name: in the data unit's namespace, or after the unit's function.
std::string materialRecordName(const WriterOptions& options);
bool anyMaterial(const std::vector<UnitMesh>& meshes);
// The object's material constants, each name after the prefix (none without a material).
void putMeshMaterial(SourceSink& sink, const WriterOptions& options, const UnitMesh& mesh,
                     std::string_view prefix);

// The drawings of the meshes in order (null: drawn without materials), and a mesh's row of its
// unit's object table (name, identifier, counts, box, material, transform; the functions or
// arrays are the writer's to fill in).
std::vector<const ObjectMaterial*> meshMaterials(const std::vector<UnitMesh>& meshes);
ObjectRow bufferRow(const UnitMesh& mesh, int material);

// #include "headerName" and an empty line.
void putIncludeOfHeader(SourceSink& sink, const WriterOptions& options);

} // namespace tessarin
