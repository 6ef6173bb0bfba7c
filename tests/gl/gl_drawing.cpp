// What a test host draws: the table of models and their drawings, and the pictures one run
// reports.
#include "tests/gl/gl_drawing.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace tessarin::test {
namespace {

// The text after "KEY " on the summary's line of that key; empty when there is none.
std::optional<std::string> summaryEntry(const std::string& summary, std::string_view key) {
    std::istringstream lines(summary);
    std::string line;
    while (std::getline(lines, line)) {
        // The space must follow the key directly, so "texture" does not match a line "textured 1".
        // The size check comes first because it keeps the index inside the line. The first
        // matching line wins.
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ' ') {
            return line.substr(key.size() + 1);
        }
    }
    return std::nullopt;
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
    // ADD_FAILURE marks the test as failed but does not end it, so the caller runs on with the
    // table's first model and still holds a valid reference.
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
    // The numbers start at 0 and stay 0 when the header breaks off or holds other text, so this
    // one check also catches a header that could not be parsed. A maximum of 255 means one byte
    // per pixel.
    if (magic != "P5" || maximum != 255 || map.width <= 0 || map.height <= 0) {
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    // The stream stands just behind the maximum, and a single whitespace byte separates it from
    // the pixels. For "P5\n4 2\n255\n" tellg gives 10, so the pixels start at byte 11 and the file
    // must be 11 + 8 = 19 bytes long.
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    if (bytes.size() != start + size) {
        return std::nullopt;
    }
    map.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    return map;
}

std::string commandOf(const HostDrawing& drawing) {
    return std::string(drawing.host) + " --draw " + drawing.name;
}

ProcessResult runHost(const HostDrawing& drawing, const std::vector<std::string>& arguments,
                      std::optional<long> fileSizeLimit) {
    ProcessOptions options;
    options.args = {drawing.host, "--draw", drawing.name};
    options.args.insert(options.args.end(), arguments.begin(), arguments.end());
    options.fileSizeLimit = fileSizeLimit;
    return runProcess(options);
}

std::optional<std::string> writeReport(const HostDrawing& drawing, const std::filesystem::path& dir,
                                       const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {"--out", dir.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const ProcessResult run = runHost(drawing, args);
    if (run.exitCode != 0) {
        ADD_FAILURE() << commandOf(drawing) << " ended with " << run.exitCode << ": "
                      << run.standardError;
        return std::nullopt;
    }
    std::string summary = readFile(dir / "summary.txt");
    // An empty optional compares unequal to a name, so a summary without a "drawing" line is
    // refused here too.
    if (summaryEntry(summary, "drawing") != drawing.name) {
        ADD_FAILURE() << commandOf(drawing) << " reported another drawing:\n" << summary;
        return std::nullopt;
    }
    return summary;
}

long summaryNumber(const std::string& summary, std::string_view key) {
    const std::optional<std::string> entry = summaryEntry(summary, key);
    long value = -1;
    if (entry) {
        // Text that is not a number gives 0 rather than -1, since a failed extraction stores zero.
        std::istringstream(*entry) >> value;
    }
    return value;
}

std::optional<Drawing> draw(const HostDrawing& drawing, std::string_view viewAngles) {
    // The directory lasts until this function returns; the pictures are held in memory by then, so
    // the result does not depend on the files.
    const TempDir dir;
    std::vector<std::string> args;
    if (!viewAngles.empty()) {
        args = {"--view", std::string(viewAngles)};
    }
    const std::optional<std::string> summary = writeReport(drawing, dir.path(), args);
    if (!summary) {
        return std::nullopt;
    }
    const std::string host = commandOf(drawing);
    Drawing seen;
    seen.triangles = summaryNumber(*summary, "triangles");
    seen.clipped = summaryNumber(*summary, "clipped");
    // A summary without this line gives -1 and so counts as untextured.
    seen.textured = summaryNumber(*summary, "textured") == 1;
    const std::optional<GreyMap> silhouette = readGreyMap(dir / "silhouette.pgm");
    const std::optional<GreyMap> lit = readGreyMap(dir / "lit.pgm");
    if (!silhouette || !lit) {
        ADD_FAILURE() << host << " wrote no readable pictures";
        return std::nullopt;
    }
    seen.silhouette = *silhouette;
    seen.lit = *lit;
    // In a drawing that is returned, texture holds a picture exactly when textured is true.
    if (seen.textured) {
        seen.texture = readGreyMap(dir / "texture.pgm");
        if (!seen.texture) {
            ADD_FAILURE() << host << " reported texture coordinates but no texture picture";
            return std::nullopt;
        }
    }
    return seen;
}

long coveredPixels(const GreyMap& silhouette) {
    long count = 0;
    for (const std::uint8_t p : silhouette.pixels) {
        count += p > 127 ? 1 : 0;
    }
    return count;
}

// Counts the pixels covered in just one of the two pictures, so shifted shapes of equal area still
// differ. The loop runs over a's pixels, so b needs at least as many.
long silhouetteDifference(const GreyMap& a, const GreyMap& b) {
    long count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        count += (a.pixels[i] > 127) != (b.pixels[i] > 127) ? 1 : 0;
    }
    return count;
}

// Both drawings must hold a texture picture, as neither optional is tested here, and their
// pictures must be the same size.
long checkerDifference(const Drawing& a, const Drawing& b) {
    long count = 0;
    for (std::size_t i = 0; i < a.silhouette.pixels.size(); ++i) {
        if (a.silhouette.pixels[i] > 127 && b.silhouette.pixels[i] > 127) {
            // The bytes are promoted to int, so the difference can be negative before abs. A dark
            // cell of 40 against a light one of 255 differs by 215 and counts; 255 against 200
            // differs by 55 and does not.
            count += std::abs(a.texture->pixels[i] - b.texture->pixels[i]) > 64 ? 1 : 0;
        }
    }
    return count;
}

bool samePixels(const GreyMap& a, const GreyMap& b) {
    // Comparing the pixels alone would not do: 2 x 8 and 4 x 4 pictures both hold 16 bytes.
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

} // namespace tessarin::test
