// The lines the shell prints about what a run read and made, beside the products: warnings about
// the input, the slow-compile warning, and the preview's facts.
#pragma once

#include "converter/messages.h"
#include "converter/plan.h"
#include "converter/run_result.h"

#include <string>

namespace tessarin {

// What reading met: for the classic mesh the limit and several-object lines; for each chosen
// object the same named "FILE object 'NAME'", an unclosed block, a material outside the list, and
// names that several objects share.
void printReadWarnings(const std::string& input, const RunResult& result, const Plan& plan,
                       const Messages& messages);

// What the normals pass did over the file's objects, in one line, when it did anything: how many
// objects had their normals turned to world space, built flat, built from smoothing groups.
void printNormalsNote(const std::string& input, const RunResult& result, const Messages& messages);

// Immediate-mode code of many faces compiles very slowly: a warning naming the way out.
void printSlowCompileWarning(const std::string& input, const RunResult& result, const Plan& plan,
                             const Messages& messages);

// What the picture's user needs beside it: that a selection without normals is lit by one normal
// (so the picture is flat, as OpenGL draws it), and the box the selection fills after the axis
// turn, to place a camera by.
void printPreviewFacts(const std::string& input, const Mesh& drawn, const Plan& plan,
                       const Messages& messages);

} // namespace tessarin
