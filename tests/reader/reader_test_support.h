// Helpers for the reader tests: reading texts and files, describing meshes, UTF-16 encoding.
#pragma once

#include "mesh/mesh.h"
#include "reader/mesh_reader.h"
#include "reader/text_source.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test {

// The chunk sizes every reading test runs with: tiny ones put boundaries everywhere.
inline const std::vector<std::size_t> kChunkSizes = {1, 2, 3, 7, TextSource::kDefaultChunkSize};

// All text blocks of a source, joined.
std::string allText(TextSource& source);
std::string textOf(std::string_view bytes, std::size_t chunkSize);

// Every word of the bytes, in order, up to the end of the input.
std::vector<std::string> tokensOf(std::string_view bytes, std::size_t chunkSize);

// The words of text-mode text cut the plain way, a byte at a time: runs between space, tab and
// LF, with every NUL left out. The reference the token reader is compared with.
std::vector<std::string> plainWords(std::string_view text);

// Every example file's name.
std::vector<std::string> exampleNames();

Mesh readText(std::string_view bytes, std::size_t chunkSize = TextSource::kDefaultChunkSize,
              ReadReport* report = nullptr);
Mesh readPath(const std::filesystem::path& path, ReadReport* report = nullptr);

// A compact, exact description of a mesh for comparisons: the counts, then every array as
// "-" when absent or its entries; floats in shortest round-trip form, so -0 shows as "-0", and
// each face's smoothing groups by number, "(1,3)".
std::string describe(const Mesh& mesh);

// The UTF-8 text as UTF-16 with its byte-order mark.
std::string toUtf16(std::string_view utf8, bool bigEndian);
// Each byte of the text taken as a Latin-1 character, as UTF-16 with its byte-order mark.
std::string latin1ToUtf16(std::string_view bytes, bool bigEndian);

std::string exampleText(std::string_view name);
std::filesystem::path examplePath(std::string_view name);

// Bytes of all arrays of the mesh.
std::size_t arrayBytes(const Mesh& mesh);

} // namespace tessarin::test
