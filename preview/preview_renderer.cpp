// The preview: which triangles are drawn, the two fitted views, lighting and the back-face tint.
#include "preview/preview_renderer.h"

#include "mesh/mesh_lookup.h"
#include "mesh/shading_normals.h"
#include "preview/view_camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tessarin {
namespace {

constexpr double kAmbient = 0.3;
constexpr double kDiffuse = 0.7;
constexpr Vec3d kDefaultLight{0.3, 0.8, 0.5};

Vec3d toDouble(const Vec3f& v) {
    return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

bool isFinite(const Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3d unitOr(const Vec3d& v, const Vec3d& fallback) {
    const double length = std::sqrt(dot(v, v));
    if (!(length > 0.0) || !std::isfinite(length)) {
        return fallback;
    }
    return {v.x / length, v.y / length, v.z / length};
}

// How far into the vertex array the kind's generated code reaches: the indexed kind's array ends
// at the vertex count, while split vertices take their positions from the whole list.
std::size_t vertexLimitFor(const Mesh& mesh, OutputKind kind, bool splitVertices) {
    if (kind == OutputKind::IndexedVertexArray && !indexedSplitsVertices(mesh, splitVertices)) {
        return boundedCount(mesh.numVertices, mesh.vertices);
    }
    return entryCount(mesh.vertices);
}

// The mesh reduced to what the views draw. Corner indices map to slots: slot i is vertex i for
// i below the vertex limit, and the one extra slot at the limit stands for every index outside,
// whose position reads as the origin.
class DrawnMesh {
public:
    DrawnMesh(const Mesh& mesh, OutputKind kind, bool splitVertices)
        : mesh_(mesh), vertexLimit_(vertexLimitFor(mesh, kind, splitVertices)),
          faceCount_(mesh.vertices ? boundedCount(mesh.numFaces, mesh.faces) : 0),
          normals_(mesh, sentNormals(mesh, kind, splitVertices), vertexLimit_),
          slotState_(vertexLimit_ + 1, SlotState::Unused) {
        markDrawnSlots();
    }

    std::size_t faceCount() const { return faceCount_; }
    const MeshFace& face(std::size_t i) const { return (*mesh_.faces)[i]; }
    std::size_t slotCount() const { return slotState_.size(); }

    std::size_t slotOf(std::int32_t index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= vertexLimit_) {
            return vertexLimit_;
        }
        return static_cast<std::size_t>(index);
    }

    Vec3f position(std::size_t slot) const {
        return slot < vertexLimit_ ? (*mesh_.vertices)[slot] : Vec3f{};
    }

    // True for the slots of triangles that are drawn: every corner of a face whose three
    // corners are finite.
    bool drawn(std::size_t slot) const { return slotState_[slot] == SlotState::Drawn; }
    bool drawn(const std::array<std::size_t, 3>& slots) const {
        return drawn(slots[0]) && drawn(slots[1]) && drawn(slots[2]);
    }
    std::array<std::size_t, 3> slotsOf(const MeshFace& face) const {
        return {slotOf(face.a), slotOf(face.b), slotOf(face.c)};
    }

    Vec3f planeNormal(const std::array<std::size_t, 3>& slots) const {
        return trianglePlaneNormal(position(slots[0]), position(slots[1]), position(slots[2]));
    }
    CornerNormals normals(std::size_t faceIndex) const {
        return normals_.at(faceIndex, face(faceIndex));
    }
    // False when the code sends no normal: the one current normal says nothing of a face's side.
    bool sendsNormals() const { return normals_.sent() != SentNormals::None; }

private:
    enum class SlotState : std::uint8_t { Unused, NotFinite, Drawn };

    void markDrawnSlots() {
        std::vector<std::uint8_t> finite(slotState_.size());
        for (std::size_t slot = 0; slot < finite.size(); ++slot) {
            finite[slot] = isFinite(position(slot)) ? 1 : 0;
        }
        for (std::size_t i = 0; i < faceCount_; ++i) {
            const std::array<std::size_t, 3> slots = slotsOf(face(i));
            if (finite[slots[0]] != 0 && finite[slots[1]] != 0 && finite[slots[2]] != 0) {
                for (const std::size_t slot : slots) {
                    slotState_[slot] = SlotState::Drawn;
                }
            }
        }
    }

    const Mesh& mesh_;
    std::size_t vertexLimit_;
    std::size_t faceCount_;
    ShadingNormals normals_;
    std::vector<SlotState> slotState_;
};

// A normal as the lighting sees it: its cosine towards the light, and whether it lies on the
// back side of its triangle's plane.
struct NormalLight {
    bool usable = false;
    double towardLight = 0.0;
    bool againstWinding = false;
};

NormalLight lightNormal(const Vec3f& normal, const Vec3d& light, const Vec3d& plane) {
    const Vec3d n = toDouble(normal);
    const double length = std::sqrt(dot(n, n));
    if (!(length > 0.0) || !std::isfinite(length)) {
        return {};
    }
    return {true, dot(n, light) / length, dot(n, plane) < 0.0};
}

// True when the triangle has usable normals and every one of them contradicts its winding.
// Normals that merely disagree among themselves (kind 3's shared vertex on a hard edge) do not
// count, nor do normals that lean away from the eye at a silhouette.
bool normalsContradictWinding(const std::array<NormalLight, 3>& normals) {
    bool anyUsable = false;
    for (const NormalLight& normal : normals) {
        if (normal.usable) {
            if (!normal.againstWinding) {
                return false;
            }
            anyUsable = true;
        }
    }
    return anyUsable;
}

float intensity(const NormalLight& normal, double side) {
    if (!normal.usable) {
        return static_cast<float>(kAmbient);
    }
    return static_cast<float>(kAmbient + kDiffuse * std::max(0.0, side * normal.towardLight));
}

// The surface in a colour the code sets: each channel (within 0 to 1, as the framebuffer keeps
// it) times the surface's.
SurfaceColour tinted(const SurfaceColour& surface, const CornerColour& colour) {
    const auto channel = [](float value) {
        return std::isnan(value) ? 0.0F : std::clamp(value, 0.0F, 1.0F);
    };
    return {surface.red * channel(colour.red), surface.green * channel(colour.green),
            surface.blue * channel(colour.blue)};
}

std::int32_t toSubpixels(double pixel, int size) {
    const double clamped = std::clamp(pixel, 0.0, static_cast<double>(size));
    return static_cast<std::int32_t>(std::floor(clamped * kSubpixelScale + 0.5));
}

class ViewPainter {
public:
    ViewPainter(const DrawnMesh& scene, const PreviewOptions& options, const Vec3d& light)
        : scene_(scene), options_(options), light_(light), corners_(scene.slotCount()) {}

    void paint(PreviewView view, Image& image, int left, int width, int height) {
        const ViewOrientation orientation = orientationOf(view);
        const ViewFit fit(boxOfDrawnSlots(orientation), width, height);
        placeCorners(orientation, fit, width, height);
        RasterTarget target(image, left, width, height);
        for (std::size_t i = 0; i < scene_.faceCount(); ++i) {
            paintFace(i, target);
        }
    }

private:
    ViewBox boxOfDrawnSlots(const ViewOrientation& orientation) const {
        ViewBox box;
        for (std::size_t slot = 0; slot < scene_.slotCount(); ++slot) {
            if (scene_.drawn(slot)) {
                box.add(orientation.apply(toDouble(scene_.position(slot))));
            }
        }
        return box;
    }

    void placeCorners(const ViewOrientation& orientation, const ViewFit& fit, int width,
                      int height) {
        for (std::size_t slot = 0; slot < scene_.slotCount(); ++slot) {
            if (!scene_.drawn(slot)) {
                continue;
            }
            const Vec3d p = orientation.apply(toDouble(scene_.position(slot)));
            corners_[slot] = {toSubpixels(fit.pixelX(p.x), width),
                              toSubpixels(fit.pixelY(p.y), height),
                              static_cast<float>(fit.depth(p.z)), 0.0F};
        }
    }

    void paintFace(std::size_t faceIndex, RasterTarget& target) const {
        const std::array<std::size_t, 3> slots = scene_.slotsOf(scene_.face(faceIndex));
        if (!scene_.drawn(slots)) {
            return;
        }
        std::array<RasterCorner, 3> corners{corners_[slots[0]], corners_[slots[1]],
                                            corners_[slots[2]]};
        const std::int64_t area = twiceSignedArea(corners[0], corners[1], corners[2]);
        if (area == 0 || !target.mayCoverPixels(corners[0], corners[1], corners[2])) {
            return;
        }
        // Rows run downwards, so a positive area is clockwise on the picture: a back face.
        const bool backWound = area > 0;
        const Vec3f plane = scene_.planeNormal(slots);
        const CornerNormals normals = scene_.normals(faceIndex);
        const Vec3d planeDirection = toDouble(plane);
        const std::array<NormalLight, 3> lit{lightNormal(normals.a, light_, planeDirection),
                                             lightNormal(normals.b, light_, planeDirection),
                                             lightNormal(normals.c, light_, planeDirection)};
        const bool back = backWound || (scene_.sendsNormals() && normalsContradictWinding(lit));
        const double side = backWound ? -1.0 : 1.0;
        for (std::size_t k = 0; k < 3; ++k) {
            corners[k].shade = intensity(lit[k], side);
        }
        const std::span<const CornerColour> colours = options_.cornerColours;
        const std::size_t first = faceIndex * kCornersPerFace;
        if (back || colours.size() < first + kCornersPerFace) {
            target.fill(corners[0], corners[1], corners[2],
                        back ? options_.backSurface : options_.frontSurface);
            return;
        }
        target.fill(corners[0], corners[1], corners[2],
                    {tinted(options_.frontSurface, colours[first]),
                     tinted(options_.frontSurface, colours[first + 1]),
                     tinted(options_.frontSurface, colours[first + 2])});
    }

    const DrawnMesh& scene_;
    const PreviewOptions& options_;
    Vec3d light_;
    std::vector<RasterCorner> corners_;
};

void fillBackground(Image& image, const BackgroundColour& colour) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        image.rgba[i] = colour.red;
        image.rgba[i + 1] = colour.green;
        image.rgba[i + 2] = colour.blue;
        image.rgba[i + 3] = 255;
    }
}

} // namespace

Image renderPreview(const Mesh& mesh, OutputKind kind, const PreviewOptions& options) {
    const int width = std::clamp(options.viewWidth, 1, kMaxPreviewViewSize);
    const int height = std::clamp(options.viewHeight, 1, kMaxPreviewViewSize);
    Image image(2 * width, height);
    fillBackground(image, options.background);

    const DrawnMesh scene(mesh, kind, options.splitVertices);
    if (scene.faceCount() == 0) {
        return image;
    }
    const Vec3d light = unitOr(toDouble(options.lightDirection), unitOr(kDefaultLight, {}));
    ViewPainter painter(scene, options, light);
    painter.paint(PreviewView::Front, image, 0, width, height);
    painter.paint(PreviewView::ThreeQuarter, image, width, width, height);
    return image;
}

} // namespace tessarin
