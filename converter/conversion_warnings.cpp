// Warning lines about an input that converted, but perhaps not as its author meant.
#include "converter/conversion_warnings.h"

namespace tessarin {
namespace {

// Builds warning lines as strings and prints nothing itself. conversionWarnings puts the line
// about several objects first, then at most one line that sums up the broken limits, then one line
// for each list the input ends inside, in the report's order. An empty result means there is
// nothing to warn about.
constexpr std::string_view kWarning = "Warning: ";

// "1 count clamped", "2 counts clamped"; nothing for none. The parts are joined by ", ".
void appendCount(std::string& line, std::int64_t count, std::string_view one,
                 std::string_view several) {
    if (count <= 0) {
        return;
    }
    // A space at the end means the line still stops at its lead-in "limits: ", so this is the
    // first part and takes no comma; each part ends in a word. The line must not be empty here, as
    // back() needs a character.
    if (line.back() != ' ') {
        line += ", ";
    }
    line += std::to_string(count);
    line += ' ';
    line += count == 1 ? one : several;
}

// The caller asks breaksLimits first, with the same flag: if no count were above zero, the line
// would stop after its colon.
std::string limitsLine(std::string_view inputName, const ReadReport& breaks,
                       bool perVertexArraysEndAtCount) {
    std::string line = std::string(kWarning) + std::string(inputName) + " breaks the mesh limits: ";
    appendCount(line, breaks.clampedCounts, "count clamped", "counts clamped");
    appendCount(line, breaks.skippedEntries, "entry skipped", "entries skipped");
    appendCount(line, breaks.unreachableIndices(perVertexArraysEndAtCount), "index out of range",
                "indices out of range");
    appendCount(line, breaks.mismatchedLists, "list not matching its count",
                "lists not matching their counts");
    appendCount(line, breaks.unallocatedArrays, "list left empty for lack of memory",
                "lists left empty for lack of memory");
    return line;
}

// "Warning: cut.ase ends inside *MESH_FACE_LIST: 419 of its 448 entries are whole".
std::string cutListLine(std::string_view inputName, const CutList& list) {
    return std::string(kWarning) + std::string(inputName) + " ends inside " +
           std::string(list.keyword) + ": " + std::to_string(list.present) + " of its " +
           std::to_string(list.announced) + " entries are whole";
}

} // namespace

std::vector<std::string> conversionWarnings(std::string_view inputName, const ReadReport& report,
                                            bool perVertexArraysEndAtCount) {
    std::vector<std::string> lines;
    if (report.objects > 1) {
        lines.push_back(std::string(kWarning) + std::string(inputName) + " holds " +
                        std::to_string(report.objects) +
                        " objects; only the last one is converted (--list names them, --all "
                        "converts every one)");
    }
    if (report.breaksLimits(perVertexArraysEndAtCount)) {
        lines.push_back(limitsLine(inputName, report, perVertexArraysEndAtCount));
    }
    for (const CutList& list : report.cutLists) {
        lines.push_back(cutListLine(inputName, list));
    }
    return lines;
}

} // namespace tessarin
