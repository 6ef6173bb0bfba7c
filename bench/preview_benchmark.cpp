// Measures how long a preview of a large generated mesh takes, for each kind of code.
// Usage: preview_benchmark [FACES [VIEW_SIZE [REPEATS]]]; defaults 1000000, 512 and 5.
#include "mesh/mesh.h"
#include "preview/preview_renderer.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string_view>
#include <vector>

namespace tessarin {
namespace {

// A torus about the Y axis with the given number of faces (rounded to a grid), smooth corner
// normals, face normals and a smoothing group, laid out as a modelling tool would.
Mesh torus(long faces) {
    // Each grid cell gives two triangles, so the face count is 2 * rings * segments, with about
    // twice as many segments as rings. 1000000 faces give rings = sqrt(250000) = 500 and segments
    // = 1000000 / 1000 = 1000, which is exact; 1000 faces give 15 and 33, so 990. The floor of 3
    // keeps the tube and the ring closed, so even a request for 1 face yields 18.
    const auto rings = std::max(3, static_cast<int>(std::sqrt(static_cast<double>(faces) / 4.0)));
    const auto segments = std::max(3, static_cast<int>(faces / (2L * rings)));
    constexpr double kMajor = 1.0;
    constexpr double kMinor = 0.35;
    Mesh mesh;
    // The mesh arrays are optionals and must be engaged before anything is pushed into them.
    mesh.vertices.emplace();
    std::vector<Vec3f> normals;
    for (int s = 0; s < segments; ++s) {
        const double around = 2.0 * std::numbers::pi * s / segments;
        for (int r = 0; r < rings; ++r) {
            const double tube = 2.0 * std::numbers::pi * r / rings;
            // Unit length by construction, and independent of both radii. Normals are pushed in
            // step with the vertices, so one index serves both.
            const Vec3f n{static_cast<float>(std::cos(tube) * std::cos(around)),
                          static_cast<float>(std::sin(tube)),
                          static_cast<float>(std::cos(tube) * std::sin(around))};
            normals.push_back(n);
            const double radius = kMajor + kMinor * std::cos(tube);
            mesh.vertices->push_back({static_cast<float>(radius * std::cos(around)),
                                      static_cast<float>(kMinor * std::sin(tube)),
                                      static_cast<float>(radius * std::sin(around))});
        }
    }
    mesh.faces.emplace();
    mesh.faceNormals.emplace();
    mesh.cornerNormals.emplace();
    // Wraps both directions, so the last row and column join the first ones through shared
    // vertices instead of duplicates along the seam. With 1000 segments of 500 rings, at(1000, 0)
    // is 0 and at(999, 500) is 499500.
    const auto at = [rings, segments](int s, int r) {
        return static_cast<std::int32_t>((s % segments) * rings + (r % rings));
    };
    for (int s = 0; s < segments; ++s) {
        for (int r = 0; r < rings; ++r) {
            // Both triangles run counter-clockwise seen from outside, crossing their shared
            // diagonal in opposite directions; changing the order of one alone would turn it
            // inside out.
            const std::int32_t quad[2][3] = {{at(s, r), at(s, r + 1), at(s + 1, r)},
                                             {at(s + 1, r), at(s, r + 1), at(s + 1, r + 1)}};
            for (const auto& t : quad) {
                const auto normal = [&normals](std::int32_t v) {
                    return normals[static_cast<std::size_t>(v)];
                };
                mesh.faces->push_back({t[0], t[1], t[2], 1});
                // The first corner's smooth normal stands in for the normal of the triangle's
                // plane.
                mesh.faceNormals->push_back(normal(t[0]));
                mesh.cornerNormals->push_back({normal(t[0]), normal(t[1]), normal(t[2])});
            }
        }
    }
    mesh.numVertices = static_cast<std::int32_t>(mesh.vertices->size());
    mesh.numFaces = static_cast<std::int32_t>(mesh.faces->size());
    return mesh;
}

// Falls back only when the argument is absent. One that is present must be a positive number in
// full: "12x", "0", an empty text or a value too large for long ends the program with status 2.
long argument(int argc, char** argv, int index, long fallback) {
    if (index >= argc) {
        return fallback;
    }
    const std::string_view text(argv[index]);
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value <= 0) {
        std::fprintf(stderr, "preview_benchmark: not a positive number: %s\n", argv[index]);
        std::exit(2);
    }
    return value;
}

// Counts pixels whose red, green or blue differs from the background; alpha is not compared, and a
// drawn pixel of exactly the background colour is not counted.
long coveredPixels(const Image& image, const PreviewOptions& options) {
    long count = 0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        count += (image.rgba[i] != options.background.red ||
                  image.rgba[i + 1] != options.background.green ||
                  image.rgba[i + 2] != options.background.blue)
                     ? 1
                     : 0;
    }
    return count;
}

} // namespace
} // namespace tessarin

int main(int argc, char** argv) {
    using namespace tessarin;
    const long faces = argument(argc, argv, 1, 1'000'000);
    const long viewSize = argument(argc, argv, 2, 512);
    const long repeats = argument(argc, argv, 3, 5);
    const Mesh mesh = torus(faces);
    PreviewOptions options;
    // The limit is applied while the value is still a long, so a huge argument cannot wrap in the
    // conversion to int.
    options.viewWidth = static_cast<int>(std::min<long>(viewSize, kMaxPreviewViewSize));
    options.viewHeight = options.viewWidth;
    std::printf("preview of a torus: %d faces, %d vertices, two views of %d x %d pixels\n",
                mesh.numFaces, mesh.numVertices, options.viewWidth, options.viewHeight);

    for (const OutputKind kind :
         {OutputKind::DisplayList, OutputKind::VertexArray, OutputKind::IndexedVertexArray}) {
        // Above any real time, and replaced in the first round because repeats is at least 1.
        double best = 1e300;
        long covered = 0;
        for (long i = 0; i < repeats; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const Image image = renderPreview(mesh, kind, options);
            // The clock is read before the pixels are counted, so the count stays out of the
            // measured time.
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
            covered = coveredPixels(image, options);
        }
        std::printf("kind %d: %.1f ms (best of %ld), %ld pixels drawn\n", static_cast<int>(kind),
                    best, repeats, covered);
        // A blank picture would make the timing meaningless, so it ends the run with status 1.
        if (covered == 0) {
            std::fprintf(stderr, "preview_benchmark: kind %d drew nothing\n",
                         static_cast<int>(kind));
            return 1;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, hence the division. It is the peak of the whole process, so it
    // covers all the kinds together.
    std::printf("peak resident memory: %ld MiB (the mesh included)\n", usage.ru_maxrss / 1024);
    return 0;
}
