// The pipeline, in memory: read (which yields the selection), process (the passes), write (one
// writer per target). Every front end converts through it (the dialogue, the command line, the
// preview, the fuzz targets); none of them knows files or prints anything here.
#pragma once

#include "converter/plan.h"
#include "converter/run_result.h"
#include "mesh/drawn_colours.h"
#include "reader/text_source.h"
#include "writer/code_form.h"
#include "writer/source_sink.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessarin {

// The threads a run uses: the number asked for, or, for 0, one for an input below a few MiB (no
// thread is started) and otherwise one for each core the process may run on, up to 8.
int conversionThreads(int asked, std::uint64_t inputBytes);

// Runs the plan's selection, processing and code over the source. The code goes into code when
// it is not null, a unit's declarations into header when that is not null; both are finished.
// Code from part of a model would claim to be the whole model, so a failed read or a refused
// selection writes nothing. The result keeps the processed selection, for the picture, the page
// and the warnings.
RunResult runPipeline(TextSource& source, const Plan& plan, SourceSink* code, SourceSink* header);

// How the selection's code colours it (what its picture is drawn in): the objects' vertex colours
// on every path that chooses objects but one object alone without --wrap, which is the classic
// code of its text; one colour a vertex in the indexed kind where its vertices are not split.
ColourRule colourRuleOf(const Plan& plan, const Selection& selection);

// The form of the selection's code, and its objects as the writers take them (pointing into the
// selection).
CodeForm codeFormOf(const Plan& plan, const Selection& selection, int threads);
std::vector<DrawnObject> drawnObjectsOf(const Selection& selection);
// The animation a unit or a page is written from (--animation), which refers to the selection's;
// none without one.
std::optional<UnitAnimation> unitAnimationOf(const Selection& selection);

} // namespace tessarin
