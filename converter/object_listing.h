// The --list lines of a scene's objects.
#pragma once

#include "reader/raw_text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// One line per object of the text, in file order: "#N 'NAME': F faces, V vertices, T texture
// vertices, normals yes|no, colours yes|no, material 'M'" (material none without
// *MATERIAL_REF, and "#R, not in the material list" when it names none). Names are shown with
// their control bytes as '?' (printableText).
std::vector<std::string> objectListing(std::string_view text);
// The same of a stored text, its words found and its long lists read on up to threads threads;
// nullopt when reading it again failed.
std::optional<std::vector<std::string>> objectListing(const RawText& text, int threads = 1);

} // namespace tessarin
