// The whole pipeline in memory, bytes in and generated text out, plans drawn from hostile input
// through the command line's own plan-building function, and the checks that any generated text
// must pass whatever the input was.
#pragma once

#include "converter/plan.h"
#include "converter/run_result.h"
#include "mesh/mesh.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

inline constexpr std::array<OutputKind, 3> kAllOutputKinds{
    OutputKind::DisplayList, OutputKind::VertexArray, OutputKind::IndexedVertexArray};

// The classic fragment of a kind, as the dialogue or "tessarin -k KIND FILE" writes it.
Plan classicPlan(OutputKind kind);

// The code and the header the pipeline writes of the bytes (read through blocks of chunkSize
// bytes) for the plan, line ends as the output files would hold them.
struct ConvertedText {
    std::string code;
    std::string header;
};
ConvertedText convertWithHeader(std::string_view bytes, const Plan& plan, std::size_t chunkSize);
std::string convertBytes(std::string_view bytes, const Plan& plan, std::size_t chunkSize);
std::string convertBytes(std::string_view bytes, OutputKind kind, std::size_t chunkSize);

// Block sizes that put block boundaries at every kind of place in small inputs, and the
// normal one. The fuzz target picks one per input.
std::size_t chunkSizeFor(std::string_view bytes);

// The command line an input asks of the fuzz target for a kind, drawn from its last two bytes so
// that hostile input meets every option and combination: the target, a unit with or without a
// header, --lf, --encoding bytes, --center and --fit, --split, --float, --flip-v, --allow-empty,
// --normals and its modes.
std::vector<std::string> argumentsFor(std::string_view bytes, OutputKind kind);

// The plan of those arguments, made by the command line's makePlan; where it refuses the
// combination, the classic plan of the kind.
Plan planFor(std::string_view bytes, OutputKind kind);

// The input's first line cut at blanks, each word an argument, given to makePlan: whatever it
// holds, makePlan gives a plan or one problem line, and never a plan that breaks its rules.
// Describes the first broken rule; empty when there is none.
std::string findPlanFault(std::string_view bytes);

// The classic conversion of the bytes in the three kinds under the one option set their last two
// bytes draw (argumentsFor), each text checked by findTextFault, and the kinds' agreement where
// the layouts are arrays of number text (the legacy target, text encoding): kind 1 calls
// glVertex3f with the positions kind 2's vertex array holds, corner by corner, and draws as many
// corners; kind 3's indices all name a vertex of its array and, where the file breaks none of
// the mesh limits, pick out the same positions. Describes the first broken rule; empty when none.
std::string findKindsFault(std::string_view bytes);

// Describes the first way the generated text breaks a rule that holds for every input: its
// fixed opening and closing pieces, plain ASCII with every line end as the plan says, and a
// length bounded by a multiple of the input's length. Empty when the text is sound.
std::string findTextFault(std::string_view output, const Plan& plan, std::size_t inputSize);
std::string findTextFault(std::string_view output, OutputKind kind, std::size_t inputSize);

// The characters alone: tabs and printable ASCII, every line end as lineFeeds says (LF alone, or
// CR LF), and bytes above ASCII where names stand in comments (a scene's UTF-8 names).
std::string findTextCharacterFault(std::string_view output, bool lineFeeds, bool namesInComments);

// Reads the bytes (in blocks of chunkSize) as a scene and converts every object (--all, with
// materials and texture placement, and auto's normals unless the plan asks for others) with the
// plan's code, and with --merge too where the plan writes a buffer target; checks that --list gives
// one line of no control bytes for each object, and that each object chosen alone (by its name
// where that names it alone, else as #N) gives the classic code of the text before the first object
// followed by its block, read as the program reads a file, with the plan's normals mode where it
// needs no node (file, flat, smooth). Describes the first fault; empty when there is none.
std::string findSceneFault(std::string_view bytes, const Plan& plan, std::size_t chunkSize);

// Reads the bytes as the plan selects and as a scene (--all, with materials), and checks the
// viewer page of each: its mesh (every index names a vertex, every group lies within the
// indices, positions finite and within the box's sphere, normals of unit length or zero,
// colours from 0 to 1) and its text (the fixed opening and closing, LF line ends, a description
// of numbers only, data in base64 alone). Describes the first fault; empty when there is none.
std::string findPageFault(std::string_view bytes, const Plan& plan, std::size_t chunkSize);
// The same checks of the page of a run's selection, titled as given.
std::string findPageFault(const RunResult& result, const Plan& plan, std::string_view title);

// The parallel paths as a test asks for them: threads for reading and writing, the bytes each
// slice of a long list starts with and the elements of each range of text, lists of any
// length read in slices. The plan as it is otherwise.
struct ParallelChoice {
    int threads = 2;
    std::size_t sliceBytes = 0;
    std::int64_t elementsPerRange = 0;
};
Plan inParallel(Plan plan, const ParallelChoice& choice);

// A parallel choice drawn from the bytes (their first and last), small slices and ranges, so
// that a small input meets many of them.
ParallelChoice parallelChoiceFor(std::string_view bytes);

// Converts the bytes with the plan on one thread and with the parallel choice; describes where
// the two texts first differ, empty when they are the same.
std::string findParallelFault(std::string_view bytes, const Plan& plan,
                              const ParallelChoice& choice, std::size_t chunkSize);

} // namespace tessarin
