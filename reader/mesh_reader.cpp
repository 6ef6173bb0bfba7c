// Reads a whole ASE file into the mesh model, then turns it from Z-up to Y-up.
#include "reader/mesh_reader.h"

#include "mesh/mesh_limits.h"
#include "reader/axis_conversion.h"
#include "reader/number_parse.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tessarin {

namespace {

constexpr std::string_view kNodeName = "*NODE_NAME";
constexpr std::string_view kNumVertices = "*MESH_NUMVERTEX";
constexpr std::string_view kNumFaces = "*MESH_NUMFACES";
constexpr std::string_view kVertexList = "*MESH_VERTEX_LIST";
constexpr std::string_view kFaceList = "*MESH_FACE_LIST";
constexpr std::string_view kNormals = "*MESH_NORMALS";
constexpr std::string_view kTexVertexList = "*MESH_TVERTLIST";
constexpr std::string_view kTexFaceList = "*MESH_TFACELIST";
constexpr std::string_view kNumTexFaces = "*MESH_NUMTVFACES";
constexpr std::string_view kNumTexVertices = "*MESH_NUMTVERTEX";
constexpr std::string_view kGeometryObject = "*GEOMOBJECT";
constexpr std::string_view kSmoothing = "*MESH_SMOOTHING";
constexpr std::string_view kMaterial = "*MESH_MTLID";
constexpr std::string_view kNodeTransform = "*NODE_TM";
constexpr std::string_view kTransformRow = "*TM_ROW";

static_assert(kFaceList.size() == kNumVertices.size() &&
                  kTexVertexList.size() == kNumVertices.size() &&
                  kTexFaceList.size() == kNumVertices.size() &&
                  kNumTexVertices.size() == kNumTexFaces.size(),
              "keywords that share a length are compared in the same case");

static_assert(TokenReader::kReadableAfterWord >= kNumberReadAhead,
              "the token reader's words may be converted in place");
constexpr std::array<char, kNumberReadAhead> kEmptyWord{};

// The fewest bytes of input one entry can take, per count. Vertex, texture-vertex and
// texture-face lines are 5 words. A count of faces governs the face list (at least 9 words of
// any text plus "*MESH_SMOOTHING" and "*MESH_MTLID": 46 bytes) and the normals (20 words: 40
// bytes); the smaller one bounds it.
constexpr std::uint64_t kVertexEntryBytes = std::uint64_t{2} * 5;
constexpr std::uint64_t kTexVertexEntryBytes = std::uint64_t{2} * 5;
constexpr std::uint64_t kTexFaceEntryBytes = std::uint64_t{2} * 5;
constexpr std::uint64_t kFaceEntryBytes = std::uint64_t{2} * 20;

// Replaces the array by a new zero-filled one of count entries; the old one is released first.
// An allocation that fails leaves an empty array, so later steps read it as zeros.
template <typename T>
std::vector<T>& makeArray(std::optional<std::vector<T>>& array, std::int32_t count,
                          ReadReport& report) {
    array.reset();
    try {
        array.emplace(static_cast<std::size_t>(std::max(count, 0)));
    } catch (const std::bad_alloc&) {
        array.emplace();
        ++report.unallocatedArrays;
    }
    return *array;
}

// makeArray, taking the spare made ahead instead when it has exactly count entries: it is
// zero-filled too, so the array is the same. A spare of any other size is released first.
template <typename T>
std::vector<T>& makeArray(std::optional<std::vector<T>>& array, std::int32_t count,
                          ReadReport& report, std::optional<std::vector<T>>& spare) {
    if (spare && spare->size() == static_cast<std::size_t>(std::max(count, 0))) {
        array.reset();
        array.swap(spare);
        return *array;
    }
    spare.reset();
    return makeArray(array, count, report);
}

// A zero-filled array of count entries, or none when memory cannot be found for it.
template <typename T> std::optional<std::vector<T>> spareOf(std::int32_t count) {
    try {
        return std::vector<T>(static_cast<std::size_t>(std::max(count, 0)));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// Zero-filled room for n face material ids; none when memory cannot be found for it.
std::vector<std::int32_t> makeIds(std::size_t n) {
    try {
        return std::vector<std::int32_t>(n);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

template <typename T>
void storeAt(std::vector<T>& array, std::int32_t index, const T& entry, ReadReport& report) {
    if (index >= 0 && static_cast<std::size_t>(index) < array.size()) {
        array[static_cast<std::size_t>(index)] = entry;
    } else {
        ++report.skippedEntries;
    }
}

} // namespace

MeshReader::MeshReader(TextSource& source, Mesh& mesh)
    : source_(source), tokens_(source), mesh_(mesh) {}

MeshReader::MeshReader(TextSource& source, Mesh& mesh, ReadReport earlier)
    : source_(source), tokens_(source), mesh_(mesh), report_(std::move(earlier)) {}

void MeshReader::readMesh() {
    readWords();
    finish();
}

void MeshReader::readWords() {
    while (handleToken(tokens_.nextToken())) {
        // A section that took the end of the input leaves the main loop's next word the end.
        if (tokens_.endReported()) {
            endMetInSection_ = true;
        }
    }
    report_.readFailed = source_.readFailed();
}

void MeshReader::finish() {
    spares_ = SpareArrays{}; // a list of the usual order that never came
    // The threads of the long lists, when they were given, also share the look at the whole mesh.
    const int threads = jobs_.parallel() ? jobs_.threads : 1;
    countLimitBreaks(mesh_, report_, threads);
    convertAxes(mesh_, threads);
}

bool MeshReader::handleToken(std::optional<std::string_view> token) {
    if (!token) {
        return false;
    }
    // Every keyword starts with "*", which most words of a file do not; the length then leaves
    // at most four keywords to compare.
    const std::string_view keyword = *token;
    if (keyword.empty() || keyword.front() != '*') {
        if (transformState_ == TransformState::Reading) {
            noteTransformWord(keyword);
        }
        return true;
    }
    if (transformState_ != TransformState::Done) {
        noteTransformKeyword(keyword);
    }
    switch (keyword.size()) {
    case kNodeName.size():
        if (keyword == kNodeName) {
            readNodeName();
        }
        break;
    case kGeometryObject.size():
        if (keyword == kGeometryObject) {
            ++report_.objects;
            // The transform is the last object's: this one's, from its *NODE_TM on.
            transformState_ = TransformState::Waiting;
            nodeTransform_.reset();
        }
        break;
    case kNormals.size():
        if (keyword == kNormals) {
            readNormals();
        }
        break;
    case kNumFaces.size():
        if (keyword == kNumFaces) {
            readNumFaces();
        }
        break;
    case kNumVertices.size(): // also the length of the face, texture-vertex and texture-face lists
        if (keyword == kNumVertices) {
            readNumVertices();
        } else if (keyword == kFaceList) {
            readFaceList();
        } else if (keyword == kTexVertexList) {
            readTexVertexList();
        } else if (keyword == kTexFaceList) {
            readTexFaceList();
        }
        break;
    case kNumTexFaces.size(): // also the length of the texture-vertex count
        if (keyword == kNumTexFaces) {
            readNumTexFaces();
        } else if (keyword == kNumTexVertices) {
            readNumTexVertices();
        }
        break;
    case kVertexList.size():
        if (keyword == kVertexList) {
            readVertexList();
        }
        break;
    default:
        break;
    }
    return true;
}

// The next word; at the end of the input an empty word, which reads as 0. Either is followed by
// the bytes the padded conversions may read.
std::string_view MeshReader::word() {
    return tokens_.nextToken().value_or(std::string_view(kEmptyWord.data(), 0));
}

void MeshReader::skipWords(int count) {
    for (int i = 0; i < count; ++i) {
        tokens_.nextToken();
    }
}

Vec3f MeshReader::readVec3() {
    Vec3f v;
    v.x = reals_.parse(word());
    v.y = reals_.parse(word());
    v.z = reals_.parse(word());
    return v;
}

std::int32_t MeshReader::readCount(std::uint64_t bytesPerEntry, std::int32_t& announced) {
    const std::int32_t value = parsePaddedInteger(word());
    announced = value;
    const std::uint64_t most = (tokens_.remainingBound() + 1) / bytesPerEntry;
    std::int32_t count = value;
    if (value < 0) {
        count = 0;
    } else if (static_cast<std::uint64_t>(value) > most) {
        count = static_cast<std::int32_t>(most);
    }
    if (count != value) {
        ++report_.clampedCounts;
    }
    return count;
}

void MeshReader::noteTransformKeyword(std::string_view keyword) {
    transformRow_ = -1;
    if (keyword == kNodeTransform) {
        if (transformState_ == TransformState::Waiting) {
            transformState_ = TransformState::Reading;
            nodeTransform_.emplace();
            transformDepth_ = 0;
        } else {
            transformState_ = TransformState::Done;
        }
    } else if (transformState_ == TransformState::Reading &&
               keyword.size() == kTransformRow.size() + 1 && keyword.starts_with(kTransformRow) &&
               keyword.back() >= '0' && keyword.back() <= '3') {
        transformRow_ = keyword.back() - '0';
        transformValues_ = 0;
    }
}

void MeshReader::noteTransformWord(std::string_view word) {
    if (word == "{") {
        ++transformDepth_;
    } else if (word == "}" && --transformDepth_ <= 0) {
        transformState_ = TransformState::Done;
    } else if (transformRow_ >= 0) {
        Vec3f& row = nodeTransform_->rows[static_cast<std::size_t>(transformRow_)];
        float* const values[] = {&row.x, &row.y, &row.z};
        *values[transformValues_] = parseReal(word);
        if (++transformValues_ == 3) {
            transformRow_ = -1;
        }
    }
}

void MeshReader::readNodeName() {
    skipWords(1);
}
void MeshReader::readNumVertices() {
    mesh_.numVertices = readCount(kVertexEntryBytes, announcedVertices_);
}
void MeshReader::readNumFaces() {
    mesh_.numFaces = readCount(kFaceEntryBytes, announcedFaces_);
}
void MeshReader::readNumTexVertices() {
    mesh_.numTexVertices = readCount(kTexVertexEntryBytes, announcedTexVertices_);
}
void MeshReader::readNumTexFaces() {
    mesh_.numTexFaces = readCount(kTexFaceEntryBytes, announcedTexFaces_);
}

// The entry in progress when the end came is not whole; the ones before it are.
void MeshReader::noteCut(std::string_view keyword, std::int32_t announced, std::size_t present) {
    report_.cutLists.push_back(CutList{keyword, announced, static_cast<std::int64_t>(present)});
}

// The usual order is vertices, faces, texture vertices, texture faces, normals, each list after
// its count. Faces, normals and texture faces take the count of faces (the texture faces' own
// count comes after the texture vertices, so the faces' is the guess); a spare whose size is not
// the count when its list comes is dropped. Filling the pages of a long array with zeros takes
// about as long as the slices of a list, and this thread would otherwise only wait.
std::thread MeshReader::startSpares(Spares spares) {
    const std::int32_t count = mesh_.numFaces;
    if (spares == Spares::None || count < jobs_.leastEntries) {
        return {};
    }
    try {
        return std::thread([this, spares, count] {
            switch (spares) {
            case Spares::Faces:
                spares_.faces = spareOf<MeshFace>(count);
                spares_.smoothingGroups = spareOf<SmoothingGroups>(count);
                break;
            case Spares::Normals:
                spares_.faceNormals = spareOf<Vec3f>(count);
                spares_.cornerNormals = spareOf<CornerNormals>(count);
                break;
            case Spares::TexFaces:
                spares_.texFaces = spareOf<TexFace>(count);
                break;
            case Spares::None:
                break;
            }
        });
    } catch (const std::system_error&) {
        return {}; // the arrays are made when their lists come
    }
}

template <typename Clear>
bool MeshReader::tookInSlices(const ListInSlices& list, std::size_t entries, Clear clear,
                              Spares spares) {
    if (!jobs_.parallel() || static_cast<std::int64_t>(entries) < jobs_.leastEntries ||
        tokens_.endReported() || !source_.readsAtOffsets()) {
        return false;
    }
    std::thread spareMaker = startSpares(spares);
    const std::optional<std::uint64_t> end =
        readListInSlices(source_, tokens_.rawPosition(), list, jobs_);
    if (spareMaker.joinable()) {
        spareMaker.join();
    }
    if (!end) {
        clear();
        return false;
    }
    tokens_.resumeAt(*end);
    ++listsReadInSlices_;
    return true;
}

// Lines of "*MESH_VERTEX" or "*MESH_TVERT", an index and three reals.
void MeshReader::readIndexedVec3List(std::optional<std::vector<Vec3f>>& array, std::int32_t count,
                                     std::string_view keyword, std::int32_t announced) {
    skipWords(1); // "{"
    std::vector<Vec3f>& entries = makeArray(array, count, report_);
    ListInSlices list;
    list.vec3s = entries;
    const Spares next = &array == &mesh_.vertices ? Spares::Faces : Spares::TexFaces;
    if (tookInSlices(
            list, entries.size(), [&] { std::ranges::fill(entries, Vec3f{}); }, next)) {
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        skipWords(1);
        const std::int32_t index = parsePaddedInteger(word());
        storeAt(entries, index, readVec3(), report_);
        if (tokens_.endReported()) {
            if (i + 1 < entries.size()) {
                entries[0] = Vec3f{};
            }
            noteCut(keyword, announced, i);
            return;
        }
    }
}

void MeshReader::readVertexList() {
    readIndexedVec3List(mesh_.vertices, mesh_.numVertices, kVertexList, announcedVertices_);
}

void MeshReader::readTexVertexList() {
    readIndexedVec3List(mesh_.texVertices, mesh_.numTexVertices, kTexVertexList,
                        announcedTexVertices_);
}

// Consumes words up to and including "*MESH_SMOOTHING"; false when the input ends first.
bool MeshReader::findSmoothing() {
    for (;;) {
        const std::optional<std::string_view> token = tokens_.nextToken();
        if (!token) {
            return false;
        }
        if (*token == kSmoothing) {
            return true;
        }
    }
}

void MeshReader::readFaceList() {
    skipWords(1); // "{"
    std::vector<MeshFace>& faces = makeArray(mesh_.faces, mesh_.numFaces, report_, spares_.faces);
    std::vector<SmoothingGroups>& groups =
        makeArray(mesh_.smoothingGroups, static_cast<std::int32_t>(faces.size()), report_,
                  spares_.smoothingGroups);
    ListInSlices list;
    list.shape = ListInSlices::Shape::Faces;
    list.faces = faces;
    list.groups = groups;
    std::atomic<bool> idsOdd{false};
    std::vector<std::int32_t> ids;
    if (faceListIds_ != nullptr) {
        *faceListIds_ = FaceListIds{};
        ids = makeIds(faces.size());
        list.materialIds = ids;
        list.materialIdsOdd = &idsOdd;
    }
    const std::uint64_t begin = tokens_.rawPosition();
    if (tookInSlices(
            list, faces.size(),
            [&] {
                std::ranges::fill(faces, MeshFace{});
                std::ranges::fill(groups, SmoothingGroups{0});
            },
            Spares::Normals)) {
        if (!list.materialIds.empty() && !idsOdd) {
            *faceListIds_ = FaceListIds{true, begin, tokens_.rawPosition(), std::move(ids)};
        }
        return;
    }
    ids = {};
    for (std::size_t i = 0; i < faces.size(); ++i) {
        MeshFace& face = faces[i];
        skipWords(3); // "*MESH_FACE", the face number, "A:"
        face.a = parsePaddedInteger(word());
        skipWords(1); // "B:"
        face.b = parsePaddedInteger(word());
        skipWords(1); // "C:"
        face.c = parsePaddedInteger(word());
        if (!findSmoothing()) {
            face.smoothing = 0;
            noteCut(kFaceList, announcedFaces_, i);
            return;
        }
        const std::string_view group = word();
        if (group == kMaterial) {
            face.smoothing = -1;
        } else {
            face.smoothing = parsePaddedInteger(group); // "1,2" keeps its first group
            if (i < groups.size()) { // an array that could not be made stays empty
                groups[i] = parsePaddedSmoothingGroups(group);
            }
            skipWords(1); // "*MESH_MTLID"
        }
        skipWords(1); // the material number
        if (tokens_.endReported()) {
            noteCut(kFaceList, announcedFaces_, i);
            return;
        }
    }
}

void MeshReader::readNormals() {
    skipWords(1); // "{"
    std::vector<Vec3f>& faceNormals =
        makeArray(mesh_.faceNormals, mesh_.numFaces, report_, spares_.faceNormals);
    std::vector<CornerNormals>& corners =
        makeArray(mesh_.cornerNormals, mesh_.numFaces, report_, spares_.cornerNormals);
    const std::size_t blocks = std::min(faceNormals.size(), corners.size());
    ListInSlices list;
    list.shape = ListInSlices::Shape::Normals;
    list.vec3s = std::span(faceNormals).first(blocks);
    list.corners = std::span(corners).first(blocks);
    // Normals of entries beyond the blocks (an array that could not be made) stay zero anyway.
    if (tookInSlices(list, blocks, [&] {
            std::ranges::fill(faceNormals, Vec3f{});
            std::ranges::fill(corners, CornerNormals{});
        })) {
        return;
    }
    for (std::size_t i = 0; i < blocks; ++i) {
        skipWords(1); // "*MESH_FACENORMAL"
        const std::int32_t index = parsePaddedInteger(word());
        storeAt(faceNormals, index, readVec3(), report_);
        CornerNormals& block = corners[i];
        skipWords(2); // "*MESH_VERTEXNORMAL" and its vertex, not used
        block.a = readVec3();
        skipWords(2);
        block.b = readVec3();
        skipWords(2);
        block.c = readVec3();
        if (tokens_.endReported()) {
            if (i + 1 < blocks) {
                faceNormals[0] = Vec3f{};
            }
            noteCut(kNormals, announcedFaces_, i);
            return;
        }
    }
}

void MeshReader::readTexFaceList() {
    skipWords(1); // "{"
    std::vector<TexFace>& texFaces =
        makeArray(mesh_.texFaces, mesh_.numTexFaces, report_, spares_.texFaces);
    ListInSlices list;
    list.shape = ListInSlices::Shape::TexFaces;
    list.texFaces = texFaces;
    if (tookInSlices(list, texFaces.size(), [&] { std::ranges::fill(texFaces, TexFace{}); })) {
        return;
    }
    for (std::size_t i = 0; i < texFaces.size(); ++i) {
        skipWords(1); // "*MESH_TFACE"
        const std::int32_t index = parsePaddedInteger(word());
        TexFace face;
        face.a = parsePaddedInteger(word());
        face.b = parsePaddedInteger(word());
        face.c = parsePaddedInteger(word());
        storeAt(texFaces, index, face, report_);
        if (tokens_.endReported()) {
            if (i + 1 < texFaces.size()) {
                texFaces[0] = TexFace{};
            }
            noteCut(kTexFaceList, announcedTexFaces_, i);
            return;
        }
    }
}

void readMesh(TextSource& source, Mesh& mesh) {
    ReadReport report;
    readMesh(source, mesh, report);
}

void readMesh(TextSource& source, Mesh& mesh, ReadReport& report) {
    readMesh(source, mesh, report, ListJobs{});
}

void readMesh(TextSource& source, Mesh& mesh, ReadReport& report, const ListJobs& jobs) {
    MeshReader reader(source, mesh);
    reader.readListsInSlices(jobs);
    reader.readMesh();
    report = reader.report();
}

} // namespace tessarin
