// The warnings and facts the shell prints about a run.
#include "converter/run_messages.h"

#include "converter/conversion_warnings.h"
#include "converter/message_text.h"
#include "mesh/bounding_box.h"
#include "mesh/mesh_lookup.h"
#include "mesh/object_materials.h"
#include "mesh/sent_normals.h"
#include "reader/animation_reader.h"

#include <array>
#include <charconv>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>

namespace tessarin {
namespace {

// The parts one after another, as one string.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

std::string numberText(float value) {
    // A flat side's zero turned by the axis turn is -0, which reads as a fault: it is written 0.
    const float shown = value == 0.0F ? 0.0F : value;
    // Without a format or precision, to_chars gives the shortest text that reads back as the same
    // float, 0.1F as "0.1", whatever the locale. The longest such text has about fifteen
    // characters, so the array holds it and no error can come back.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), shown);
    return {text.data(), result.ptr};
}

void printReportWarnings(const std::string& name, const SelectedObject& object, const Plan& plan,
                         const Messages& messages) {
    // Asked for each object, since the answer depends on its mesh as well as on the plan: true
    // only in the indexed kind, and only while this mesh's vertices stay shared.
    const bool perVertexArraysEndAtCount =
        plan.emit.kind == OutputKind::IndexedVertexArray &&
        !indexedSplitsVertices(object.mesh, plan.emit.splitsVertices());
    for (const std::string& line :
         conversionWarnings(name, object.report, perVertexArraysEndAtCount)) {
        messages.line(line);
    }
}

void printObjectWarnings(const std::string& input, const Selection& selection, const Plan& plan,
                         const Messages& messages) {
    // Two passes over the objects: the first prints what concerns one object alone, in the order
    // chosen; the second can tell shared names only once all of them have been collected.
    for (const SelectedObject& object : selection.objects) {
        const std::string name = joined({input, " object '", printableText(object.name), "'"});
        if (!object.closed) {
            messages.line(joined({"Warning: ", name,
                                  " has no closing brace; its block ends where the next object "
                                  "starts or at the end of the file"}));
        }
        // Only a reference that leads nowhere is worth a line; an object that names no material at
        // all passes silently.
        if (object.materialRef && materialOf(object, selection) == nullptr) {
            messages.line(joined({"Warning: ", name, " refers to material ",
                                  materialNumberText(*object.materialRef),
                                  ", which the material list does not hold"}));
        }
        if (elementCount(object.mesh.numFaces) == 0) {
            messages.line(joined({"Warning: ", name, " holds no face to draw"}));
        }
        printReportWarnings(name, object, plan, messages);
    }
    // Objects of one name, each counted once however often it was chosen.
    std::map<std::string, std::set<std::size_t>> uses;
    for (const SelectedObject& object : selection.objects) {
        // A set of positions, not a counter: the same object chosen twice adds nothing the second
        // time. Two choices of one "Box" and one choice of another "Box" leave two positions, so
        // the line says 2.
        uses[object.name].insert(object.position);
    }
    for (const auto& [name, positions] : uses) {
        const std::size_t count = positions.size();
        if (count > 1) {
            messages.line(
                joined({"Warning: ", input, " holds ", std::to_string(count), " objects named '",
                        printableText(name), "'; --object '#N' chooses one of them"}));
        }
    }
}

// The arrays of kinds 2 and 3, as bytes above all, compile in seconds; immediate-mode code of a
// big mesh is one call per corner, which compilers take minutes and gigabytes over.
constexpr std::int64_t kSlowCompileFaces = 20000;
// Begins with a blank because it is joined directly behind the face count.
constexpr std::string_view kSlowCompile =
    " faces: immediate-mode code (-k 1) of that size compiles very slowly; -k 2 or 3 with --wrap "
    "NAME and --encoding bytes compiles in seconds";

} // namespace

void printReadWarnings(const std::string& input, const RunResult& result, const Plan& plan,
                       const Messages& messages) {
    // The classic selection's lines carry the input's name alone, and the checks on closing
    // braces, materials, empty objects, shared names and animation are not made for it.
    if (result.selection.classic()) {
        for (const SelectedObject& object : result.selection.objects) {
            printReportWarnings(input, object, plan, messages);
        }
        return;
    }
    printObjectWarnings(input, result.selection, plan, messages);
    if (result.selection.animation) {
        for (const AnimationWarning& warning : result.selection.animation->nodes.warnings) {
            // The node names come from the file: shown without control characters.
            messages.line(joined(
                {"Warning: ", input, ": ", printableText(describeAnimationWarning(warning))}));
        }
    }
}

void printNormalsNote(const std::string& input, const RunResult& result, const Messages& messages) {
    NormalsTally tally;
    for (const SelectedObject& object : result.selection.objects) {
        tally.add(object.normals);
    }
    // The order of this table is the order in the printed line; parts with a count of zero are
    // left out.
    const std::pair<std::string_view, std::int64_t> parts[] = {
        {"turned to world space", tally.turnedToWorld},
        {"built flat", tally.builtFlat},
        {"built from smoothing groups", tally.builtFromGroups},
    };
    // One object alone needs no count: the note is about it.
    const bool counted = tally.objects > 1;
    std::string line;
    for (const auto& [done, objects] : parts) {
        if (objects == 0) {
            continue;
        }
        // Taken before the line grows, because it is needed again after the text is added. The
        // prefix and the total go with the first part that is printed, not with the first of the
        // table: for 26 objects with 0 turned, 20 built flat and 1 built from groups, the line
        // reads "normals built flat in 20 of 26 objects, built from smoothing groups in 1".
        const bool first = line.empty();
        line += first ? "Note: " + input + ": normals " : ", ";
        line += done;
        if (counted) {
            line += " in " + std::to_string(objects);
            // "in 20 of 26 objects, built from smoothing groups in 1"
            line += first ? " of " + std::to_string(tally.objects) + " objects" : "";
        }
    }
    if (!line.empty()) {
        messages.line(line);
    }
}

void printSlowCompileWarning(const std::string& input, const RunResult& result, const Plan& plan,
                             const Messages& messages) {
    // The size matters only where immediate-mode code is really written; a run that makes just a
    // picture or a page gives a compiler nothing.
    if (plan.emit.kind != OutputKind::DisplayList || !plan.products.code) {
        return;
    }
    const std::int64_t faces = result.selection.faceCount();
    // The limit itself is still accepted: 20000 faces print nothing, 20001 do.
    if (faces > kSlowCompileFaces) {
        messages.line(joined({"Warning: ", input, " has ", std::to_string(faces), kSlowCompile}));
    }
}

void printPreviewFacts(const std::string& input, const Mesh& drawn, const Plan& plan,
                       const Messages& messages) {
    // A mesh without faces has no corner to light, so the note is left out. The plan's kind and
    // split are passed along because what the code sends depends on the layout, not on the mesh
    // alone.
    if (drawn.hasFaces() &&
        sentNormals(drawn, plan.emit.kind, plan.emit.splitsVertices()) == SentNormals::None) {
        messages.line("Note: " + input +
                      " has no normals; the code sends none, so OpenGL lights every corner with "
                      "one current normal and the picture is flat, as the code draws it");
    }
    const BoundingBox box = boundingBoxOf(drawn);
    // An empty box has no extent to report, so its minimum and maximum are not printed.
    if (box.empty) {
        return;
    }
    messages.line("Bounding box of " + input + " after the axis turn: x " +
                  numberText(box.minimum.x) + " to " + numberText(box.maximum.x) + ", y " +
                  numberText(box.minimum.y) + " to " + numberText(box.maximum.y) + ", z " +
                  numberText(box.minimum.z) + " to " + numberText(box.maximum.z));
}

} // namespace tessarin
