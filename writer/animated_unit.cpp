// The animated unit's pieces: the nodes and poses of writer/animation_code.h placed in each
// target's unit, and NAME_draw_at over the unit's object table.
#include "writer/animated_unit.h"

#include "writer/gl_pieces.h"

#include <string>

namespace tessarin {
namespace {

// The client arrays an object's legacy drawing may leave enabled, disabled after it as the
// scene function does, so that the next object binds only its own.
constexpr std::string_view kDisableArrays = "\t\tglDisableClientState(GL_NORMAL_ARRAY);\n"
                                            "\t\tglDisableClientState(GL_TEXTURE_COORD_ARRAY);\n"
                                            "\t\tglDisableClientState(GL_COLOR_ARRAY);\n"
                                            "\t\tglDisableClientState(GL_VERTEX_ARRAY);\n";

// With wrapName "ship" this gives "ship_", which starts names such as ship_nodes and
// ship_object_transform.
std::string prefixOf(std::string_view wrapName) {
    std::string prefix(wrapName);
    prefix += '_';
    return prefix;
}

// wrapName comes without the underscore, which the literal "_draw_at" brings along. The prototype
// has to match the definition that putLegacyAnimation writes.
void putLegacyDrawAtDeclaration(SourceSink& sink, std::string_view wrapName) {
    sink.putText("// " + std::string(wrapName) +
                 "_draw_at(seconds) draws every object posed at that time: its transform "
                 "multiplied onto\n// the current matrix (glMultMatrixf between glPushMatrix and "
                 "glPopMatrix) around its drawing.\nvoid " +
                 std::string(wrapName) + "_draw_at(double seconds);\n");
}

// The prototype names GLint, so the GL header has to come before this text.
void putGlDrawAtDeclaration(SourceSink& sink, std::string_view wrapName) {
    sink.putText("// " + std::string(wrapName) +
                 "_draw_at(seconds, model_location) draws every object posed at that time with "
                 "the bound\n// program: its transform written to the mat4 uniform at "
                 "model_location (-1: none; the unit's\n// shader pair calls it tessarin_model) "
                 "before its drawing.\nvoid " +
                 std::string(wrapName) + "_draw_at(double seconds, GLint model_location);\n");
}

// The loop over the table's objects, each drawn by its record's function where it has one.
void putTableLoopStart(SourceSink& sink, const std::string& prefix, const DrawnTable& table) {
    // Leaves the for loop open: the caller closes it and the function body with its last text. The
    // loop index goes to object_transform unchanged, so entry i of the object table and entry i of
    // the source's objectNodes must be the same object.
    sink.putText("\tfor (std::size_t object = 0; object < ");
    sink.putText(table.objectCount);
    sink.putText("; ++object) {\n\t\tfloat transform[16];\n\t\t");
    sink.putText(prefix);
    sink.putText("object_transform(object, seconds, transform);\n");
}

// The null test runs in the generated code, so a record without a drawing function is passed over
// and the loop goes on.
void putDraw(SourceSink& sink, const DrawnTable& table, std::string_view indent) {
    sink.putText(indent);
    sink.putText("if (");
    sink.putText(table.objects);
    sink.putText("[object].draw != nullptr) {\n");
    sink.putText(indent);
    sink.putText("\t");
    sink.putText(table.objects);
    sink.putText("[object].draw();\n");
    sink.putText(indent);
    sink.putText("}\n");
}

} // namespace

// The position in the result is the object's index, so an object without a node keeps its -1: with
// nodes 4, -1, 2, object 2 still finds node 2, which it would not if the -1 were dropped.
std::vector<std::int32_t> objectNodesOf(std::span<const DrawnObject> objects) {
    std::vector<std::int32_t> nodes;
    nodes.reserve(objects.size());
    for (const DrawnObject& object : objects) {
        nodes.push_back(object.node);
    }
    return nodes;
}

std::vector<std::int32_t> meshNodesOf(std::span<const UnitMesh> meshes) {
    std::vector<std::int32_t> nodes;
    nodes.reserve(meshes.size());
    for (const UnitMesh& mesh : meshes) {
        nodes.push_back(mesh.node);
    }
    return nodes;
}

std::optional<AnimationSource> animationSourceOf(const CodeForm& form,
                                                 std::span<const std::int32_t> objectNodes) {
    if (form.animation == nullptr) {
        return std::nullopt;
    }
    return AnimationSource{form.animation->nodes, form.animation->motion, objectNodes};
}

void putLegacyAnimationDeclarations(SourceSink& header, std::string_view wrapName) {
    const std::string prefix = prefixOf(wrapName);
    // The prototypes of node_world and object_transform take std::size_t, so this include comes
    // before them.
    header.putText("\n#include <cstddef>\n\n");
    putGlAnimationTypes(header, prefix);
    // These types and names repeat what putConstants defines with the count type int, so a
    // constant added or changed there needs the same change here. The arrays are declared without
    // a bound; a user takes their length from the matching count.
    header.putText("extern const int " + prefix + "node_count;\nextern const " + prefix +
                   "node_record " + prefix + "nodes[];\nextern const int " + prefix +
                   "camera_count;\nextern const " + prefix + "camera_record " + prefix +
                   "cameras[];\nextern const int " + prefix + "light_count;\nextern const " +
                   prefix + "light_record " + prefix + "lights[];\nextern const double " + prefix +
                   "start_seconds;\nextern const double " + prefix + "end_seconds;\n");
    putGlAnimationDeclarations(header, prefix);
    putLegacyDrawAtDeclaration(header, wrapName);
}

void putLegacyAnimation(SourceSink& unit, bool withHeader, std::string_view wrapName,
                        const AnimationSource& source, const DrawnTable& table) {
    const std::string prefix = prefixOf(wrapName);
    unit.putText("\n");
    putAnimationIncludes(unit);
    unit.putText("#include <cstddef>\n\n");
    // With a header the record types stand there, and writing them here too would define each
    // struct twice.
    if (!withHeader) {
        putGlAnimationTypes(unit, prefix);
        putGlAnimationDeclarations(unit, prefix);
        putLegacyDrawAtDeclaration(unit, wrapName);
    }
    // A const at namespace scope has internal linkage in C++ unless it is declared extern, so the
    // definitions carry the keyword as well and can be reached from other units.
    putGlAnimationConstants(unit, prefix, source, ConstantStyle::ExternDefinition);
    unit.putText("\n");
    putGlAnimationFunctions(unit, prefix, source);
    unit.putText("\nvoid " + std::string(wrapName) + "_draw_at(double seconds)\n{\n");
    putTableLoopStart(unit, prefix, table);
    // Push and pop stand inside the loop, so each object starts from the caller's matrix; without
    // the pop, transforms would pile up from object to object. glMultMatrixf reads column-major,
    // the layout transform_of writes.
    unit.putText("\t\tglPushMatrix();\n\t\tglMultMatrixf(transform);\n");
    putDraw(unit, table, "\t\t");
    unit.putText("\t\tglPopMatrix();\n");
    unit.putText(kDisableArrays);
    unit.putText("\t}\n}\n");
}

void putGlAnimationPart(SourceSink& declarations, bool header, const GlApi& api,
                        std::string_view wrapName, const AnimationSource& source) {
    const std::string prefix = prefixOf(wrapName);
    if (header) {
        putGlInclude(declarations, api);
        declarations.putText("\n");
    }
    putGlAnimationTypes(declarations, prefix);
    // Inline definitions may appear in several translation units, so this text can go into a
    // header.
    putGlAnimationConstants(declarations, prefix, source, ConstantStyle::InlineDefinition);
    putGlAnimationDeclarations(declarations, prefix);
    putGlDrawAtDeclaration(declarations, wrapName);
    declarations.putText("\n");
}

void putGlAnimationEnd(SourceSink& unit, std::string_view wrapName, const AnimationSource& source,
                       const DrawnTable& table) {
    const std::string prefix = prefixOf(wrapName);
    unit.putText("\n");
    // The include is written at this point because putGlAnimationFunctions opens a namespace next,
    // and a standard header must not be included inside one.
    putAnimationIncludes(unit);
    unit.putText("\n");
    putGlAnimationFunctions(unit, prefix, source);
    unit.putText("\nvoid " + std::string(wrapName) +
                 "_draw_at(double seconds, GLint model_location)\n{\n");
    putTableLoopStart(unit, prefix, table);
    // With a negative location the uniform is left alone and the object is still drawn. GL_FALSE
    // means no transposing: the matrix is column-major already.
    unit.putText("\t\tif (model_location >= 0) {\n\t\t\tglUniformMatrix4fv(model_location, 1, "
                 "GL_FALSE, transform);\n\t\t}\n");
    putDraw(unit, table, "\t\t");
    unit.putText("\t}\n}\n");
}

} // namespace tessarin
