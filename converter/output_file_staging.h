// What the systems' ways of staging an output file share: the hidden names in the output's
// folder, and when a file system cannot give a file no name at all.
#pragma once

#include <string>
#include <string_view>

namespace tessarin {

// Tries before a staging name that is taken every time counts as a failure.
inline constexpr int kHiddenNameAttempts = 64;

// The characters that end a folder in a path: Windows takes '\\' too, and a drive's ':'.
#ifdef _WIN32
inline constexpr std::string_view kFolderSeparators = "/\\:";
#else
inline constexpr std::string_view kFolderSeparators = "/";
#endif

// A new hidden name in the folder of name: ".NAME.tessarin-" and eight random letters.
std::string hiddenNameFor(const std::string& name);

// Whether the file system can give an unnamed file no name at all; other failures (a missing
// folder, no permission) are the folder's and would fail a named file too.
bool unnamedFilesUnsupported(int error);

} // namespace tessarin
