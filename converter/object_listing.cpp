// The --list lines of a scene's objects.
#include "converter/object_listing.h"

#include "converter/message_text.h"
#include "reader/scene_reader.h"
#include "reader/stored_text.h"
#include "writer/unit_names.h"

#include <array>
#include <charconv>

namespace tessarin {
namespace {

// Names come from the file and go to a terminal: shown quoted, with no control in them.
std::string quoted(std::string_view text) {
    std::string result(1, '\'');
    result += printableText(text);
    result += '\'';
    return result;
}

std::string materialNamed(const std::vector<Material>& materials,
                          const std::optional<std::int64_t>& reference) {
    if (!reference) {
        return "none";
    }
    // The negative test comes first so that the cast to unsigned keeps the value. With three
    // materials, 2 is the last that has a name, and 3 gives "#3, not in the material list".
    if (*reference < 0 || static_cast<std::uint64_t>(*reference) >= materials.size()) {
        return materialNumberText(*reference) + ", not in the material list";
    }
    return quoted(materials[static_cast<std::size_t>(*reference)].name);
}

std::string_view yesNo(bool value) {
    return value ? "yes" : "no";
}

// ", wireframe r g b": the colour an object without a material is drawn in; nothing without one.
std::string wireframeText(const std::optional<Vec3f>& colour) {
    if (!colour) {
        return {};
    }
    std::string text = ", wireframe";
    for (const float value : {colour->x, colour->y, colour->z}) {
        // The shortest form of a float fits well within 32 characters, so the error code of
        // to_chars is not consulted. The form ignores the locale: 0.5 is written with a point
        // everywhere, and 1.0 as "1".
        std::array<char, 32> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        text += ' ';
        text.append(digits.data(), end);
    }
    return text;
}

} // namespace

std::vector<std::string> objectListing(std::string_view text) {
    const StoredText stored(text);
    // A failed reading becomes an empty list here, which a caller cannot tell from a scene without
    // objects; the other overload keeps the two apart.
    return objectListing(stored).value_or(std::vector<std::string>{});
}

std::optional<std::vector<std::string>> objectListing(const RawText& text, int threads) {
    const SceneReader scene(text, threads);
    ListJobs lists;
    lists.threads = threads;
    const std::vector<Material> materials = scene.materials();
    std::vector<std::string> names;
    names.reserve(scene.objectCount());
    // All names are gathered before any line is built, because objectIdentifiers takes them
    // together. Its results are then used by position, identifiers[i] for object i.
    for (std::size_t i = 0; i < scene.objectCount(); ++i) {
        names.push_back(scene.name(i));
    }
    const std::vector<std::string> identifiers = objectIdentifiers(names);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < scene.objectCount(); ++i) {
        // The object lives for one round only, so this loop holds a single mesh at a time however
        // many the scene has.
        const SceneObject object = scene.read(i, lists);
        const Mesh& mesh = object.mesh;
        std::string line(1, '#');
        // Objects are counted from 1 in the listing, while material numbers appear as the file
        // gives them.
        line += std::to_string(i + 1);
        line += ' ';
        line += quoted(object.name);
        line += " (identifier ";
        line += identifiers[i];
        line += "): ";
        // These are the counts the mesh carries, not the lengths of its lists, and the two can
        // differ.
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
        line += wireframeText(object.wireframeColor);
        lines.push_back(std::move(line));
    }
    // Asked after the last read, since any object's read may be the one that fails. The lines made
    // so far are then dropped, so no partial listing is returned.
    if (scene.readFailed()) {
        return std::nullopt;
    }
    return lines;
}

} // namespace tessarin
