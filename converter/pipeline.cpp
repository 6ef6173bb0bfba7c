// The pipeline: read, process, write, over one input.
#include "converter/pipeline.h"

#include "converter/gpu_passes.h"
#include "converter/selection_reader.h"
#include "mesh/selection_passes.h"
#include "writer/code_writer.h"
#include "writer/space_reservation.h"

#include <algorithm>
#include <optional>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace tessarin {

namespace {

// Below this the threads would cost more than they save.
constexpr std::uint64_t kSmallInputBytes = std::uint64_t{4} << 20;
// More threads than this gain little: the output is written by one.
constexpr unsigned kMostDefaultThreads = 8;

// The cores this process may run on (taskset narrows them), or all of the machine's.
unsigned usableCores() {
#if defined(__linux__)
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&cores));
    }
#endif
    return std::thread::hardware_concurrency();
}

// The output bytes a kind's code takes at least for each input byte, for common meshes: the
// space reserved while reading. Less than the usual share (about 1.5, 1.2 and 0.35 for a mesh
// with normals and texture coordinates), so that little is reserved in vain.
std::uint64_t expectedOutputBytes(OutputKind kind, std::uint64_t inputBytes) {
    switch (kind) {
    case OutputKind::DisplayList:
        return inputBytes;
    case OutputKind::VertexArray:
        return inputBytes / 4 * 3;
    case OutputKind::IndexedVertexArray:
        return inputBytes / 4;
    }
    return 0;
}

// Reserves the output's space while the input is read, where a file's space can be reserved
// and a core is left over for it by the threads that read.
void reserveOutputSpace(std::optional<SpaceReservation>& reservation, const SourceSink* sink,
                        OutputKind kind, std::uint64_t inputBytes, int threads) {
    if (sink == nullptr || threads <= 1 || usableCores() <= static_cast<unsigned>(threads)) {
        return;
    }
    if (const std::optional<SourceSink::FilePlace> place = sink->filePlace()) {
        reservation.emplace(place->fd, place->offset, expectedOutputBytes(kind, inputBytes));
    }
}

ListJobs listJobsOf(const Plan& plan, int threads) {
    ListJobs lists = plan.run.slices;
    lists.threads = threads;
    return lists;
}

bool gpuPassesOnIndexedForm(const Plan& plan) {
    return plan.emit.writer.target != Target::Legacy &&
           (plan.process.indexOrder.has_value() || plan.process.quantize);
}

// The code, after the GPU passes over the buffer targets' indexed form; a pass that fails writes
// nothing.
void writeProducts(const Plan& plan, RunResult& result, SourceSink* code, SourceSink* header) {
    if (code == nullptr) {
        return;
    }
    const std::vector<DrawnObject> objects = drawnObjectsOf(result.selection);
    CodeForm form = codeFormOf(plan, result.selection, result.threads);
    const std::optional<UnitAnimation> animation = unitAnimationOf(result.selection);
    if (animation) {
        form.animation = &*animation;
    }
    if (!gpuPassesOnIndexedForm(plan)) {
        writeCode(objects, form, result.selection.placement, *code, header);
        return;
    }
    std::vector<UnitMesh> meshes = buildIndexedForm(objects, form);
    if (plan.process.indexOrder) {
        result.passProblem =
            orderIndexedForm(meshes, objects, *plan.process.indexOrder, result.threads);
    }
    // The objects are ordered before they are joined, so each one's range keeps its own order.
    std::optional<MergedVertices> merged = mergedFormOf(meshes, form);
    if (result.passProblem.empty() && plan.process.quantize) {
        result.passProblem =
            packIndexedForm(meshes, merged ? &*merged : nullptr, objects, result.threads);
    }
    if (!result.passProblem.empty()) {
        result.outcome = Outcome::NotPrepared;
        return;
    }
    if (form.writer.lfLineEnds) {
        code->useLineFeeds();
        if (header != nullptr) {
            header->useLineFeeds();
        }
    }
    writeIndexedUnit(meshes, merged ? &*merged : nullptr, form, result.selection.placement, *code,
                     header);
}

// The split layout of the fixed-function target draws the faces in their order: the index
// order reorders them. (The picture draws them so too, the same triangles.)
bool orderLegacyFaces(const Plan& plan, RunResult& result) {
    if (!plan.process.indexOrder || plan.emit.writer.target != Target::Legacy ||
        !plan.emit.splitsVertices()) {
        return true;
    }
    result.passProblem =
        orderSplitFaces(result.selection, codeFormOf(plan, result.selection, result.threads),
                        *plan.process.indexOrder, result.threads);
    if (!result.passProblem.empty()) {
        result.outcome = Outcome::NotPrepared;
        return false;
    }
    return true;
}

void finishProducts(RunResult& result, SourceSink* code, SourceSink* header) {
    const bool headerWritten = header == nullptr || header->finish();
    const bool codeWritten = code == nullptr || code->finish();
    if (!codeWritten || !headerWritten) {
        result.outcome = Outcome::WriteFailed;
        result.failedProduct = codeWritten ? Product::Header : Product::Code;
        result.systemError = codeWritten ? header->writeError() : code->writeError();
    }
}

} // namespace

int conversionThreads(int asked, std::uint64_t inputBytes) {
    if (asked > 0) {
        return asked;
    }
    if (inputBytes < kSmallInputBytes) {
        return 1;
    }
    return static_cast<int>(std::clamp(usableCores(), 1U, kMostDefaultThreads));
}

ColourRule colourRuleOf(const Plan& plan, const Selection& selection) {
    const bool alone = !selection.writtenAsScene() && plan.emit.writer.target == Target::Legacy &&
                       !plan.emit.writer.wrapped();
    return {!selection.classic() && !alone, plan.emit.kind == OutputKind::IndexedVertexArray,
            plan.emit.splitsVertices()};
}

CodeForm codeFormOf(const Plan& plan, const Selection& selection, int threads) {
    // A buffer target's unit of chosen objects is a scene unit however many were chosen; a
    // fixed-function unit of one object is that object's unit alone.
    const bool buffers = plan.emit.writer.target != Target::Legacy;
    CodeForm form{plan.emit.kind, plan.emit.writer,
                  selection.writtenAsScene() || (buffers && !selection.classic()),
                  !selection.classic()};
    form.writer.jobs.threads = threads;
    if (plan.run.elementsPerRange > 0) {
        form.writer.jobs.elementsPerRange = plan.run.elementsPerRange;
    }
    return form;
}

std::optional<UnitAnimation> unitAnimationOf(const Selection& selection) {
    if (!selection.animation) {
        return std::nullopt;
    }
    return UnitAnimation{selection.animation->nodes, selection.animation->motion};
}

std::vector<DrawnObject> drawnObjectsOf(const Selection& selection) {
    std::vector<DrawnObject> objects;
    objects.reserve(selection.objects.size());
    for (const SelectedObject& object : selection.objects) {
        objects.push_back({object.name, object.mesh, object.vertexColors,
                           object.drawing ? &*object.drawing : nullptr,
                           object.transform ? &*object.transform : nullptr, object.node,
                           object.splitNumbering.get()});
    }
    return objects;
}

RunResult runPipeline(TextSource& source, const Plan& plan, SourceSink* code, SourceSink* header) {
    RunResult result;
    // The input's own size decides, not the bound a UTF-16 text may decode to: before the first
    // block the encoding is not known, and that bound is half as large again.
    const std::uint64_t inputBytes = source.remainingInputBytes();
    result.threads = conversionThreads(plan.run.threads, inputBytes);
    std::optional<SpaceReservation> reservation;
    reserveOutputSpace(reservation, code, plan.emit.kind, inputBytes, result.threads);
    readSelection(source, plan.select, listJobsOf(plan, result.threads), result);
    if (reservation) {
        // Reserving on while the code is written would only take turns with the writes.
        reservation->stop();
    }
    if (result.outcome != Outcome::Converted) {
        return result;
    }
    ProcessPlan process = plan.process;
    process.threads = result.threads;
    if (processSelection(result.selection, process) == PassOutcome::NoMesh) {
        result.outcome = Outcome::NoMesh;
        return result;
    }
    if (!orderLegacyFaces(plan, result)) {
        return result;
    }
    writeProducts(plan, result, code, header);
    if (result.outcome == Outcome::NotPrepared) {
        return result;
    }
    finishProducts(result, code, header);
    if (reservation && code != nullptr) {
        if (const std::optional<SourceSink::FilePlace> end = code->filePlace()) {
            reservation->release(end->offset);
        }
    }
    return result;
}

} // namespace tessarin
