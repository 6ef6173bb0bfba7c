// Reads a whole ASE file into the mesh model, then turns it from Z-up to Y-up.
#pragma once

#include "mesh/mesh.h"
#include "mesh/read_report.h"
#include "mesh/scene.h"
#include "reader/list_slices.h"
#include "reader/real_memo.h"
#include "reader/text_source.h"
#include "reader/token_reader.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace tessarin {

// Reads the input to its end, fills the mesh from the ten mesh keywords, skips everything else,
// and converts the axes once. Never fails: words that are not numbers read as 0. The report
// tells what reading met, the limit breaks of the finished mesh included.
void readMesh(TextSource& source, Mesh& mesh);
void readMesh(TextSource& source, Mesh& mesh, ReadReport& report);
// The same, the long lists read in slices on several threads where their text allows; the mesh
// and the report are the same.
void readMesh(TextSource& source, Mesh& mesh, ReadReport& report, const ListJobs& jobs);

// The material ids of the last face list read in slices, when its every line holds one
// "*MESH_MTLID" followed by its value and no quote: values[i] is face i's. The lines lie in
// [begin, end) of the source's raw bytes (from just past the list's brace to just past its last
// entry). known is false when that list was read word by word or has other lines.
struct FaceListIds {
    bool known = false;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::vector<std::int32_t> values;
};

// The keyword dispatch and the section readers behind readMesh.
//
// Limits of the mesh model, decided here so that no file can make a later step read or write
// outside an array, or take time and memory beyond a small multiple of the input's size:
// - A count is clamped when it is read into [0, most entries the rest of the input could hold]:
//   every word takes at least one byte and a blank, so an entry of w words needs 2w bytes, and
//   a count is bounded by the least such size among the sections it governs. A file whose lists
//   hold what their counts announce is never affected.
// - An array is made with the count as it stands when its section begins, and zero-filled.
//   Counts and array lengths may differ afterwards (a count given again after its list); every
//   later loop must run to the smaller of the two.
// - An entry whose own index (vertex, face normal, texture vertex, texture face) lies outside
//   its array is skipped; its words are still consumed.
// - Face corners and texture-face corners are stored as read, in range or not.
// - At the end of the input inside a list, the entry in progress reads 0 for every missing
//   word; when entries were still due, entry 0 of an index-addressed array is zeroed (where each
//   of them would have written its zeros), and the entries never reached stay zero.
// - The search of a face line for "*MESH_SMOOTHING" stops at the end of the input as if the
//   word had been found: the face keeps the corners read so far and gets smoothing 0, as every
//   missing word reads 0.
// - The smoothing groups are made with the faces, one entry a face, and read from the same word
//   as the face's smoothing: a face without the word, or whose word is *MESH_MTLID, has none.
class MeshReader {
public:
    MeshReader(TextSource& source, Mesh& mesh);
    // Goes on from a mesh and report that reading earlier text left (before the axis turn).
    MeshReader(TextSource& source, Mesh& mesh, ReadReport earlier);

    void readMesh();

    // From now on a long list whose text is plainly the common case is read in slices on
    // several threads, straight into its array; any other is read word by word.
    void readListsInSlices(const ListJobs& jobs) { jobs_ = jobs; }
    // Keeps the material ids of each face list read in slices into ids (not owned; null: none).
    void keepFaceListIds(FaceListIds* ids) { faceListIds_ = ids; }
    // How many lists were read in slices so far.
    int listsReadInSlices() const { return listsReadInSlices_; }

    // readMesh in two steps, for a reader that reads a text in parts. readWords runs the main
    // loop to the end of the input without finishing the mesh; finish counts the limit breaks
    // and turns the axes, as readMesh does at the end.
    void readWords();
    void finish();

    // True when the end of the input was met inside a section (a list, a count, a face line),
    // where the words that would have followed in a longer text would have been taken.
    bool endMetInSection() const { return endMetInSection_; }

    // Dispatches one main-loop word; false at the end of the input (nullopt), true otherwise.
    bool handleToken(std::optional<std::string_view> token);

    void readNodeName();
    void readNumVertices();
    void readNumFaces();
    void readNumTexVertices();
    void readNumTexFaces();
    void readVertexList();
    void readFaceList();
    void readNormals();
    void readTexVertexList();
    void readTexFaceList();

    const ReadReport& report() const { return report_; }

    // The node transform of the last geometry object: the rows of the first *NODE_TM block after
    // the last *GEOMOBJECT (none when that object has none). Taken from the words the mesh
    // reading passes over, so it changes nothing the mesh reads; a row's values are the words
    // after *TM_ROWn up to the next keyword, as many as there are of the three.
    const std::optional<NodeTransform>& nodeTransform() const { return nodeTransform_; }

private:
    std::string_view word();
    void skipWords(int count);
    void noteTransformKeyword(std::string_view keyword);
    void noteTransformWord(std::string_view word);
    Vec3f readVec3();
    std::int32_t readCount(std::uint64_t bytesPerEntry, std::int32_t& announced);
    bool findSmoothing();
    void readIndexedVec3List(std::optional<std::vector<Vec3f>>& array, std::int32_t count,
                             std::string_view keyword, std::int32_t announced);
    // Reads the list the reader is at (just past its brace) in slices, when the jobs, the
    // source and the text allow it; false when it must be read word by word, after clear()
    // has undone whatever the slices wrote.
    // The long arrays a later list of the usual order will need, made zero-filled on a thread
    // of their own while this one waits for the slices of the list before it.
    enum class Spares { None, Faces, Normals, TexFaces };
    struct SpareArrays {
        std::optional<std::vector<MeshFace>> faces;
        std::optional<std::vector<SmoothingGroups>> smoothingGroups;
        std::optional<std::vector<Vec3f>> faceNormals;
        std::optional<std::vector<CornerNormals>> cornerNormals;
        std::optional<std::vector<TexFace>> texFaces;
    };
    template <typename Clear>
    bool tookInSlices(const ListInSlices& list, std::size_t entries, Clear clear,
                      Spares spares = Spares::None);
    std::thread startSpares(Spares spares);
    // Notes a list the input ended inside of, after present whole entries.
    void noteCut(std::string_view keyword, std::int32_t announced, std::size_t present);

    TextSource& source_;
    TokenReader tokens_;
    RealMemo reals_;
    Mesh& mesh_;
    ReadReport report_;
    // The counts as the file gives them, before any clamping, for the cut-list report.
    std::int32_t announcedVertices_ = 0;
    std::int32_t announcedFaces_ = 0;
    std::int32_t announcedTexVertices_ = 0;
    std::int32_t announcedTexFaces_ = 0;
    bool endMetInSection_ = false;
    ListJobs jobs_;
    int listsReadInSlices_ = 0;
    SpareArrays spares_;
    FaceListIds* faceListIds_ = nullptr;
    // The transform of the last object: waiting for its *NODE_TM, inside that block (depth of
    // its braces, the row being read and how many of its values came), or done with it.
    enum class TransformState { Waiting, Reading, Done };
    TransformState transformState_ = TransformState::Waiting;
    std::optional<NodeTransform> nodeTransform_;
    int transformDepth_ = 0;
    int transformRow_ = -1;
    int transformValues_ = 0;
};

} // namespace tessarin
