// What a test host draws: the table of models and their drawings, and the pictures one run
// reports.
#pragma once

#include "tests/support/process.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test {

// One drawing of a test host: the host's path and the name its --draw option takes.
struct HostDrawing {
    const char* host; // empty where the drawing was not built
    const char* name;

    bool built() const { return *host != '\0'; }
};

struct GlModel {
    const char* name;
    long faces;    // faces the file holds (of its last object)
    bool seamless; // one texture coordinate per file vertex: kind 3 textures like kinds 1, 2
    std::array<HostDrawing, 3> fragments; // the fragments of kinds 1, 2 and 3
    std::array<HostDrawing, 3> units;     // the same for the units --wrap makes
};

inline constexpr GlModel kModels[] = {
#include "gl_models.inc"
};

// Test names and failure messages show the model by its name.
void PrintTo(const GlModel& model, std::ostream* out);

// The model of the table with the name; a missing one fails the test.
const GlModel& modelNamed(std::string_view name);

// Share of the covered pixels that may differ between two kinds that submit the same data.
inline constexpr double kSameDataTolerance = 0.002;

struct GreyMap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    bool covered(int x, int y) const { return at(x, y) > 127; }
};

std::optional<GreyMap> readGreyMap(const std::filesystem::path& file);

// What one host saw of its fragment.
struct Drawing {
    long triangles = -1;
    long clipped = -1;
    bool textured = false;
    GreyMap silhouette;
    GreyMap lit;
    std::optional<GreyMap> texture;
};

// The host's view from a little above and to the right, as TILT,TURN for its --view.
inline constexpr std::string_view kThreeQuarterAngles = "25,-35";

// The host and its --draw option, as failure messages show a drawing.
std::string commandOf(const HostDrawing& drawing);

// Runs the drawing's host with --draw and its name, then the arguments.
ProcessResult runHost(const HostDrawing& drawing, const std::vector<std::string>& arguments,
                      std::optional<long> fileSizeLimit = {});

// Runs the drawing's host with --out dir and the further arguments, and returns the summary.txt
// it wrote; a failure, or a summary of another drawing, is reported to the test.
std::optional<std::string> writeReport(const HostDrawing& drawing, const std::filesystem::path& dir,
                                       const std::vector<std::string>& arguments);

// The number of one line "KEY NUMBER" of a summary; -1 when there is none.
long summaryNumber(const std::string& summary, std::string_view key);

// Runs the host of one drawing and reads its report, of the front view or of the view the angles
// give; a failure, or a report of another drawing, is reported to the test.
std::optional<Drawing> draw(const HostDrawing& drawing, std::string_view viewAngles = {});

long coveredPixels(const GreyMap& silhouette);
long silhouetteDifference(const GreyMap& a, const GreyMap& b);
// Pixels inside both silhouettes where one picture shows a dark checker cell and the other a
// light one.
long checkerDifference(const Drawing& a, const Drawing& b);
bool samePixels(const GreyMap& a, const GreyMap& b);

} // namespace tessarin::test
