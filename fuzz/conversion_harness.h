// The whole conversion in memory, bytes in and generated text out, and the checks that any
// generated text must pass whatever the input was.
#pragma once

#include "converter/conversion.h"
#include "mesh/mesh.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tessarin {

inline constexpr std::array<OutputKind, 3> kAllOutputKinds{
    OutputKind::DisplayList, OutputKind::VertexArray, OutputKind::IndexedVertexArray};

// Reads the bytes as an ASE file through blocks of chunkSize bytes and returns the generated
// code the core writes for the request, line ends stored as CR LF, exactly as the output file
// would hold it. With a kind alone, the classic fragment of that kind.
std::string convertBytes(std::string_view bytes, const CodeRequest& request, std::size_t chunkSize);
std::string convertBytes(std::string_view bytes, OutputKind kind, std::size_t chunkSize);

// Block sizes that put block boundaries at every kind of place in small inputs, and the
// normal one. The fuzz target picks one per input.
std::size_t chunkSizeFor(std::string_view bytes);

// The writer options an input asks of the fuzz target, drawn from its last byte, so that hostile
// input meets every option and every combination: split vertices (for the indexed kind), float
// numbers, flipped v, and a wrapped unit.
CodeRequest requestFor(std::string_view bytes, OutputKind kind);

// Describes the first way the generated text breaks a rule that holds for every input: its
// fixed opening and closing pieces, plain ASCII with every line end CR LF, and a length bounded
// by a multiple of the input's length. Empty when the text is sound.
std::string findTextFault(std::string_view output, const CodeRequest& request,
                          std::size_t inputSize);
std::string findTextFault(std::string_view output, OutputKind kind, std::size_t inputSize);

// Reads the bytes (in blocks of chunkSize) as a scene and converts every object (--all) with
// the request, then checks that each object chosen alone gives the classic code of the text
// before the first object followed by its block, read as the program reads a file. Describes
// the first object that does not; empty when all do.
std::string findSceneFault(std::string_view bytes, const CodeRequest& request,
                           std::size_t chunkSize);

// The parallel paths as a test asks for them: threads for reading and writing, the bytes each
// slice of a long list starts with and the elements of each range of text, lists of any
// length read in slices. The request as it is otherwise.
struct ParallelChoice {
    int threads = 2;
    std::size_t sliceBytes = 0;
    std::int64_t elementsPerRange = 0;
};
CodeRequest inParallel(CodeRequest request, const ParallelChoice& choice);

// A parallel choice drawn from the bytes (their first and last), small slices and ranges, so
// that a small input meets many of them.
ParallelChoice parallelChoiceFor(std::string_view bytes);

// Converts the bytes with the request on one thread (threads 1, today's path) and with the
// parallel choice; describes where the two texts first differ, empty when they are the same.
std::string findParallelFault(std::string_view bytes, const CodeRequest& request,
                              const ParallelChoice& choice, std::size_t chunkSize);

} // namespace tessarin
