// The OpenGL test host: draws one of the drawings linked into it offscreen and writes what it
// saw.
//
//   host --draw NAME --out DIR [--size N] [--view TILT,TURN] [--ortho L,R,B,T,NEAR,FAR]
//                               summary.txt, silhouette.pgm, lit.pgm and texture.pgm in DIR
//                               (texture.pgm only when texture coordinates were submitted) of
//                               the front view, or of the model under glRotated(TILT, 1, 0, 0)
//                               and then glRotated(TURN, 0, 1, 0); through the camera fitted to
//                               it, or through glOrtho(L, R, B, T, NEAR, FAR) when given
//   host --draw NAME --png FILE [--size N]
//                               a picture: the front and the three-quarter view side by side,
//                               lit when the drawing gives normals, checkered when it gives
//                               texture coordinates
//
// NAME is one of the host's drawings (a fragment or a unit made of its model); a host asked for
// another name lists the names it has. The summary names the drawing it ran.
#include "preview/png_writer.h"
#include "tests/gl/big_stack_thread.h"
#include "tests/gl/fragment_renderer.h"
#include "tests/gl/host_drawings.h"
#include "tests/gl/offscreen_context.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin::gl {
namespace {

// Kinds 2 and 3 declare their arrays as locals: a mesh of a million corners needs tens of MiB.
constexpr std::size_t kDrawingStack = std::size_t{1} << 30;
constexpr int kDefaultSize = 256;
constexpr int kLargestSize = 4096;

struct Request {
    const NamedDrawing* drawing = nullptr;
    std::filesystem::path outDir;
    std::filesystem::path pngFile;
    int size = kDefaultSize;
    View view = kFrontView; // the report's view
    // glOrtho's bounds for the report in place of the fitted camera: another renderer's
    // projection, so that both draw the very same picture.
    std::optional<std::array<double, 6>> ortho;
};

// Exactly N finite numbers separated by commas.
template <std::size_t N> bool parseNumbers(std::string_view text, std::array<double, N>& numbers) {
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            if (at == end || *at != ',') {
                return false;
            }
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc() || !std::isfinite(numbers[i])) {
            return false;
        }
        at = next;
    }
    return at == end;
}

const NamedDrawing* drawingNamed(std::string_view name) {
    for (const NamedDrawing& drawing : hostDrawings()) {
        if (drawing.name == name) {
            return &drawing;
        }
    }
    return nullptr;
}

bool parseRequest(int argc, char** argv, Request& request) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        const std::string_view value = argv[i + 1];
        if (option == "--draw") {
            request.drawing = drawingNamed(value);
            if (request.drawing == nullptr) {
                return false;
            }
        } else if (option == "--out") {
            request.outDir = value;
        } else if (option == "--png") {
            request.pngFile = value;
        } else if (option == "--view") {
            std::array<double, 2> angles{};
            if (!parseNumbers(value, angles)) {
                return false;
            }
            request.view = {angles[0], angles[1]};
        } else if (option == "--ortho") {
            std::array<double, 6> bounds{};
            if (!parseNumbers(value, bounds) || !(bounds[0] < bounds[1]) ||
                !(bounds[2] < bounds[3]) || !(bounds[4] < bounds[5])) {
                return false;
            }
            request.ortho = bounds;
        } else if (option == "--size") {
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), request.size);
            if (error != std::errc() || end != value.data() + value.size() || request.size < 16 ||
                request.size > kLargestSize) {
                return false;
            }
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && request.drawing != nullptr &&
           (!request.outDir.empty() || !request.pngFile.empty());
}

// The red channel as a binary greyscale PGM: every shading of the host is grey.
bool writeGreyMap(const Image& image, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "P5\n" << image.width << ' ' << image.height << "\n255\n";
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        out.put(static_cast<char>(image.rgba[i]));
    }
    out.close();
    return !out.fail();
}

bool writeSummary(std::string_view drawing, const Submission& seen,
                  const std::filesystem::path& file) {
    std::ofstream out(file);
    out << "triangles " << seen.triangles << "\nclipped " << seen.clipped << "\nvertices "
        << seen.vertices << "\ntextured " << (seen.textured ? 1 : 0) << "\ndrawing " << drawing
        << '\n';
    out.close();
    return !out.fail();
}

std::optional<Camera> reportCamera(FragmentRenderer& renderer, const Request& request) {
    if (request.ortho) {
        const std::array<double, 6>& b = *request.ortho;
        return Camera{request.view, b[0], b[1], b[2], b[3], b[4], b[5]};
    }
    return renderer.fitCamera(request.view);
}

bool writeReport(FragmentRenderer& renderer, const Request& request) {
    const int size = request.size;
    const std::filesystem::path& dir = request.outDir;
    const std::optional<Camera> camera = reportCamera(renderer, request);
    if (!camera) {
        // Nothing submitted: an empty picture and a zero count say so.
        const Image empty(size, size);
        return writeSummary(request.drawing->name, Submission{}, dir / "summary.txt") &&
               writeGreyMap(empty, dir / "silhouette.pgm") && writeGreyMap(empty, dir / "lit.pgm");
    }
    const Submission seen = renderer.submit(*camera);
    bool written = writeSummary(request.drawing->name, seen, dir / "summary.txt") &&
                   writeGreyMap(renderer.render(*camera, Shading::Silhouette, false),
                                dir / "silhouette.pgm") &&
                   writeGreyMap(renderer.render(*camera, Shading::Lit, false), dir / "lit.pgm");
    if (written && seen.textured) {
        written =
            writeGreyMap(renderer.render(*camera, Shading::Texture, true), dir / "texture.pgm");
    }
    return written;
}

bool writePicture(FragmentRenderer& renderer, int size, const std::filesystem::path& file) {
    Image picture(size * 2, size);
    // Without normals of its own the fragment is drawn unlit: the light would only show
    // whatever normal happened to be current.
    const std::optional<Camera> front = renderer.fitCamera(kFrontView);
    const Shading shading =
        front && renderer.submitsNormals(*front) ? Shading::Picture : Shading::PictureUnlit;
    const View views[] = {kFrontView, kThreeQuarterView};
    for (int side = 0; side < 2; ++side) {
        const std::optional<Camera> camera = renderer.fitCamera(views[side]);
        if (!camera) {
            continue; // nothing to draw: the picture stays black there
        }
        const bool textured = renderer.submit(*camera).textured;
        const Image view = renderer.render(*camera, shading, textured);
        const std::size_t rowBytes = static_cast<std::size_t>(size) * 4;
        for (int y = 0; y < size; ++y) {
            std::copy_n(view.rgba.data() + rowBytes * static_cast<std::size_t>(y), rowBytes,
                        picture.pixel(side * size, y));
        }
    }
    return writePng(picture, file);
}

int runHost(const Request& request) {
    std::string failure;
    const bool started = runWithStack(kDrawingStack, [&] {
        const OffscreenContext context(request.size, request.size);
        if (!context.ok()) {
            failure = "cannot create an OSMesa context";
            return;
        }
        FragmentRenderer renderer(request.drawing->draw, request.size);
        if (!request.outDir.empty() && !writeReport(renderer, request)) {
            failure = "cannot write the report into " + request.outDir.string();
        } else if (!request.pngFile.empty() &&
                   !writePicture(renderer, request.size, request.pngFile)) {
            failure = "cannot write " + request.pngFile.string();
        }
    });
    if (!started) {
        failure = "cannot start a drawing thread with a large stack";
    }
    if (!failure.empty()) {
        std::cerr << "gl host: " << failure << '\n';
        return 1;
    }
    return 0;
}

} // namespace
} // namespace tessarin::gl

int main(int argc, char** argv) {
    tessarin::gl::Request request;
    if (!tessarin::gl::parseRequest(argc, argv, request)) {
        std::cerr << "usage: " << argv[0]
                  << " --draw NAME [--out DIR] [--png FILE] [--size N] [--view TILT,TURN]"
                     " [--ortho L,R,B,T,NEAR,FAR]\nNAME is one of:";
        for (const tessarin::gl::NamedDrawing& drawing : tessarin::gl::hostDrawings()) {
            std::cerr << ' ' << drawing.name;
        }
        std::cerr << '\n';
        return 2;
    }
    return tessarin::gl::runHost(request);
}
