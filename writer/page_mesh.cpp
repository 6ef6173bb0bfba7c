// The selection as the viewer page draws it: the corners, normals and colours of the code.
#include "writer/page_mesh.h"

#include "mesh/mesh_lookup.h"
#include "mesh/shading_normals.h"
#include "writer/layout_pieces.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tessarin {
namespace {

using Vec3 = std::array<double, 3>;

Vec3 toDouble(const Vec3f& v) {
    return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

bool isFinite(const Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double dot(const Vec3& p, const Vec3& q) {
    return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
}

// A normal of unit length, or zero where it has no direction (zero, or not finite): the page
// then lights it by the ambient term alone, as the preview does.
Vec3f unitOrZero(const Vec3f& normal) {
    const Vec3 n = toDouble(normal);
    const double length = std::sqrt(dot(n, n));
    if (!(length > 0.0) || !std::isfinite(length)) {
        return {};
    }
    return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
            static_cast<float>(n[2] / length)};
}

// A colour channel as a framebuffer holds it: clamped to 0 to 1, and 0 for NaN.
float channel(float value) {
    return value > 0.0F ? std::min(value, 1.0F) : 0.0F;
}

Vec3f clamped(const Vec3f& colour) {
    return {channel(colour.x), channel(colour.y), channel(colour.z)};
}

// The indexed kind writes a vertex per distinct corner where asked (--split, the buffer targets)
// and wherever the mesh's normals were built; otherwise one vertex per file vertex.
bool splitsVertices(const Mesh& mesh, const CodeForm& form) {
    return form.kind == OutputKind::IndexedVertexArray &&
           indexedSplitsVertices(mesh,
                                 form.writer.splitVertices || form.writer.target != Target::Legacy);
}

// The vertex colours are in the code of every object of a scene and of one object in a unit;
// one object alone in a fragment is the classic code of its text, which has none.
bool drawsVertexColours(const DrawnObject& object, const CodeForm& form) {
    return object.vertexColors && object.mesh.hasColors() && (form.scene || form.writer.wrapped());
}

// The faces of one object as its code draws them. Corner indices map to slots: slot i is vertex
// i below the kind's vertex limit, and the one slot at the limit stands for every index outside,
// whose position reads as the origin (as in the preview).
class DrawnFaces {
public:
    DrawnFaces(const DrawnObject& object, const CodeForm& form)
        : mesh_(object.mesh),
          perVertex_(form.kind == OutputKind::IndexedVertexArray && !splitsVertices(mesh_, form)),
          vertexLimit_(perVertex_ ? boundedCount(mesh_.numVertices, mesh_.vertices)
                                  : entryCount(mesh_.vertices)),
          faceCount_(mesh_.vertices ? boundedCount(mesh_.numFaces, mesh_.faces) : 0),
          normals_(mesh_, sentNormals(mesh_, form.kind, splitsVertices(mesh_, form)), vertexLimit_),
          colours_(drawsVertexColours(object, form)) {
        finite_.resize(vertexLimit_ + 1);
        for (std::size_t slot = 0; slot < finite_.size(); ++slot) {
            finite_[slot] = isFinite(position(slot)) ? 1 : 0;
        }
        if (colours_ && perVertex_) {
            // The indexed kind's colour array holds each vertex's colour of its first use.
            slotColours_.resize(vertexLimit_);
            gatherFirstUse(
                mesh_, static_cast<std::int64_t>(faceCount_), slotColours_,
                [this](std::int64_t face, int corner) { return cornerColor(mesh_, face, corner); });
        }
    }

    std::size_t faceCount() const { return faceCount_; }
    bool sendsNormals() const { return normals_.sent() != SentNormals::None; }
    bool hasColours() const { return colours_; }

    std::array<std::size_t, 3> slotsOf(std::size_t face) const {
        const MeshFace& corners = (*mesh_.faces)[face];
        return {slotOf(corners.a), slotOf(corners.b), slotOf(corners.c)};
    }

    bool drawn(const std::array<std::size_t, 3>& slots) const {
        return finite_[slots[0]] != 0 && finite_[slots[1]] != 0 && finite_[slots[2]] != 0;
    }

    Vec3f position(std::size_t slot) const {
        return slot < vertexLimit_ ? (*mesh_.vertices)[slot] : Vec3f{};
    }

    CornerNormals normals(std::size_t face) const {
        return normals_.at(face, (*mesh_.faces)[face]);
    }

    Vec3f colour(std::size_t face, int corner, std::size_t slot) const {
        if (perVertex_) {
            return entryOrZero(slotColours_, static_cast<std::int64_t>(slot));
        }
        return cornerColor(mesh_, static_cast<std::int64_t>(face), corner);
    }

private:
    std::size_t slotOf(std::int32_t index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= vertexLimit_) {
            return vertexLimit_;
        }
        return static_cast<std::size_t>(index);
    }

    const Mesh& mesh_;
    bool perVertex_;
    std::size_t vertexLimit_;
    std::size_t faceCount_;
    ShadingNormals normals_;
    bool colours_;
    std::vector<std::uint8_t> finite_;
    std::vector<Vec3f> slotColours_;
};

// True when the triangle's normals say it is seen from its back: some normal has a direction,
// and every one that has points to the back side of its plane (as the preview tints it). Normals
// that merely disagree among themselves, or lean away at a silhouette, do not count.
bool normalsAgainstWinding(const CornerNormals& normals, const Vec3f& plane) {
    const Vec3 p = toDouble(plane);
    bool anyUsable = false;
    for (const Vec3f& normal : {normals.a, normals.b, normals.c}) {
        const Vec3 n = toDouble(normal);
        const double length = std::sqrt(dot(n, n));
        if (!(length > 0.0) || !std::isfinite(length)) {
            continue;
        }
        if (!(dot(n, p) < 0.0)) {
            return false;
        }
        anyUsable = true;
    }
    return anyUsable;
}

// One vertex of the page as a key: the slot of its position and the bits of its normal and
// colour, so that equal keys always draw the same.
struct VertexKey {
    std::uint32_t slot = 0;
    std::array<std::uint32_t, 6> bits{};

    bool operator==(const VertexKey&) const = default;
};

VertexKey keyOf(std::size_t slot, const Vec3f& normal, const Vec3f& colour) {
    return {static_cast<std::uint32_t>(slot),
            {std::bit_cast<std::uint32_t>(normal.x), std::bit_cast<std::uint32_t>(normal.y),
             std::bit_cast<std::uint32_t>(normal.z), std::bit_cast<std::uint32_t>(colour.x),
             std::bit_cast<std::uint32_t>(colour.y), std::bit_cast<std::uint32_t>(colour.z)}};
}

std::uint64_t hashOf(const VertexKey& key) {
    std::uint64_t hash = key.slot * 0x9E3779B97F4A7C15ULL;
    for (const std::uint32_t word : key.bits) {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 29;
    }
    return hash;
}

// The vertices of one object, each distinct key once, numbered in order of first use: an open
// addressing table of vertex numbers that doubles when half full.
class VertexTable {
public:
    VertexTable(PageObject& object, const PageScene& scene, const DrawnFaces& faces)
        : object_(object), scene_(scene), faces_(faces), table_(kFirstSize, kEmpty) {}

    std::uint32_t numberOf(std::size_t slot, const Vec3f& normal, const Vec3f& colour) {
        const VertexKey key = keyOf(slot, normal, colour);
        const std::size_t mask = table_.size() - 1;
        for (std::size_t at = hashOf(key) & mask;; at = (at + 1) & mask) {
            const std::uint32_t number = table_[at];
            if (number == kEmpty) {
                const std::uint32_t added = add(key, slot, normal, colour);
                table_[at] = added;
                if (2 * keys_.size() > table_.size()) {
                    grow();
                }
                return added;
            }
            if (keys_[number] == key) {
                return number;
            }
        }
    }

private:
    static constexpr std::size_t kFirstSize = 1024;
    static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t add(const VertexKey& key, std::size_t slot, const Vec3f& normal,
                      const Vec3f& colour) {
        const Vec3 p = toDouble(faces_.position(slot));
        for (std::size_t i = 0; i < 3; ++i) {
            object_.positions.push_back(
                static_cast<float>((p[i] - scene_.centre[i]) * scene_.scale));
        }
        if (faces_.sendsNormals()) {
            object_.normals.insert(object_.normals.end(), {normal.x, normal.y, normal.z});
        }
        if (faces_.hasColours()) {
            object_.colours.insert(object_.colours.end(), {colour.x, colour.y, colour.z});
        }
        keys_.push_back(key);
        return static_cast<std::uint32_t>(keys_.size() - 1);
    }

    void grow() {
        std::vector<std::uint32_t> larger(table_.size() * 2, kEmpty);
        const std::size_t mask = larger.size() - 1;
        for (std::size_t number = 0; number < keys_.size(); ++number) {
            std::size_t at = hashOf(keys_[number]) & mask;
            while (larger[at] != kEmpty) {
                at = (at + 1) & mask;
            }
            larger[at] = static_cast<std::uint32_t>(number);
        }
        table_ = std::move(larger);
    }

    PageObject& object_;
    const PageScene& scene_;
    const DrawnFaces& faces_;
    std::vector<std::uint32_t> table_;
    std::vector<VertexKey> keys_;
};

// The face ranges the object is drawn in, each with its colour: its material groups, or every
// face in white.
std::vector<DrawGroup> groupsOf(const DrawnObject& object, std::size_t faceCount) {
    if (object.material != nullptr && !object.material->groups.empty()) {
        return object.material->groups;
    }
    DrawGroup all;
    all.faceCount = static_cast<std::int64_t>(faceCount);
    return {all};
}

class ObjectBuilder {
public:
    ObjectBuilder(const DrawnObject& object, const CodeForm& form, const PageScene& scene)
        : source_(object), faces_(object, form), vertices_(page_, scene, faces_) {
        page_.name = object.name;
        page_.fileVertices = static_cast<std::int64_t>(entryCount(object.mesh.vertices));
        page_.triangles = static_cast<std::int64_t>(faces_.faceCount());
    }

    PageObject build() {
        for (const DrawGroup& group : groupsOf(source_, faces_.faceCount())) {
            addGroup(group);
        }
        return std::move(page_);
    }

private:
    // The group's triangles that can be drawn, those whose normals contradict their winding
    // last, so that they are one range of their own.
    void addGroup(const DrawGroup& group) {
        PageGroup drawn;
        drawn.firstIndex = static_cast<std::uint32_t>(page_.indices.size());
        const Vec3f colour = clamped(group.color);
        drawn.colour = {colour.x, colour.y, colour.z};
        const auto first = static_cast<std::size_t>(std::max<std::int64_t>(group.firstFace, 0));
        const std::size_t end =
            std::min(faces_.faceCount(),
                     first + static_cast<std::size_t>(std::max<std::int64_t>(group.faceCount, 0)));
        inward_.clear();
        for (std::size_t face = first; face < end; ++face) {
            addFace(face, false);
        }
        for (const std::size_t face : inward_) {
            addFace(face, true);
        }
        drawn.indexCount = static_cast<std::uint32_t>(page_.indices.size()) - drawn.firstIndex;
        drawn.inwardCount = static_cast<std::uint32_t>(inward_.size() * 3);
        if (drawn.indexCount > 0) {
            page_.groups.push_back(drawn);
        }
    }

    void addFace(std::size_t face, bool inward) {
        const std::array<std::size_t, 3> slots = faces_.slotsOf(face);
        if (!faces_.drawn(slots)) {
            return;
        }
        const CornerNormals normals = faces_.normals(face);
        if (!inward && faces_.sendsNormals()) {
            const Vec3f plane = trianglePlaneNormal(
                faces_.position(slots[0]), faces_.position(slots[1]), faces_.position(slots[2]));
            if (normalsAgainstWinding(normals, plane)) {
                inward_.push_back(face);
                return;
            }
        }
        const std::array<Vec3f, 3> corners{normals.a, normals.b, normals.c};
        for (int corner = 0; corner < 3; ++corner) {
            const auto k = static_cast<std::size_t>(corner);
            const Vec3f normal = faces_.sendsNormals() ? unitOrZero(corners[k]) : Vec3f{};
            const Vec3f colour =
                faces_.hasColours() ? clamped(faces_.colour(face, corner, slots[k])) : Vec3f{};
            page_.indices.push_back(vertices_.numberOf(slots[k], normal, colour));
        }
    }

    const DrawnObject& source_;
    PageObject page_;
    DrawnFaces faces_;
    VertexTable vertices_;
    std::vector<std::size_t> inward_;
};

// The box of every drawn triangle's corners over all objects.
std::optional<std::array<Vec3, 2>> boxOf(std::span<const DrawnObject> objects,
                                         const CodeForm& form) {
    std::optional<std::array<Vec3, 2>> box;
    for (const DrawnObject& object : objects) {
        const DrawnFaces faces(object, form);
        for (std::size_t face = 0; face < faces.faceCount(); ++face) {
            const std::array<std::size_t, 3> slots = faces.slotsOf(face);
            if (!faces.drawn(slots)) {
                continue;
            }
            for (const std::size_t slot : slots) {
                const Vec3 p = toDouble(faces.position(slot));
                if (!box) {
                    box = std::array<Vec3, 2>{p, p};
                }
                for (std::size_t i = 0; i < 3; ++i) {
                    (*box)[0][i] = std::min((*box)[0][i], p[i]);
                    (*box)[1][i] = std::max((*box)[1][i], p[i]);
                }
            }
        }
    }
    return box;
}

} // namespace

std::int64_t PageScene::fileVertices() const {
    std::int64_t count = 0;
    for (const PageObject& object : objects) {
        count += object.fileVertices;
    }
    return count;
}

std::int64_t PageScene::triangles() const {
    std::int64_t count = 0;
    for (const PageObject& object : objects) {
        count += object.triangles;
    }
    return count;
}

PageScene buildPageScene(std::span<const DrawnObject> objects, const CodeForm& form) {
    PageScene scene;
    scene.box = boxOf(objects, form);
    if (scene.box) {
        double radiusSquared = 0.0;
        for (std::size_t i = 0; i < 3; ++i) {
            scene.centre[i] = ((*scene.box)[0][i] + (*scene.box)[1][i]) * 0.5;
            const double half = ((*scene.box)[1][i] - (*scene.box)[0][i]) * 0.5;
            radiusSquared += half * half;
        }
        // A finite float box keeps the sum far inside the double range.
        const double radius = std::sqrt(radiusSquared);
        scene.scale = radius > 0.0 ? 1.0 / radius : 1.0;
    }
    scene.objects.reserve(objects.size());
    for (const DrawnObject& object : objects) {
        scene.objects.push_back(ObjectBuilder(object, form, scene).build());
    }
    return scene;
}

} // namespace tessarin
