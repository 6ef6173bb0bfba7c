// What a test host draws: the table of models and hosts, and the pictures one run reports.
#include "tests/gl/gl_drawing.h"

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace tessarin::test {
namespace {

long summaryValue(const std::string& summary, std::string_view key) {
    std::istringstream lines(summary);
    std::string name;
    long value = 0;
    while (lines >> name >> value) {
        if (name == key) {
            return value;
        }
    }
    return -1;
}

} // namespace

void PrintTo(const GlModel& model, std::ostream* out) {
    *out << model.name;
}

const GlModel& modelNamed(std::string_view name) {
    for (const GlModel& model : kModels) {
        if (model.name == name) {
            return model;
        }
    }
    ADD_FAILURE() << "no model " << name << " in the table";
    return kModels[0];
}

std::optional<GreyMap> readGreyMap(const std::filesystem::path& file) {
    const std::string bytes = readFile(file);
    std::istringstream header(bytes);
    std::string magic;
    GreyMap map;
    int maximum = 0;
    header >> magic >> map.width >> map.height >> maximum;
    if (magic != "P5" || maximum != 255 || map.width <= 0 || map.height <= 0) {
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    if (bytes.size() != start + size) {
        return std::nullopt;
    }
    map.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    return map;
}

std::optional<Drawing> draw(const std::string& host, std::string_view viewAngles) {
    const TempDir dir;
    std::vector<std::string> args = {"--out", dir.path().string()};
    if (!viewAngles.empty()) {
        args.insert(args.end(), {"--view", std::string(viewAngles)});
    }
    const ProcessResult run = runProgram(host, args, "");
    if (run.exitCode != 0) {
        ADD_FAILURE() << host << " ended with " << run.exitCode << ": " << run.standardError;
        return std::nullopt;
    }
    Drawing drawing;
    const std::string summary = readFile(dir / "summary.txt");
    drawing.triangles = summaryValue(summary, "triangles");
    drawing.clipped = summaryValue(summary, "clipped");
    drawing.textured = summaryValue(summary, "textured") == 1;
    const std::optional<GreyMap> silhouette = readGreyMap(dir / "silhouette.pgm");
    const std::optional<GreyMap> lit = readGreyMap(dir / "lit.pgm");
    if (!silhouette || !lit) {
        ADD_FAILURE() << host << " wrote no readable pictures";
        return std::nullopt;
    }
    drawing.silhouette = *silhouette;
    drawing.lit = *lit;
    if (drawing.textured) {
        drawing.texture = readGreyMap(dir / "texture.pgm");
        if (!drawing.texture) {
            ADD_FAILURE() << host << " reported texture coordinates but no texture picture";
            return std::nullopt;
        }
    }
    return drawing;
}

long coveredPixels(const GreyMap& silhouette) {
    long count = 0;
    for (const std::uint8_t p : silhouette.pixels) {
        count += p > 127 ? 1 : 0;
    }
    return count;
}

long silhouetteDifference(const GreyMap& a, const GreyMap& b) {
    long count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        count += (a.pixels[i] > 127) != (b.pixels[i] > 127) ? 1 : 0;
    }
    return count;
}

long checkerDifference(const Drawing& a, const Drawing& b) {
    long count = 0;
    for (std::size_t i = 0; i < a.silhouette.pixels.size(); ++i) {
        if (a.silhouette.pixels[i] > 127 && b.silhouette.pixels[i] > 127) {
            count += std::abs(a.texture->pixels[i] - b.texture->pixels[i]) > 64 ? 1 : 0;
        }
    }
    return count;
}

bool samePixels(const GreyMap& a, const GreyMap& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

} // namespace tessarin::test
