// The code a conversion must produce, made in-process with the reader and the writers.
#pragma once

#include "mesh/mesh.h"
#include "writer/writer_options.h"

#include <filesystem>
#include <string>

namespace tessarin::test {

// The generated text for the model file in the kind, wrapped into a unit defining
// void wrap() when wrap is not empty; line ends as stored (CR LF).
std::string expectedCode(const std::filesystem::path& model, OutputKind kind,
                         const std::string& wrap = {});

// The same with every writer option given.
std::string expectedCode(const std::filesystem::path& model, OutputKind kind,
                         const WriterOptions& options);

} // namespace tessarin::test
