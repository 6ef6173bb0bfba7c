// The pieces every buffer target's unit is made of: the element text of its arrays, their bytes,
// constants, the box, the material constants of an object.
#include "writer/buffer_pieces.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "writer/parallel_text.h"

namespace tessarin {

void putSize(SourceSink& sink, std::size_t value) {
    sink.putInt64(static_cast<std::int64_t>(value));
}

void putVec(SourceSink& sink, const Vec3f& v) {
    sink.putChar('{');
    sink.putFloat(v.x);
    sink.putText(", ");
    sink.putFloat(v.y);
    sink.putText(", ");
    sink.putFloat(v.z);
    sink.putChar('}');
}

namespace {

// What a record line and an index line take at most, for the ranges' buffers.
constexpr std::size_t kRecordBytes = 160;
constexpr std::size_t kIndexLineBytes = 40;

} // namespace

// Record ranges may be formatted by several threads: a line's text depends on its record alone.
void putFloatElements(SourceSink& sink, const InterleavedVertices& vertices, const TextJobs& jobs) {
    if (vertices.floats.empty()) {
        sink.putText("\t0.f,\n");
        return;
    }
    const std::size_t step = vertices.format.floatsPerVertex();
    const auto records = static_cast<std::int64_t>(vertices.floats.size() / step);
    putInRanges(sink, records, jobs, kRecordBytes,
                [&](SourceSink& out, std::int64_t first, std::int64_t end) {
                    for (auto at = static_cast<std::size_t>(first) * step;
                         at < static_cast<std::size_t>(end) * step; at += step) {
                        out.putChar('\t');
                        for (std::size_t i = 0; i < step; ++i) {
                            out.putFloat(vertices.floats[at + i]);
                            out.putChar(',');
                        }
                        out.putChar('\n');
                    }
                });
}

void putIndexElements(SourceSink& sink, const InterleavedVertices& vertices, const TextJobs& jobs) {
    if (vertices.indices.empty()) {
        sink.putText("\t0,\n");
        return;
    }
    const auto faces = static_cast<std::int64_t>(vertices.indices.size() / 3);
    putInRanges(sink, faces, jobs, kIndexLineBytes,
                [&](SourceSink& out, std::int64_t first, std::int64_t end) {
                    for (auto at = static_cast<std::size_t>(first) * 3;
                         at < static_cast<std::size_t>(end) * 3; at += 3) {
                        out.putChar('\t');
                        for (std::size_t i = 0; i < 3; ++i) {
                            out.putInt64(vertices.indices[at + i]);
                            out.putChar(',');
                        }
                        out.putChar('\n');
                    }
                });
}

// The bytes of the records and of the indices, as putFloatElements and putIndexElements write
// their values (an empty list one zero).
ByteArray vertexBytes(const InterleavedVertices& vertices) {
    ByteArray bytes;
    for (const float value : vertices.floats) {
        bytes.addFloat(value);
    }
    if (vertices.floats.empty()) {
        bytes.addFloat(0.0F);
    }
    return bytes;
}

ByteArray indexBytes(const InterleavedVertices& vertices, std::size_t indexSize) {
    ByteArray bytes;
    for (const std::uint32_t index : vertices.indices) {
        bytes.addInteger(index, indexSize);
    }
    if (vertices.indices.empty()) {
        bytes.addInteger(0, indexSize);
    }
    return bytes;
}

std::size_t indexSize(const UnitMesh& mesh) {
    return mesh.shortIndices() ? 2 : 4;
}

// The sizes of those bytes: the floats and the indices written, an empty list one zero.
std::size_t vertexByteCount(const UnitMesh& mesh) {
    return std::max<std::size_t>(mesh.vertices.floats.size(), 1) * sizeof(float);
}

std::size_t indexByteCount(const UnitMesh& mesh) {
    return std::max<std::size_t>(mesh.vertices.indices.size(), 1) * indexSize(mesh);
}

void putConstant(SourceSink& sink, std::string_view qualifiers, const std::string& name,
                 std::string_view what, std::size_t value) {
    sink.putText(qualifiers);
    sink.putText(name);
    sink.putText(what);
    putSize(sink, value);
    sink.putText(";\n");
}

// The box of a mesh holding an infinity holds one too, whose text, (1e38f*10), overflows, which
// no constant expression may: the box is then const rather than constexpr.
void putBounds(SourceSink& sink, const std::string& prefix, const InterleavedVertices& vertices) {
    const float corners[] = {vertices.boundsMin.x, vertices.boundsMin.y, vertices.boundsMin.z,
                             vertices.boundsMax.x, vertices.boundsMax.y, vertices.boundsMax.z};
    const bool finite = std::all_of(std::begin(corners), std::end(corners),
                                    [](float value) { return std::isfinite(value); });
    const std::string_view qualifiers = finite ? "inline constexpr float " : "inline const float ";
    sink.putText(qualifiers);
    sink.putText(prefix);
    sink.putText("bounds_min[3] = ");
    putVec(sink, vertices.boundsMin);
    sink.putText(";\n");
    sink.putText(qualifiers);
    sink.putText(prefix);
    sink.putText("bounds_max[3] = ");
    putVec(sink, vertices.boundsMax);
    sink.putText(";\n");
}

std::string materialRecordName(const WriterOptions& options) {
    return options.target == Target::Data ? "material_record"
                                          : options.wrapName + "_material_record";
}

bool anyMaterial(const std::vector<UnitMesh>& meshes) {
    for (const UnitMesh& mesh : meshes) {
        if (mesh.material != nullptr) {
            return true;
        }
    }
    return false;
}

void putMeshMaterial(SourceSink& sink, const WriterOptions& options, const UnitMesh& mesh,
                     std::string_view prefix) {
    if (mesh.material != nullptr) {
        putMaterialConstants(sink, materialRecordName(options), prefix, *mesh.material,
                             static_cast<std::int64_t>(mesh.vertices.drawnCount()));
    }
}

std::vector<const ObjectMaterial*> meshMaterials(const std::vector<UnitMesh>& meshes) {
    std::vector<const ObjectMaterial*> drawings;
    drawings.reserve(meshes.size());
    for (const UnitMesh& mesh : meshes) {
        drawings.push_back(mesh.material);
    }
    return drawings;
}

ObjectRow bufferRow(const UnitMesh& mesh, int material) {
    ObjectRow row;
    row.name = mesh.nodeName;
    row.identifier = mesh.identifier;
    row.vertexCount = mesh.vertices.vertexCount();
    row.indexCount = mesh.vertices.indices.size();
    if (row.vertexCount > 0) {
        row.box.add(mesh.vertices.boundsMin);
        row.box.add(mesh.vertices.boundsMax);
    }
    row.material = material;
    if (mesh.transform != nullptr) {
        row.transform = restMatrix(*mesh.transform);
    }
    row.node = mesh.node;
    return row;
}

void putIncludeOfHeader(SourceSink& sink, const WriterOptions& options) {
    sink.putText("#include \"");
    sink.putText(options.headerName);
    sink.putText("\"\n\n");
}

} // namespace tessarin
