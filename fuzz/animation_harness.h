// The animation reader's properties over any input, shared by its fuzz target and the replayed
// hostile table: what reading, preparing, posing and writing must give whatever the bytes.
#pragma once

#include <string>
#include <string_view>

namespace tessarin {

// Reads the bytes' nodes and tracks, prepares and poses them and writes their data unit; the
// first rule broken, in words, or empty: keys in strictly rising time order within the arrays,
// parents in range whose walk ends, finite numbers read and prepared, a pose of every node (up
// to the first 64) that is finite where the numbers are moderate, the same code from two
// preparations.
std::string findAnimationFault(std::string_view bytes);

} // namespace tessarin
