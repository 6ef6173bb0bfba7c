// What a test host draws: the table of models and hosts, and the pictures one run reports.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test {

struct GlModel {
    const char* name;
    long faces;    // faces the file holds (of its last object)
    bool seamless; // one texture coordinate per file vertex: kind 3 textures like kinds 1, 2
    std::array<const char*, 3> hosts;        // the host of kinds 1, 2 and 3; empty where not built
    std::array<const char*, 3> wrappedHosts; // the same for the units --wrap makes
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

// Runs the host of one fragment and reads its report, of the front view or of the view the angles
// give; a failure is reported to the test.
std::optional<Drawing> draw(const std::string& host, std::string_view viewAngles = {});

long coveredPixels(const GreyMap& silhouette);
long silhouetteDifference(const GreyMap& a, const GreyMap& b);
// Pixels inside both silhouettes where one picture shows a dark checker cell and the other a
// light one.
long checkerDifference(const Drawing& a, const Drawing& b);
bool samePixels(const GreyMap& a, const GreyMap& b);

} // namespace tessarin::test
