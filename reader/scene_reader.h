// Reads an ASE scene: the geometry objects of a text, one at a time, each one's mesh by the
// classic rules over the text before the first object followed by the object's own block, and
// the scene records around the meshes (materials, node names and transforms, vertex colours,
// face material ids).
#pragma once

#include "mesh/scene.h"
#include "mesh/world_normals.h" // the turn of an object's normals by its node, for its callers
#include "reader/list_slices.h"
#include "reader/mesh_reader.h"
#include "reader/stored_text.h"
#include "reader/text_source.h"
#include "reader/word_events.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// Where one *GEOMOBJECT block lies in the text: from its keyword to just past its closing brace,
// or, when that brace is missing (closed false), to the next object's keyword or the text's end.
struct ObjectSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool closed = true;
};

// The *GEOMOBJECT blocks of the text in file order, found in one pass. Braces count only outside
// quoted strings, and a quoted string ends at its closing quote or at its line's end. Helper,
// shape, light and camera objects are not listed, but their keywords end an unclosed block.
std::vector<ObjectSpan> findObjects(std::string_view text);

// The block's first *NODE_NAME: the quoted string without its quotes (to the line's end when
// the closing quote is missing), or the word that follows when it is not quoted; empty if none.
std::string nodeNameOf(std::string_view block);

// The whole text of the source in memory, UTF-16 decoded, CR LF pairs kept (reading it again
// through a TextSource gives the same words as reading the source itself).
struct SceneText {
    std::string text;
    bool readFailed = false;
};
SceneText readSceneText(TextSource& source);

// The *MATERIAL_LIST of the text (the first one), sub-materials included, by index.
std::vector<Material> readMaterials(std::string_view text);
std::vector<Material> readMaterials(const RawText& text);

// The objects of one scene text, read on demand in any order. The text must outlive the reader;
// it is read where it is stored (see StoredText), a window or one object's part at a time, so the
// reader never holds the whole text.
class SceneReader {
public:
    explicit SceneReader(std::string_view text);
    // The text's words are found on up to threads threads.
    explicit SceneReader(const RawText& text, int threads = 1);
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;
    ~SceneReader();

    std::size_t objectCount() const { return spans_.size(); }
    const ObjectSpan& span(std::size_t index) const { return spans_[index]; }
    // The object's block, read from the text.
    std::string block(std::size_t index) const;
    // The object's node name, without reading its mesh.
    const std::string& name(std::size_t index) const { return names_[index]; }

    // Reads object index: its mesh and report exactly as the classic reading of the text before
    // the first object followed by the object's block would give them, then its scene records.
    // The long lists are read as lists says (in slices on its threads where their text allows).
    SceneObject read(std::size_t index, const ListJobs& lists = {}) const;

    // True when the text before the first object was read once and its state is reused for
    // the objects (its reading needs nothing of the text that follows, and the bound of its
    // counts is exact: it fits one block of the text source or holds no CR).
    bool reusesPrefix() const { return reusePrefix_; }

    // The text's *MATERIAL_LIST (the first one), as readMaterials reads it.
    std::vector<Material> materials() const;

    // True once reading the stored text again failed: what was read from it is incomplete.
    bool readFailed() const { return failed_; }

private:
    void scan();
    void readPrefix();
    bool hasExactBounds(std::uint64_t begin, std::uint64_t end) const;
    void readClassic(std::size_t index, SceneObject& object, const ListJobs& lists,
                     FaceListIds& faceList) const;
    std::uint32_t trailingIds(const ObjectSpan& objectSpan,
                              std::span<const WordEvent> events) const;

    std::span<const WordEvent> eventsIn(std::uint64_t begin, std::uint64_t end) const;

    std::optional<StoredText> memory_;  // the text given as a view
    const RawText* text_;               // the text, or limited_ when a Ctrl-Z ends it early
    std::optional<JoinedText> limited_; // the text up to its first Ctrl-Z
    int threads_ = 1;
    std::unique_ptr<WordEvents> events_; // the words the reading acts on, in text order
    std::vector<ObjectSpan> spans_;
    std::vector<std::string> names_;
    std::uint64_t prefixEnd_ = 0;
    bool reusePrefix_ = false;
    Mesh prefixMesh_;
    ReadReport prefixReport_;
    mutable bool failed_ = false;
};

// Reads the scene records of one object's block into the object: node name, *MATERIAL_REF,
// *NODE_TM rows, *WIREFRAME_COLOR, vertex colours and per-face *MESH_MTLID. Leaves the classic
// arrays alone; faceMaterials gets one entry per face of the mesh (0 where the block gives none).
void readObjectRecords(std::string_view block, SceneObject& object);

} // namespace tessarin
