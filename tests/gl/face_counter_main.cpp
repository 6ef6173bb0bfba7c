// A host for one generated unit whose function is drawModel(): prints the triangles it submits
// in a real (OSMesa) context as "triangles N", and fails when GL reports an error.
#include "tests/gl/offscreen_context.h"
#include "tests/gl/primitive_count.h"

#include <cstdio>

void drawModel();

int main() {
    const tessarin::gl::OffscreenContext context(64, 64);
    if (!context.ok()) {
        std::fputs("no OSMesa context\n", stderr);
        return 1;
    }
    const long triangles = tessarin::gl::countPrimitives([] { drawModel(); });
    std::printf("triangles %ld\n", triangles);
    return triangles < 0 ? 1 : 0;
}
