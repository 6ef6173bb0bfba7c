// Opening the ASE input: read-only, never created.
#pragma once

#include "converter/file_descriptor.h"

#include <string>

namespace tessarin {

// Opens an existing file for reading. The result is not open when the file cannot be opened
// or names a folder (a folder has no text to read). Never creates anything.
FileDescriptor openInputFile(const std::string& path);

} // namespace tessarin
