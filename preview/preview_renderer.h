// Draws a preview picture of a mesh the way the generated code of a kind would draw it.
#pragma once

#include "mesh/drawn_colours.h"
#include "mesh/mesh.h"
#include "preview/image.h"
#include "preview/triangle_rasterizer.h"

#include <cstdint>
#include <span>

namespace tessarin {

inline constexpr int kMaxPreviewViewSize = 4096;

struct BackgroundColour {
    std::uint8_t red = 34;
    std::uint8_t green = 38;
    std::uint8_t blue = 46;
};

struct PreviewOptions {
    // Size of each of the two views in pixels; values outside 1 to kMaxPreviewViewSize are
    // clamped into that range.
    int viewWidth = 512;
    int viewHeight = 512;
    // Towards the light, in model space (after the axis turn, +Y up); need not be of unit
    // length. A zero or non-finite direction falls back to the default.
    Vec3f lightDirection{0.3F, 0.8F, 0.5F};
    BackgroundColour background;
    // Colour at full light of the front side of a face, and of a face drawn as a back face.
    SurfaceColour frontSurface{228.0F, 222.0F, 206.0F};
    SurfaceColour backSurface{224.0F, 48.0F, 72.0F};
    // The indexed kind with one vertex per distinct corner: every corner keeps its own normal
    // and the whole vertex list, so it draws exactly as the vertex arrays do.
    bool splitVertices = false;
    // The colour the code draws each corner in, three per face the picture draws (see
    // selectionCornerColours); empty: the code sets none, and every face is frontSurface. A
    // colour, each channel taken within 0 to 1, tints frontSurface, so white is frontSurface.
    std::span<const CornerColour> cornerColours;
};

// Renders the mesh, exactly as its fields stand (after the axis turn, as the writers see it),
// into an opaque picture of 2 * viewWidth by viewHeight pixels: on the left the front view, on
// the right the three-quarter view (both described in preview/view_camera.h).
//
// What is drawn: faces 0 to numFaces - 1 that the face array holds, each a triangle through the
// vertices its corners index; nothing when the face or the vertex array is absent. A corner
// index outside the vertex array reads the position (0, 0, 0); for the indexed kind the vertex
// array ends at numVertices when that is smaller, as the generated array does. A triangle with a
// non-finite coordinate at any corner is skipped, and takes no part in the fitting; degenerate
// triangles fill nothing. Nothing but the background is drawn for a mesh with nothing to draw.
//
// Projection: orthographic. In each view the model is turned by the view's rotation, and the
// bounding box, in view space, of the corners of every drawn triangle is fitted to the view as
// ViewFit describes: centred, scaled uniformly so that it fills the view less a margin of 5% of
// the view's width and height on each side. Pixel centres are sampled, with a top-left rule on
// edges and 8 subpixel bits, and a depth buffer keeps the nearest surface.
//
// Normals: those the kind's generated code sends (see SentNormals): kind 1 the face normal of
// every face when the first face has no smoothing group, else the corner normals; kind 2 the
// corner normals; kind 3 one normal per vertex, the corner normal of its first use in face
// order, gathered for the vertices the vertex array holds. A normal outside its array reads as
// zero; without normals each triangle is lit by the normal of its plane. An unknown kind draws
// as kind 2 without normals.
//
// Lighting: one directional light, per corner and interpolated as OpenGL's smooth shading does:
// intensity 0.3 + 0.7 * max(0, n . l) for the unit normal n and the unit light direction l; a
// zero or non-finite normal gets 0.3 only.
//
// Colours: a front face is drawn in frontSurface tinted by its corners' colours, interpolated as
// OpenGL's smooth shading does; back faces keep backSurface.
//
// Back faces: a triangle is drawn in backSurface when its corners run clockwise on the picture
// (OpenGL's back face with its default glFrontFace(GL_CCW)), or when every usable normal of its
// corners points to the back side of its plane (n . p < 0, where p is the normal of the plane
// on the side from which the corners run counter-clockwise). The first catches reversed
// winding, the second inward normals on a correctly wound mesh; corners whose normals merely
// disagree (kind 3's shared vertex on a hard edge) or lean away from the eye at a silhouette
// do not tint. A triangle that is a back face by its winding is lit with its normals reversed,
// as OpenGL's two-sided lighting does, so its shape still reads.
//
// Has no failure of its own and never reads outside an array. Memory: the picture, a depth
// buffer of one view, and a few bytes per vertex; the faces are only walked.
Image renderPreview(const Mesh& mesh, OutputKind kind, const PreviewOptions& options = {});

} // namespace tessarin
