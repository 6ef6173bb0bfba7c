// The conversion of a scene's objects, in memory, object by object.
#include "converter/scene_conversion.h"

#include "converter/message_text.h"
#include "converter/object_materials.h"
#include "mesh/mesh_lookup.h"
#include "writer/buffer_unit_writer.h"
#include "writer/byte_literals.h"
#include "writer/layout_writer.h"
#include "writer/scene_unit.h"

#include <algorithm>
#include <charconv>

namespace tessarin {
namespace {

// "#N" with N from 1 as a 0-based position; nullopt when the text is not of that form.
std::optional<std::size_t> positionNamed(std::string_view text) {
    // A lone "#" has no number behind it and is left to be looked up as a name.
    if (text.size() < 2 || text.front() != '#') {
        return std::nullopt;
    }
    std::size_t number = 0;
    const char* const end = text.data() + text.size();
    // For an unsigned number from_chars takes digits only, with no sign or blank. Text left over
    // or a number too large for size_t also refuses the form, so "#3b" is looked up as a name. The
    // number is returned as written: "#3" gives 3, and objectNamed() checks its range and
    // subtracts 1.
    const auto [stop, error] = std::from_chars(text.data() + 1, end, number);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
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

// The one object a name picks, or the problem with it (without the list of objects).
std::optional<std::size_t> objectNamed(const SceneReader& scene, const std::string& wanted,
                                       std::string& problem) {
    // The "#N" form wins over names: an object that is itself called "#2" cannot be picked by that
    // name, only by its position. "#0" has the form too and fails the range test below.
    if (const std::optional<std::size_t> position = positionNamed(wanted)) {
        if (*position >= 1 && *position <= scene.objectCount()) {
            return *position - 1;
        }
        problem = "no object ";
        problem += wanted;
        problem += " among ";
        problem += std::to_string(scene.objectCount());
        return std::nullopt;
    }
    std::optional<std::size_t> found;
    std::size_t matches = 0;
    // The search goes on after a match, since only the full count tells a unique name from a
    // shared one.
    for (std::size_t i = 0; i < scene.objectCount(); ++i) {
        if (scene.name(i) == wanted) {
            found = i;
            ++matches;
        }
    }
    if (matches == 0) {
        problem = "no object named " + quoted(wanted);
    } else if (matches > 1) {
        problem = std::to_string(matches) + " objects are named " + quoted(wanted) +
                  "; choose one with '#N'";
        // The last match is still held here. It must be cleared, because chooseObjects() looks
        // only at whether an index came back and would otherwise take that object and drop the
        // message.
        found.reset();
    }
    return found;
}

// The mesh of one object, written as the kind's code: a scene unit's part when scope is given.
// Its vertex colours are written unless it stands for the classic conversion of its text.
void writeObject(const SceneObject& object, const CodeRequest& request, SourceSink& sink,
                 const std::string& functionName, const std::string& scope, bool classic,
                 const ObjectMaterial* material, SourceSink* header = nullptr) {
    // A copy, so that the name, scope and material set for one object do not reach the next one.
    // The material is only pointed to and has to live until writeLayout() returns.
    WriterOptions options = request.writer;
    options.vertexColors = !classic;
    options.material = material;
    // Without a scope the request's own wrap name stays in force, which is what a single object's
    // unit and the plain fragments need.
    if (!scope.empty()) {
        options.wrapName = functionName;
        options.sceneArraysScope = scope;
    }
    writeLayout(object.mesh, request.kind, options, sink, header);
}

// The one place where this name is made: its reservation, the record type and the constants all
// ask here and so agree. For the wrap name "crate" it is "crate_material_record".
std::string materialRecordName(const std::string& wrapName) {
    return wrapName + "_material_record";
}

// A fixed-function unit's constants of one object, named after its function: defined in the
// unit, and declared in the header when there is one (C++11 has no inline variables).
void putLegacyMaterial(SourceSink& unit, SourceSink* header, const std::string& wrapName,
                       const std::string& functionName, const ObjectMaterial& material,
                       std::int64_t corners) {
    const std::string record = materialRecordName(wrapName);
    putMaterialConstants(unit, record, functionName + "_", material, corners,
                         ConstantStyle::ExternDefinition);
    if (header != nullptr) {
        putMaterialConstants(*header, record, functionName + "_", material, corners,
                             ConstantStyle::ExternDeclaration);
    }
}

// The names a scene unit's objects are given: with materials, their constants' names and the
// record's are kept free too.
std::vector<std::string> unitFunctionNames(const WriterOptions& writer,
                                           const std::vector<std::string>& objectNames,
                                           bool buffers, bool materials) {
    // The first list takes complete names, such as the material record's. The second takes the
    // names that are combined with each object's function name, as putLegacyMaterial() does by
    // putting the function's name and an underscore in front.
    std::vector<std::string> reserved;
    std::vector<std::string_view> derived;
    if (buffers) {
        reserved = sceneBufferUnitNames(writer);
        const std::span<const std::string_view> names = bufferUnitDerivedNames(writer.target);
        derived.assign(names.begin(), names.end());
    }
    if (materials) {
        reserved.push_back(materialRecordName(writer.wrapName));
        const std::span<const std::string_view> names = materialConstantNames();
        derived.insert(derived.end(), names.begin(), names.end());
    }
    return sceneFunctionNames(writer.wrapName, objectNames, reserved, derived);
}

} // namespace

ChosenObjects chooseObjects(const SceneReader& scene, const SceneChoice& choice) {
    ChosenObjects chosen;
    if (scene.objectCount() == 0) {
        chosen.problem = "it holds no geometry object";
        return chosen;
    }
    if (choice.all) {
        for (std::size_t i = 0; i < scene.objectCount(); ++i) {
            chosen.indices.push_back(i);
        }
        return chosen;
    }
    // The indices follow the order of the request, not of the file, and an object asked for twice
    // is listed twice.
    for (const std::string& wanted : choice.objects) {
        std::string problem;
        const std::optional<std::size_t> index = objectNamed(scene, wanted, problem);
        if (!index) {
            // The objects found before the bad name are dropped, so a caller never holds a partial
            // choice beside a problem.
            chosen.indices.clear();
            chosen.problem = std::move(problem);
            chosen.problem += " (objects: ";
            chosen.problem += objectList(scene);
            chosen.problem += ')';
            return chosen;
        }
        chosen.indices.push_back(*index);
    }
    return chosen;
}

namespace {

// The chosen objects' code into the sink when there is one; joined into result.scene when kept.
SceneConversionResult runScene(TextSource& source, const SceneChoice& choice,
                               const CodeRequest& request, SourceSink* sink, bool keepScene,
                               SourceSink* header) {
    SceneConversionResult result;
    // The scene reader and the material list are both built from this stored text, so it is
    // declared first and outlives the reader. A failed read is caught before anything is parsed,
    // so the beginning of a file does not pass for the whole.
    const StoredText text(source);
    if (text.readFailed()) {
        result.outcome = ConversionOutcome::ReadFailed;
        result.systemError = source.readError();
        return result;
    }
    const SceneReader scene(text);
    const std::vector<Material> materials = readMaterials(text);
    const ChosenObjects chosen = chooseObjects(scene, choice);
    if (!chosen.problem.empty()) {
        // The outcome keeps its default; the refusal shows only in choiceProblem. Neither sink has
        // been touched at this point.
        result.choiceProblem = chosen.problem;
        return result;
    }
    const bool wrapped = request.writer.wrapped();
    // --all of a file with one object is still a scene, not a single object, so its form does not
    // depend on how many objects the file happens to hold.
    const bool single = chosen.indices.size() == 1 && !choice.all;
    // One object without --wrap is the classic code of its text: no material reaches it.
    const bool withMaterials = sink != nullptr && choice.materials && (wrapped || !single);
    std::vector<std::string> names;
    for (const std::size_t index : chosen.indices) {
        names.push_back(scene.name(index));
    }
    std::vector<std::string> functions;
    // The buffer targets write one unit of every chosen object, each with its own buffers.
    const bool buffers = sink != nullptr && request.writer.target != Target::Legacy;
    std::vector<Mesh> meshes;
    // The flags lead to four forms: buffers gathers the meshes and writes one unit after the loop;
    // unit writes a function for each object and then the scene's function; single writes one
    // object's code alone; what remains is a row of object blocks. buffers is tested first in the
    // loop, so one object for a buffer target still becomes a scene unit.
    const bool unit = sink != nullptr && wrapped && !single && !buffers;
    std::vector<ObjectMaterial> objectMaterials;
    // Where a legacy scene unit's declarations and material record go.
    SourceSink* declarations = header != nullptr ? header : sink;
    // --lf reaches every file of every form: fragments, units and headers.
    if (sink != nullptr && request.writer.lfLineEnds) {
        sink->useLineFeeds();
        if (header != nullptr) {
            header->useLineFeeds();
        }
    }
    if (buffers) {
        functions = unitFunctionNames(request.writer, names, true, withMaterials);
        meshes.reserve(chosen.indices.size());
        objectMaterials.reserve(chosen.indices.size());
    } else if (unit) {
        // Entry k belongs to chosen object k, here and in the buffer form. The start, the objects
        // and the closing scene function must all use this same list.
        functions = unitFunctionNames(request.writer, names, false, withMaterials);
        putSceneUnitStart(*sink, request.writer.wrapName, functions, header,
                          request.writer.headerName);
        if (request.writer.byteArrays()) {
            putBytePieceSupport(*sink);
        }
        // The record type goes out before the loop, because the constants written for each object
        // are of that type.
        if (withMaterials) {
            putMaterialRecordType(*declarations, materialRecordName(request.writer.wrapName));
        }
    }
    for (std::size_t k = 0; k < chosen.indices.size(); ++k) {
        // An own copy of the object: the steps below change it before it is written, and the
        // reader's text stays as it was.
        SceneObject object = scene.read(chosen.indices[k]);
        bool objectSpace = false;
        if (object.transform && choice.worldNormals) {
            turnNormalsToWorld(object.mesh, *object.transform);
        } else if (object.transform) {
            // Checked only where the normals are left as they were read; once they have been
            // turned to world space the question no longer arises and the flag stays false.
            objectSpace = normalAgreement(object.mesh, *object.transform).suggestsTurning();
        }
        result.objects.push_back(
            {names[k], object.report, scene.span(chosen.indices[k]).closed, std::nullopt});
        // A dangling reference does not stop the conversion; the number is kept in the result for
        // the caller to report.
        if (object.materialRef && materialOf(object, materials) == nullptr) {
            result.objects.back().missingMaterial = object.materialRef;
        }
        // Has to come before the mesh is written, gathered or joined below, so that the code and
        // the kept scene get the same object.
        if (choice.uvTransform) {
            applyMaterialUvTransform(object, materials);
        }
        ObjectMaterial material;
        if (withMaterials) {
            material = prepareObjectMaterial(object, materials);
        }
        // A null pointer is how the writers learn that no material is wanted. It points at the
        // local material, which the buffer branch moves from, so drawn must not be used after that
        // move.
        const ObjectMaterial* drawn = withMaterials ? &material : nullptr;
        // The corners a legacy unit draws, which its group ranges count in.
        const std::int64_t corners = elementCount(object.mesh.numFaces) * kCornersPerFace;
        result.objects.back().normalsInObjectSpace = objectSpace;
        result.objects.back().position = chosen.indices[k];
        result.objects.back().faceCount = elementCount(object.mesh.numFaces);
        if (buffers) {
            // Copied rather than moved, because appendMesh() may still read the object's mesh at
            // the end of this turn.
            meshes.push_back(object.mesh);
            objectMaterials.push_back(std::move(material));
        } else if (unit) {
            writeObject(object, request, *sink, functions[k],
                        sceneArraysScope(request.writer.wrapName, k), false, drawn);
            if (drawn != nullptr) {
                sink->putText("\n");
                putLegacyMaterial(*sink, header, request.writer.wrapName, functions[k], *drawn,
                                  corners);
            }
        } else if (sink != nullptr && single) {
            // Empty function name and scope leave the request's wrap name in place. Without a wrap
            // name the object is written in the classic form, and withMaterials is then false, so
            // the material names below always have a wrap name to start from.
            writeObject(object, request, *sink, {}, {}, !wrapped, drawn, header);
            if (drawn != nullptr) {
                // The record type stands before the constants: in the header, or here.
                SourceSink& typeSink = header != nullptr ? *header : *sink;
                sink->putText("\n");
                if (header != nullptr) {
                    header->putText("\n");
                }
                putMaterialRecordType(typeSink, materialRecordName(request.writer.wrapName));
                // The wrap name stands twice because a single object's function carries the wrap
                // name itself.
                putLegacyMaterial(*sink, header, request.writer.wrapName, request.writer.wrapName,
                                  *drawn, corners);
            }
        } else if (sink != nullptr) {
            // Several objects without a wrap name: each becomes a fragment in its own block. The
            // header is not handed on, and no material record is written; a material reaches only
            // the object's own code.
            putObjectBlockStart(*sink, names[k]);
            // Arrays without elements are refused by -pedantic and by MSVC.
            if (result.objects.back().faceCount == 0) {
                putEmptyObjectNote(*sink);
            } else {
                writeObject(object, request, *sink, {}, {}, false, drawn);
            }
            putObjectBlockEnd(*sink);
        }
        if (keepScene) {
            appendMesh(result.scene, object.mesh);
        }
    }
    if (unit) {
        putSceneFunction(*sink, request.writer.wrapName, functions);
    }
    // Asked once, after every object has been read. The fixed-function forms have already put text
    // into the sink by now, but the return comes before finish(); the buffer form has written no
    // unit yet, as that follows this test.
    if (scene.readFailed()) {
        result.outcome = ConversionOutcome::ReadFailed;
        result.systemError = source.readError();
        return result;
    }
    if (buffers) {
        std::vector<NamedMesh> named;
        for (std::size_t k = 0; k < meshes.size(); ++k) {
            // The wrap name is cut off the front, so every function name has to begin with it:
            // with "crate", "crate_lid" becomes "_lid". The views and pointers refer into
            // functions, meshes and objectMaterials, which must not change until the unit is
            // written.
            named.push_back({std::string_view(functions[k]).substr(request.writer.wrapName.size()),
                             meshes[k], withMaterials ? &objectMaterials[k] : nullptr});
        }
        writeSceneBufferUnit(named, request.kind, request.writer, *sink, header);
    }
    // Both sinks are finished even when the first one fails. A sink that is not there counts as
    // written.
    const bool headerWritten = header == nullptr || header->finish();
    const bool codeWritten = sink == nullptr || sink->finish();
    if (!codeWritten || !headerWritten) {
        result.outcome = ConversionOutcome::WriteFailed;
        // At least one sink failed on this path, so a written code file means that it was the
        // header, which then cannot be null. When both failed, the code's error is the one
        // reported.
        result.headerFailed = codeWritten;
        result.systemError = codeWritten ? header->writeError() : sink->writeError();
    }
    return result;
}

std::string materialNamed(const std::vector<Material>& materials,
                          const std::optional<std::int64_t>& reference) {
    if (!reference) {
        return "none";
    }
    // References count from 0: a list of three materials holds 0 to 2, and 3 is shown as a number
    // that is not in the list.
    if (*reference < 0 || static_cast<std::uint64_t>(*reference) >= materials.size()) {
        return materialNumberText(*reference) + ", not in the material list";
    }
    return quoted(materials[static_cast<std::size_t>(*reference)].name);
}

std::string_view yesNo(bool value) {
    return value ? "yes" : "no";
}

} // namespace

SceneConversionResult convertScene(TextSource& source, const SceneChoice& choice,
                                   const CodeRequest& request, SourceSink& sink, bool keepScene,
                                   SourceSink* header) {
    return runScene(source, choice, request, &sink, keepScene, header);
}

SceneConversionResult readChosenObjects(TextSource& source, const SceneChoice& choice) {
    // The default request only fills the parameter: without a sink no writing branch is entered,
    // and the joined scene is the product.
    return runScene(source, choice, CodeRequest{}, nullptr, true, nullptr);
}

std::vector<std::string> objectListing(std::string_view text) {
    const StoredText stored(text);
    // The stored text selects the other overload. A failed read comes back as an empty list here,
    // so it looks the same as a file without objects; callers that must tell them apart use that
    // overload.
    return objectListing(stored).value_or(std::vector<std::string>{});
}

std::optional<std::vector<std::string>> objectListing(const RawText& text) {
    const SceneReader scene(text);
    const std::vector<Material> materials = readMaterials(text);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < scene.objectCount(); ++i) {
        // Each object is read in full and dropped at the end of its turn, so the listing holds one
        // mesh at a time.
        const SceneObject object = scene.read(i);
        const Mesh& mesh = object.mesh;
        std::string line(1, '#');
        line += std::to_string(i + 1);
        line += ' ';
        line += quoted(object.name);
        line += ": ";
        // The numbers shown are the mesh's own count fields, not the lengths of its arrays.
        line += std::to_string(mesh.numFaces);
        line += " faces, ";
        line += std::to_string(mesh.numVertices);
        line += " vertices, ";
        line += std::to_string(mesh.numTexVertices);
        line += " texture vertices, normals ";
        line += yesNo(mesh.hasNormals());
        line += ", colours ";
        line += yesNo(mesh.hasColors());
        line += ", material ";
        line += materialNamed(materials, object.materialRef);
        lines.push_back(std::move(line));
    }
    // Lines gathered before the failure are thrown away, so a listing is either complete or
    // absent.
    if (scene.readFailed()) {
        return std::nullopt;
    }
    return lines;
}

namespace {

// A corner index moved behind the earlier entries, or -1 (which reads as a zero record) when
// it names no entry of its own list.
std::int32_t moved(std::int32_t index, std::size_t count, std::size_t offset) {
    // Tested against the part's own count, before the offset is added. With 20 vertices already
    // joined and a part of 8, index 7 becomes 27, while 8 would become 28, which belongs to the
    // next part, and so turns into -1.
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        return -1;
    }
    return static_cast<std::int32_t>(static_cast<std::size_t>(index) + offset);
}

template <typename T> std::size_t sizeOf(const std::optional<std::vector<T>>& array) {
    return array ? array->size() : 0;
}

} // namespace

// Joins vertices, faces and normals only; other arrays of the part are not carried over. The
// target must be an empty mesh or the result of earlier calls, because its vertex list is used
// without a test once it has a face list.
void appendMesh(Mesh& into, const Mesh& part) {
    const bool first = !into.faces.has_value();
    // The smaller of the declared count and the stored entries: 12 declared with 10 stored joins
    // 10. A part without a face list gives 0, so the loop never looks into it.
    const std::size_t faceCount =
        std::min(static_cast<std::size_t>(elementCount(part.numFaces)), sizeOf(part.faces));
    const std::size_t vertexCount = sizeOf(part.vertices);
    // Measured before the part's vertices are added; taken afterwards, every index would point
    // past its own vertex.
    const std::size_t vertexOffset = sizeOf(into.vertices);
    // The lists are made even for a part with no faces, so the next part is not mistaken for the
    // first.
    if (first) {
        into.vertices.emplace();
        into.faces.emplace();
        if (part.hasNormals()) {
            into.faceNormals.emplace();
            into.cornerNormals.emplace();
        }
    } else if (!part.hasNormals()) {
        // Normals only where every object has them, so none is lit by zero normals.
        into.faceNormals.reset();
        // Normals are created only with the first part, so once dropped they stay away: for parts
        // with, without and with normals, the result has none.
        into.cornerNormals.reset();
    }
    if (part.vertices) {
        into.vertices->insert(into.vertices->end(), part.vertices->begin(), part.vertices->end());
    }
    for (std::size_t f = 0; f < faceCount; ++f) {
        MeshFace face = (*part.faces)[f];
        face.a = moved(face.a, vertexCount, vertexOffset);
        face.b = moved(face.b, vertexCount, vertexOffset);
        face.c = moved(face.c, vertexCount, vertexOffset);
        into.faces->push_back(face);
        if (into.hasNormals()) {
            const auto index = static_cast<std::int64_t>(f);
            // One entry for each face keeps both normal lists as long as the face list; where the
            // part's own list is too short, a zero entry fills the place.
            into.faceNormals->push_back(entryOrZero(part.faceNormals, index));
            into.cornerNormals->push_back(entryOrZero(part.cornerNormals, index));
        }
    }
    // The counts are set from the joined lists, not summed from the parts' declared counts, which
    // may be larger than what was stored.
    into.numVertices = static_cast<std::int32_t>(into.vertices->size());
    into.numFaces = static_cast<std::int32_t>(into.faces->size());
}

} // namespace tessarin
