// One validated plan of a run, whichever front end made it: what to select, how to process it,
// what code to emit, which products to make, and how to run. The command line builds it in one
// function (makePlan), the dialogue maps its kind number onto it; the shell and the pipeline
// carry it out, and nothing below them reads an option anywhere else.
#pragma once

#include "mesh/mesh.h"
#include "mesh/selection_passes.h"
#include "reader/list_slices.h"
#include "writer/writer_options.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessarin {

// What to read from each input.
struct SelectPlan {
    // Classic: the file's mesh as the classic reading sees it. Objects: those named (a node name,
    // or "#N" for the N-th from 1), in the order given. All: every object (--all).
    enum class Mode { Classic, Objects, All };
    Mode mode = Mode::Classic;
    std::vector<std::string> objects;
    // The file's nodes and their tracks are read with the objects (--animation), each object
    // knowing its node.
    bool animation = false;

    bool choosesObjects() const { return mode != Mode::Classic; }
};

// The code to write: its kind and how it is laid out (a fragment, or a unit with its name,
// header name, encoding and target).
struct EmitPlan {
    OutputKind kind = OutputKind::VertexArray;
    WriterOptions writer;

    // Every corner keeps its own normal and texture coordinate in kind 3: --split, and the
    // buffer targets' indexed kind always.
    bool splitsVertices() const {
        return kind == OutputKind::IndexedVertexArray &&
               (writer.splitVertices || writer.target != Target::Legacy);
    }
};

// The files a run makes of each input, published together: both-or-neither.
struct ProductPlan {
    // The code is written (false: --preview or --html alone, which make only the picture or
    // the page).
    bool code = true;
    // Empty: beside the input, named like it with the ending ".cpp". "-": standard output.
    std::string codePath;
    // Empty: no header. Otherwise the header --header names.
    std::string headerPath;
    // Empty: no picture. "-": the PNG on standard output. Otherwise the file it is made as.
    std::string picturePath;
    int pictureSize = 512; // the side of each view in pixels
    // Empty: no viewer page. "-": the page on standard output. Otherwise the file it is made as.
    std::string pagePath;

    bool picture() const { return !picturePath.empty(); }
    bool page() const { return !pagePath.empty(); }
};

// How the run goes: the threads (0: chosen from the cores and the input's size), and whether an
// existing output is replaced once the new one is complete (--force). The slices of the long
// lists and the ranges of text are the defaults unless a test asks for small ones.
struct RunPlan {
    int threads = 0;
    bool force = false;
    ListJobs slices;                   // its threads are the run's
    std::int64_t elementsPerRange = 0; // 0: the writers' defaults
};

struct Plan {
    enum class Action { Convert, List, ShowHelp, ShowVersion };
    Action action = Action::Convert;
    std::vector<std::string> inputs;
    SelectPlan select;
    ProcessPlan process;
    EmitPlan emit;
    ProductPlan products;
    RunPlan run;
};

// A plan, or the one problem that stops the command line (exit 2), in one line.
struct PlanOrProblem {
    Plan plan;
    std::string problem;

    bool ok() const { return problem.empty(); }
};

// The plan of the dialogue: one input, the classic selection, the kind as its menu numbers it,
// the code beside the input, an input without faces converted as it is.
Plan dialoguePlan(std::string input, OutputKind kind);

} // namespace tessarin
