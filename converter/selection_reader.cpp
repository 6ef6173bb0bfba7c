// Reading that yields the selection: the classic mesh, or the chosen objects of a scene.
#include "converter/selection_reader.h"

#include "converter/message_text.h"
#include "mesh/animation_pose.h"
#include "mesh/object_materials.h"
#include "reader/animation_reader.h"
#include "reader/mesh_reader.h"
#include "reader/stored_text.h"

#include <charconv>
#include <optional>

namespace tessarin {
namespace {

// "#N" with N from 1 as a 0-based position; nullopt when the text is not of that form.
std::optional<std::size_t> positionNamed(std::string_view text) {
    // At least one character must follow the '#', so a lone "#" is left to be matched as a name.
    if (text.size() < 2 || text.front() != '#') {
        return std::nullopt;
    }
    std::size_t number = 0;
    const char* const end = text.data() + text.size();
    // For an unsigned type from_chars takes digits alone: no blank, no sign. A number too large
    // for size_t comes back as an error.
    const auto [stop, error] = std::from_chars(text.data() + 1, end, number);
    // The digits must reach the end of the text: "#12a" stops at the 'a' and is then looked up as
    // an object name.
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    // The number is returned as written, so "#3" gives 3 and "#0" gives 0; objectNamed checks the
    // range and subtracts 1.
    return number;
}

// Names come from the file (or the command line) and go to a terminal: shown quoted, with no
// control in them.
std::string quoted(std::string_view text) {
    std::string result(1, '\'');
    result += printableText(text);
    result += '\'';
    return result;
}

// "#1 'Box01', #2 'Sphere01'", or "none".
std::string objectList(const SceneReader& scene) {
    std::string list;
    for (std::size_t i = 0; i < scene.objectCount(); ++i) {
        list += i == 0 ? "#" : ", #";
        list += std::to_string(i + 1);
        list += ' ';
        list += quoted(scene.name(i));
    }
    return list.empty() ? "none" : list;
}

// The one object a name picks, or the outcome and problem (without the list of objects).
std::optional<std::size_t> objectNamed(const SceneReader& scene, const std::string& wanted,
                                       ChosenObjects& chosen) {
    // The position form is tried first, so an object whose own name is "#2" can't be picked by
    // that name: "#2" means the second object.
    if (const std::optional<std::size_t> position = positionNamed(wanted)) {
        if (*position >= 1 && *position <= scene.objectCount()) {
            return *position - 1;
        }
        // The wanted text can go into the line unquoted, since positionNamed has let through
        // nothing but '#' and digits. With 4 objects, "#9" gives "no object #9 among 4".
        chosen.outcome = Outcome::NoSuchObject;
        chosen.problem = "no object " + wanted + " among " + std::to_string(scene.objectCount());
        return std::nullopt;
    }
    std::optional<std::size_t> found;
    std::size_t matches = 0;
    for (std::size_t i = 0; i < scene.objectCount(); ++i) {
        // The scan goes on after a match, because the count decides between one object and an
        // ambiguous name.
        if (scene.name(i) == wanted) {
            found = i;
            ++matches;
        }
    }
    if (matches == 0) {
        chosen.outcome = Outcome::NoSuchObject;
        chosen.problem = "no object named " + quoted(wanted);
    } else if (matches > 1) {
        chosen.outcome = Outcome::SeveralNamed;
        chosen.problem = std::to_string(matches) + " objects are named " + quoted(wanted) +
                         "; choose one with '#N'";
        // Here found holds the last match; it is emptied so that the caller sees a failure and not
        // an arbitrary one of the namesakes.
        found.reset();
    }
    return found;
}

void readClassic(TextSource& source, const ListJobs& lists, RunResult& result) {
    SelectedObject object;
    MeshReader reader(source, object.mesh);
    reader.readListsInSlices(lists);
    reader.readMesh();
    // The report and the node transform are taken only after readMesh has gone through the text.
    object.report = reader.report();
    // The node of the last object, which --normals world and auto turn the mesh's normals by.
    object.transform = reader.nodeTransform();
    // Tested before anything is stored, so a failed read adds no object to the selection.
    if (object.report.readFailed) {
        result.outcome = Outcome::ReadFailed;
        result.systemError = source.readError();
        return;
    }
    result.selection.form = Selection::Form::Classic;
    result.selection.objects.push_back(std::move(object));
}

// Every node of the file and its tracks; each chosen object learns its node (the geometry nodes
// are the scene reader's objects, one for one, in file order).
void readNodes(const StoredText& text, Selection& selection) {
    SelectionAnimation& animation = selection.animation.emplace();
    animation.nodes = readAnimation(text);
    const std::vector<std::int32_t> objectNodes = geometryNodes(animation.nodes);
    for (SelectedObject& object : selection.objects) {
        // The position is the index among all the scene's objects, not among the chosen ones, so a
        // choice of "#3" alone still looks up entry 2. Without such an entry the node stays as it
        // was.
        if (object.position < objectNodes.size()) {
            object.node = objectNodes[object.position];
        }
    }
}

void readObjects(TextSource& source, const SelectPlan& select, const ListJobs& lists,
                 RunResult& result) {
    const StoredText text(source);
    // The whole source is stored first, and a failure there ends the run before any object is
    // looked for.
    if (text.readFailed()) {
        result.outcome = Outcome::ReadFailed;
        result.systemError = source.readError();
        return;
    }
    const SceneReader scene(text, lists.threads);
    Selection& selection = result.selection;
    selection.form =
        select.mode == SelectPlan::Mode::All ? Selection::Form::Scene : Selection::Form::Objects;
    selection.materials = scene.materials();
    const ChosenObjects chosen = chooseObjects(scene, select);
    // The outcome and its line are passed on before any mesh is read; the form and materials set
    // above stay in the selection.
    if (chosen.outcome != Outcome::Converted) {
        result.outcome = chosen.outcome;
        result.choiceProblem = chosen.problem;
        return;
    }
    selection.objects.reserve(chosen.indices.size());
    // Objects are stored in the order of the choice, which for named ones may differ from file
    // order; position keeps the file's index.
    for (const std::size_t index : chosen.indices) {
        SceneObject read = scene.read(index, lists);
        SelectedObject object;
        object.name = scene.name(index);
        object.position = index;
        object.mesh = std::move(read.mesh);
        object.report = read.report;
        object.closed = scene.span(index).closed;
        object.materialRef = read.materialRef;
        object.transform = read.transform;
        object.wireframeColor = read.wireframeColor;
        object.vertexColors = true;
        selection.objects.push_back(std::move(object));
    }
    if (select.animation) {
        readNodes(text, selection);
    }
    // Asked last, so that it covers the object reads above. On this failure the selection keeps
    // the objects already gathered, and the outcome alone tells that they can't be relied on.
    if (scene.readFailed()) {
        result.outcome = Outcome::ReadFailed;
        result.systemError = source.readError();
    }
}

} // namespace

ChosenObjects chooseObjects(const SceneReader& scene, const SelectPlan& select) {
    ChosenObjects chosen;
    // Comes before both modes, so a file without objects gives NoObjects even when names were
    // asked for.
    if (scene.objectCount() == 0) {
        chosen.outcome = Outcome::NoObjects;
        chosen.problem = "it holds no geometry object";
        return chosen;
    }
    if (select.mode == SelectPlan::Mode::All) {
        for (std::size_t i = 0; i < scene.objectCount(); ++i) {
            chosen.indices.push_back(i);
        }
        return chosen;
    }
    for (const std::string& wanted : select.objects) {
        const std::optional<std::size_t> index = objectNamed(scene, wanted, chosen);
        if (!index) {
            // The first name that fails ends the choice, and the indices found before it are
            // dropped: a choice is met whole or not at all.
            chosen.indices.clear();
            chosen.problem += " (objects: " + objectList(scene) + ')';
            return chosen;
        }
        // Repeats are kept: "#1" given twice yields index 0 twice, and readObjects then reads that
        // object twice.
        chosen.indices.push_back(*index);
    }
    return chosen;
}

void readSelection(TextSource& source, const SelectPlan& select, const ListJobs& lists,
                   RunResult& result) {
    if (select.choosesObjects()) {
        readObjects(source, select, lists, result);
    } else {
        readClassic(source, lists, result);
    }
}

} // namespace tessarin
