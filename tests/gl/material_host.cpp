// The material scene's units, and the wireframe scene's, drawn unlit in a real (OSMesa) context:
// the host prints the triangles a unit submits and the colour at each point asked for, in the front
// view of the scene's plane (x and y from -4 to 4).
#include "tests/gl/offscreen_context.h"
#include "tests/gl/primitive_count.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Draws one named unit into a 64 by 64 offscreen buffer and reports on it as text. The name picks
// a function from a table, the view is set up once the context is current, and the unit then runs
// inside the primitive count. The pixels are read back once after that, and every point is looked
// up in that copy.
void scene_k1();
void scene_k2();
void scene_k3();
void scene_k3_split_float();
void scene_k2_header();
void scene_k2_bytes_header();
void scene_k3_bytes();
void wire_k1();
void wire_k2();
void wire_k3();

namespace {

struct Drawing {
    const char* name;
    void (*draw)();
};

constexpr Drawing kDrawings[] = {
    {"scene_k1", scene_k1},
    {"scene_k2", scene_k2},
    {"scene_k3", scene_k3},
    {"scene_k3_split_float", scene_k3_split_float},
    {"scene_k2_header", scene_k2_header},
    {"scene_k2_bytes_header", scene_k2_bytes_header},
    {"scene_k3_bytes", scene_k3_bytes},
    {"wire_k1", wire_k1},
    {"wire_k2", wire_k2},
    {"wire_k3", wire_k3},
};

constexpr int kSize = 64;
constexpr double kHalfSide = 4.0;

// Needs a current context. With the depth test off, whatever is drawn later covers what came
// before, so clearing the colour buffer is enough.
void prepareView() {
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kHalfSide, kHalfSide, -kHalfSide, kHalfSide, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace

// Usage: material_host NAME [X,Y]...
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: material_host NAME [X,Y]...\n", stderr);
        return 2;
    }
    void (*draw)() = nullptr;
    for (const Drawing& drawing : kDrawings) {
        if (std::strcmp(drawing.name, argv[1]) == 0) {
            draw = drawing.draw;
        }
    }
    const tessarin::gl::OffscreenContext context(kSize, kSize);
    if (draw == nullptr || !context.ok()) {
        std::fputs("no such drawing, or no OSMesa context\n", stderr);
        return 1;
    }
    prepareView();
    const long triangles = tessarin::gl::countPrimitives(draw);
    std::vector<unsigned char> pixels(std::size_t{kSize} * kSize * 4);
    // OpenGL returns the bottom row first, so rows grow with y and no flip is needed below.
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) {
        std::fputs("GL error\n", stderr);
        return 1;
    }
    std::printf("triangles %ld\n", triangles);
    for (int i = 2; i < argc; ++i) {
        double x = 0;
        double y = 0;
        if (std::sscanf(argv[i], "%lf,%lf", &x, &y) != 2) {
            return 2;
        }
        // Points must lie from -4 up to, but not including, 4. For -2.5,2.5 the column is 1.5 / 8
        // * 64 = 12 and the row 6.5 / 8 * 64 = 52, so the pixel starts at byte (52 * 64 + 12) * 4
        // = 13360.
        const int column = static_cast<int>((x + kHalfSide) / (2 * kHalfSide) * kSize);
        const int row = static_cast<int>((y + kHalfSide) / (2 * kHalfSide) * kSize);
        const unsigned char* pixel =
            &pixels[(static_cast<std::size_t>(row) * kSize + static_cast<std::size_t>(column)) * 4];
        // The point is echoed as given, so a reader can match each colour to its argument.
        std::printf("%s %d %d %d\n", argv[i], pixel[0], pixel[1], pixel[2]);
    }
    return 0;
}
