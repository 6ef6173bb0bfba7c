// Feedback passes, camera fitting and the render passes of the OpenGL test host.
#include "tests/gl/fragment_renderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace tessarin::gl {
namespace {

// A texture coordinate no fragment writes: a vertex that reports another one got its own.
constexpr GLfloat kTexCoordSentinel[4] = {-1234.5f, 678.25f, 0.0f, 1.0f};

constexpr int kCheckerTexels = 64;
constexpr std::size_t kFirstFeedbackFloats = std::size_t{1} << 20;
constexpr std::size_t kMostFeedbackFloats = std::size_t{1} << 28;
constexpr int kFittingPasses = 24;
constexpr double kStartHalfSize = 0x1p100;
// A vertex in GL_3D_COLOR_TEXTURE feedback, RGBA mode: window x, y, depth; colour; texture.
constexpr std::size_t kFeedbackVertexFloats = 3 + 4 + 4;

std::vector<std::uint8_t> checkerTexels() {
    std::vector<std::uint8_t> texels(std::size_t{kCheckerTexels} * kCheckerTexels * 4);
    constexpr int kCellTexels = kCheckerTexels / kCheckerCells;
    for (int t = 0; t < kCheckerTexels; ++t) {
        for (int s = 0; s < kCheckerTexels; ++s) {
            const bool dark = (s / kCellTexels + t / kCellTexels) % 2 == 0;
            std::uint8_t* texel = &texels[static_cast<std::size_t>(t * kCheckerTexels + s) * 4];
            std::fill(texel, texel + 3, dark ? kCheckerDark : kCheckerLight);
            texel[3] = 255;
        }
    }
    return texels;
}

// The eye looks down negative z, so the near plane comes from the largest z, negated: centre z 5
// with half 2 gives zNear -7 and zFar -3. glOrtho accepts negative distances.
Camera cubeAround(View view, const std::array<double, 3>& centre, double half) {
    return Camera{view,
                  centre[0] - half,
                  centre[0] + half,
                  centre[1] - half,
                  centre[1] + half,
                  -(centre[2] + half),
                  -(centre[2] - half)};
}

// Needs at least one vertex: the bounds of an empty submission are still infinities of opposite
// sign, whose sum is NaN.
std::array<double, 3> centreOf(const Submission& s) {
    return {(s.minimum[0] + s.maximum[0]) / 2, (s.minimum[1] + s.maximum[1]) / 2,
            (s.minimum[2] + s.maximum[2]) / 2};
}

// The camera that frames the submitted box: centred, uniformly scaled, with room in depth.
Camera framing(View view, const Submission& s) {
    const std::array<double, 3> centre = centreOf(s);
    // The wider of width and height sets both axes, which keeps their scales equal in the square
    // viewport. A model with neither gets a half size of 1, since a projection of no width is
    // invalid.
    const double sideHalf = std::max(s.maximum[0] - s.minimum[0], s.maximum[1] - s.minimum[1]) / 2;
    const double half = sideHalf > 0 ? sideHalf / FragmentRenderer::kFill : 1.0;
    const double depthHalf = (s.maximum[2] - s.minimum[2]) / 2;
    // A flat model has no depth of its own, and glOrtho refuses equal planes. With half 1 it gets
    // 0.05 on each side, a depth range of 0.1.
    const double depthRoom = std::max(depthHalf * 0.1, half * 0.05);
    return Camera{view,
                  centre[0] - half,
                  centre[0] + half,
                  centre[1] - half,
                  centre[1] + half,
                  -(s.maximum[2] + depthRoom),
                  -(s.minimum[2] - depthRoom)};
}

// GL transforms the direction by the modelview matrix in force at this call. A fourth component of
// 0 makes it a light at infinity.
void setLight(const GLfloat (&direction)[4]) {
    constexpr GLfloat kWhite[4] = {1, 1, 1, 1};
    constexpr GLfloat kBlack[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kWhite);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kBlack);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kBlack);
}

void setMaterial(const GLfloat (&diffuse)[4]) {
    constexpr GLfloat kAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kAmbient);
}

} // namespace

FragmentRenderer::FragmentRenderer(DrawFunction draw, int size) : draw_(draw), size_(size) {
    const std::vector<std::uint8_t> texels = checkerTexels();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    checkerTexture_ = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kCheckerTexels, kCheckerTexels, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels.data());
    // With just level 0 uploaded, the default mipmap filter would leave the texture incomplete and
    // GL would draw as if texturing were off. Nearest filtering also keeps the two shades unmixed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glViewport(0, 0, size_, size_);
}

void FragmentRenderer::placeCamera(const Camera& camera) const {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(camera.left, camera.right, camera.bottom, camera.top, camera.zNear, camera.zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The fragment once, from a known state, leaving no array bound to its (by then gone) locals.
void FragmentRenderer::drawOnce(float defaultNormalZ) {
    // These current values reach the vertices for which the fragment supplies none of its own.
    // submitsNormals notices them by the lighting, submit by the sentinel.
    glNormal3f(0, 0, defaultNormalZ);
    glTexCoord4fv(kTexCoordSentinel);
    draw_();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

long FragmentRenderer::feedbackPass(const Camera& camera, GLenumValue type, bool lit,
                                    float defaultNormalZ) {
    // glRenderMode(GL_RENDER) returns the number of floats written, or a negative number when the
    // buffer overflowed; the fragment then runs again with four times the room. Later passes start
    // from the size already reached. The result stays negative when 2^28 floats are still too few.
    GLint used = -1;
    for (std::size_t floats = std::max(feedback_.size(), kFirstFeedbackFloats);
         used < 0 && floats <= kMostFeedbackFloats; floats *= 4) {
        feedback_.resize(floats);
        // Has to come before GL_FEEDBACK mode, where GL rejects it, and after the resize, which
        // may move the storage.
        glFeedbackBuffer(static_cast<GLsizei>(floats), type, feedback_.data());
        glRenderMode(GL_FEEDBACK);
        glDisable(GL_TEXTURE_2D);
        placeCamera(camera);
        if (lit) {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glEnable(GL_NORMALIZE);
            setLight({0, 0, 1, 0});
            setMaterial({0.8f, 0.8f, 0.8f, 1});
        } else {
            glDisable(GL_LIGHTING);
        }
        glRotated(camera.view.tiltDegrees, 1, 0, 0);
        glRotated(camera.view.turnDegrees, 0, 1, 0);
        drawOnce(defaultNormalZ);
        used = glRenderMode(GL_RENDER);
    }
    return used;
}

bool FragmentRenderer::submitsNormals(const Camera& camera) {
    // In a front view a default normal of +1 faces the light and one of -1 faces away. Vertices
    // with normals of their own ignore the default, so both reports match; vertices without them
    // change colour.
    const long used = feedbackPass(camera, GL_3D_COLOR, true, 1);
    if (used < 0) {
        return false;
    }
    const std::vector<float> facingLight(feedback_.begin(), feedback_.begin() + used);
    return feedbackPass(camera, GL_3D_COLOR, true, -1) == used &&
           std::equal(facingLight.begin(), facingLight.end(), feedback_.begin());
}

// The result is marked complete once the whole report has been read. An overflow, an unknown token
// or a record cut short returns earlier, and fitCamera then gives up.
Submission FragmentRenderer::submit(const Camera& camera) {
    Submission result;
    const long used = feedbackPass(camera, GL_3D_COLOR_TEXTURE, false, 1);
    if (used < 0) {
        return result;
    }
    result.minimum.fill(std::numeric_limits<double>::infinity());
    result.maximum.fill(-std::numeric_limits<double>::infinity());
    const double scaleX = (camera.right - camera.left) / size_;
    const double scaleY = (camera.top - camera.bottom) / size_;
    const auto end = static_cast<std::size_t>(used);
    auto takeVertex = [&](std::size_t at) {
        const float* v = &feedback_[at];
        const std::array<double, 3> window = {static_cast<double>(v[0]), static_cast<double>(v[1]),
                                              static_cast<double>(v[2])};
        // Undoes viewport and projection, so the bounds are those of the model as turned by the
        // view. With left -2, right 2 and size 400, window x 100 becomes -2 + 100 * 0.01 = -1;
        // with zNear -7 and zFar -3, depth 0 becomes z 7.
        const std::array<double, 3> eye = {
            camera.left + window[0] * scaleX, camera.bottom + window[1] * scaleY,
            -(camera.zNear + window[2] * (camera.zFar - camera.zNear))};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            result.minimum[axis] = std::min(result.minimum[axis], eye[axis]);
            result.maximum[axis] = std::max(result.maximum[axis], eye[axis]);
        }
        const float* texture = v + 7;
        if (texture[0] != kTexCoordSentinel[0] || texture[1] != kTexCoordSentinel[1]) {
            result.textured = true;
        }
        ++result.vertices;
    };
    std::size_t at = 0;
    while (at < end) {
        // A polygon record is the token, its corner count and then the corners: a triangle takes 2
        // + 3 * 11 = 35 floats. Tokens and counts arrive as floats, hence the casts.
        const auto token = static_cast<GLenum>(feedback_[at++]);
        std::size_t count = 0;
        if (token == GL_POLYGON_TOKEN && at < end) {
            count = static_cast<std::size_t>(feedback_[at++]);
            ++result.triangles;
            // Clipping can add corners: a triangle that loses one corner to a plane becomes a
            // quadrilateral. One cut down to a smaller triangle still has three and is not
            // counted.
            result.clipped += count != 3 ? 1 : 0;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            count = 2;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
                   token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            count = 1;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++at;
            continue;
        } else {
            return result; // a token this host does not know: the report is incomplete
        }
        if (at + count * kFeedbackVertexFloats > end) {
            return result;
        }
        for (std::size_t k = 0; k < count; ++k, at += kFeedbackVertexFloats) {
            takeVertex(at);
        }
    }
    result.complete = true;
    return result;
}

std::optional<Camera> FragmentRenderer::fitCamera(View view) {
    Camera camera = cubeAround(view, {0, 0, 0}, kStartHalfSize);
    Submission seen;
    // A pass shrinks the box at most ten-thousandfold, because the rounding allowance is at least
    // half * 1e-4. From 2^100, about 1.3e30, to 1e-30 takes 16 such steps, which fits the limit.
    // If the passes run out, the last bounds are used.
    for (int pass = 0; pass < kFittingPasses; ++pass) {
        seen = submit(camera);
        if (!seen.complete || seen.vertices == 0) {
            return std::nullopt;
        }
        const double half = (camera.right - camera.left) / 2;
        double largest = 0;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            largest = std::max(largest, seen.maximum[axis] - seen.minimum[axis]);
        }
        // Window coordinates carry about 2^-24 of the box, and the matrices lose about 2^-24 of
        // the distance from the origin: once the model spans a good part of the box its bounds
        // are exact enough, and a model of one point is known once the box is that small.
        const std::array<double, 3> centre = centreOf(seen);
        const double farthest =
            std::max({std::abs(centre[0]), std::abs(centre[1]), std::abs(centre[2])});
        const double rounding = half * 1e-4 + farthest * 1e-6;
        // A model spanning 2 around the origin in a box of half 100 fails 2 >= 25; the next half
        // is 1 + 0.01 = 1.01, and 2 >= 0.2525 ends the search. For a point away from the origin
        // the box settles near farthest * 1e-6, so the limit of 1e-5 has to stay above that
        // factor.
        if (largest >= half / 4 || (largest == 0 && half <= std::max(farthest * 1e-5, 1e-30))) {
            break;
        }
        // The next box holds every vertex with room for the rounding of this pass.
        camera = cubeAround(view, centre, largest / 2 + rounding);
    }
    return framing(view, seen);
}

Image FragmentRenderer::render(const Camera& camera, Shading shading, bool checker) {
    const bool picture = shading == Shading::Picture || shading == Shading::PictureUnlit;
    if (picture) {
        glClearColor(0.16f, 0.18f, 0.22f, 1);
    } else {
        glClearColor(0, 0, 0, 1);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    placeCamera(camera);
    // The light is placed before the model's turn, so it stays fixed to the picture.
    const bool lit = shading == Shading::Lit || shading == Shading::Picture;
    if (lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_NORMALIZE);
        if (picture) {
            setLight({0.4f, 0.7f, 0.6f, 0});
            setMaterial({0.95f, 0.8f, 0.6f, 1});
        } else {
            setLight({0, 1, 0, 0});
            setMaterial({0.8f, 0.8f, 0.8f, 1});
        }
    } else {
        glDisable(GL_LIGHTING);
        if (picture) {
            glColor4f(0.95f, 0.8f, 0.6f, 1);
        } else {
            glColor4f(1, 1, 1, 1);
        }
    }
    const bool textured = shading == Shading::Texture || (picture && checker);
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, checkerTexture_);
        // Modulating keeps the picture's shading under the checker, while replacing shows the
        // checker's own colours whatever the current colour is.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, picture ? GL_MODULATE : GL_REPLACE);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glRotated(camera.view.tiltDegrees, 1, 0, 0);
    glRotated(camera.view.turnDegrees, 0, 1, 0);
    drawOnce();
    glFinish();

    Image bottomUp(size_, size_);
    glReadPixels(0, 0, size_, size_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.rgba.data());
    Image image(size_, size_);
    const std::size_t rowBytes = static_cast<std::size_t>(size_) * 4;
    // glReadPixels delivers the bottom row first, while row 0 of the returned image is the top:
    // with size 4, row 0 is copied from row 3.
    for (int y = 0; y < size_; ++y) {
        std::copy_n(bottomUp.pixel(0, size_ - 1 - y), rowBytes, image.pixel(0, y));
    }
    return image;
}

} // namespace tessarin::gl
