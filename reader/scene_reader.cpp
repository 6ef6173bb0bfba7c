// Reads an ASE scene object by object, each mesh by the classic rules confined to its block.
#include "reader/scene_reader.h"

#include "reader/mesh_reader.h"
#include "reader/number_parse.h"
#include "reader/word_cursor.h"
#include "reader/word_events.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

namespace tessarin {
namespace {

constexpr std::string_view kGeometryObject = "*GEOMOBJECT";
// The other objects of a scene: skipped, but their keywords end a block left unclosed.
constexpr std::array<std::string_view, 5> kOtherObjects = {
    "*HELPEROBJECT", "*SHAPEOBJECT", "*LIGHTOBJECT", "*CAMERAOBJECT", "*GROUP"};

// The fewest bytes an entry of a colour list takes (5 words), which bounds its count.
constexpr std::size_t kColorEntryBytes = 10;
// Material records nest sub-materials; deeper nesting than this is skipped as plain words.
constexpr int kMostMaterialDepth = 8;

bool isOtherObject(std::string_view word) {
    return std::find(kOtherObjects.begin(), kOtherObjects.end(), word) != kOtherObjects.end();
}

// Skips a brace block whose "{" is the next word: to its matching "}" or the end.
void skipBlock(WordCursor& words) {
    if (words.next() != "{") {
        return;
    }
    int depth = 1;
    while (depth > 0 && !words.atEnd()) {
        const std::string_view word = words.next();
        depth += word == "{" ? 1 : (word == "}" ? -1 : 0);
    }
}

// Calls take(keyword) for each word of the brace block that the next word opens, at its own
// level; take consumes the words of its field. Nested blocks are left to take, or skipped.
template <typename Take> void readBlock(WordCursor& words, Take take) {
    if (words.next() != "{") {
        return;
    }
    while (!words.atEnd()) {
        const std::string_view word = words.next();
        if (word == "}") {
            return;
        }
        if (word == "{") {
            int depth = 1;
            while (depth > 0 && !words.atEnd()) {
                const std::string_view inner = words.next();
                depth += inner == "{" ? 1 : (inner == "}" ? -1 : 0);
            }
            continue;
        }
        take(word);
    }
}

// A count read for an array of entries of at least entryBytes each: within what the text holds.
std::size_t boundedCount(std::int32_t value, std::size_t textBytes, std::size_t entryBytes) {
    if (value <= 0) {
        return 0;
    }
    return std::min(static_cast<std::size_t>(value), textBytes / entryBytes + 1);
}

void readMap(WordCursor& words, TextureMap& map) {
    readBlock(words, [&](std::string_view word) {
        if (word == "*BITMAP") {
            map.bitmap = unquoted(words.next());
        } else if (word == "*UVW_U_OFFSET") {
            map.uOffset = words.real();
        } else if (word == "*UVW_V_OFFSET") {
            map.vOffset = words.real();
        } else if (word == "*UVW_U_TILING") {
            map.uTiling = words.real();
        } else if (word == "*UVW_V_TILING") {
            map.vTiling = words.real();
        } else if (word == "*UVW_ANGLE") {
            map.angle = words.real();
        } else if (word.starts_with("*MAP_")) {
            skipBlock(words);
        }
    });
}

template <typename T> void storeEntry(std::vector<T>& entries, std::int32_t index, const T& entry) {
    if (index >= 0 && static_cast<std::size_t>(index) < entries.size()) {
        entries[static_cast<std::size_t>(index)] = entry;
    }
}

void readMaterial(WordCursor& words, Material& material, int depth);

// The simple fields of a material: true when word was one.
bool readMaterialField(WordCursor& words, std::string_view word, Material& material) {
    if (word == "*MATERIAL_NAME") {
        material.name = unquoted(words.next());
    } else if (word == "*MATERIAL_AMBIENT") {
        material.ambient = words.vec3();
    } else if (word == "*MATERIAL_DIFFUSE") {
        material.diffuse = words.vec3();
    } else if (word == "*MATERIAL_SPECULAR") {
        material.specular = words.vec3();
    } else if (word == "*MATERIAL_SHINE") {
        material.shine = words.real();
    } else if (word == "*MATERIAL_SHINESTRENGTH") {
        material.shineStrength = words.real();
    } else if (word == "*MATERIAL_TRANSPARENCY") {
        material.transparency = words.real();
    } else {
        return false;
    }
    return true;
}

void readMaterial(WordCursor& words, Material& material, int depth) {
    if (depth > kMostMaterialDepth) {
        skipBlock(words);
        return;
    }
    readBlock(words, [&](std::string_view word) {
        if (readMaterialField(words, word, material)) {
            return;
        }
        if (word == "*NUMSUBMTLS") {
            material.subMaterials.resize(
                boundedCount(words.integer(), words.size(), kColorEntryBytes));
        } else if (word == "*SUBMATERIAL") {
            const std::int32_t index = words.integer();
            Material sub;
            readMaterial(words, sub, depth + 1);
            storeEntry(material.subMaterials, index, sub);
        } else if (word == "*MAP_DIFFUSE") {
            TextureMap map;
            readMap(words, map);
            material.diffuseMap = std::move(map);
        } else if (word.starts_with("*MAP_")) {
            skipBlock(words);
        }
    });
}

void readColorVertices(WordCursor& words, std::vector<Vec3f>& colors) {
    readBlock(words, [&](std::string_view word) {
        if (word == "*MESH_VERTCOL") {
            const std::int32_t index = words.integer();
            storeEntry(colors, index, words.vec3());
        }
    });
}

void readColorFaces(WordCursor& words, std::vector<TexFace>& faces) {
    readBlock(words, [&](std::string_view word) {
        if (word == "*MESH_CFACE") {
            const std::int32_t index = words.integer();
            TexFace face;
            face.a = words.integer();
            face.b = words.integer();
            face.c = words.integer();
            storeEntry(faces, index, face);
        }
    });
}

void readTransform(WordCursor& words, NodeTransform& transform) {
    readBlock(words, [&](std::string_view word) {
        constexpr std::string_view kRow = "*TM_ROW";
        if (word.size() == kRow.size() + 1 && word.starts_with(kRow) && word.back() >= '0' &&
            word.back() <= '3') {
            // The row's number is taken before its values: reading on lets the word go.
            const auto row = static_cast<std::size_t>(word.back() - '0');
            transform.rows[row] = words.vec3();
        }
    });
}

// Makes a zero-filled array of count entries; one that cannot be made is left empty.
template <typename T> void makeEntries(std::optional<std::vector<T>>& array, std::size_t count) {
    array.reset();
    try {
        array.emplace(count);
    } catch (const std::bad_alloc&) {
        array.emplace();
    }
}

// The mesh records of the object: vertex colours and face material ids.
bool readMeshRecord(WordCursor& words, std::string_view word, SceneObject& object,
                    std::vector<std::int32_t>& materialIds) {
    Mesh& mesh = object.mesh;
    if (word == "*MESH_NUMCVERTEX") {
        mesh.numColorVertices = static_cast<std::int32_t>(
            boundedCount(words.integer(), words.size(), kColorEntryBytes));
    } else if (word == "*MESH_CVERTLIST") {
        makeEntries(mesh.colorVertices, static_cast<std::size_t>(mesh.numColorVertices));
        readColorVertices(words, *mesh.colorVertices);
    } else if (word == "*MESH_NUMCVFACES" || word == "*MESH_NUMCFACES") {
        mesh.numColorFaces = static_cast<std::int32_t>(
            boundedCount(words.integer(), words.size(), kColorEntryBytes));
    } else if (word == "*MESH_CFACELIST") {
        makeEntries(mesh.colorFaces, static_cast<std::size_t>(mesh.numColorFaces));
        readColorFaces(words, *mesh.colorFaces);
    } else if (word == "*MESH_MTLID") {
        materialIds.push_back(words.integer());
    } else {
        return false;
    }
    return true;
}

} // namespace

namespace {

std::vector<ObjectSpan> findObjectsIn(WordCursor& words) {
    std::vector<ObjectSpan> spans;
    bool inObject = false;
    bool opened = false;
    int depth = 0;
    while (!words.atEnd()) {
        const std::string_view word = words.next();
        const bool geometry = word == kGeometryObject;
        if (geometry || (word.size() > 6 && isOtherObject(word))) {
            if (inObject) {
                spans.back().end = words.wordStart();
            }
            inObject = geometry;
            if (geometry) {
                spans.push_back({words.wordStart(), words.size(), false});
                opened = false;
                depth = 0;
            }
        } else if (inObject && word == "{") {
            ++depth;
            opened = true;
        } else if (inObject && word == "}" && depth > 0 && --depth == 0 && opened) {
            spans.back().end = words.wordStart() + 1;
            spans.back().closed = true;
            inObject = false;
        }
    }
    if (inObject) {
        spans.back().end = words.size(); // the text may have ended early
    }
    return spans;
}

std::string nodeNameIn(WordCursor& words) {
    while (!words.atEnd()) {
        if (words.next() == "*NODE_NAME") {
            return unquoted(words.next());
        }
    }
    return {};
}

} // namespace

std::vector<ObjectSpan> findObjects(std::string_view text) {
    WordCursor words(text);
    return findObjectsIn(words);
}

std::string nodeNameOf(std::string_view block) {
    WordCursor words(block);
    return nodeNameIn(words);
}

SceneText readSceneText(TextSource& source) {
    SceneText scene;
    for (std::string_view block = source.nextBlockKeepingCrLf(); !block.empty();
         block = source.nextBlockKeepingCrLf()) {
        scene.text.append(block);
    }
    scene.readFailed = source.readFailed();
    return scene;
}

namespace {

std::vector<Material> readMaterialsIn(WordCursor& words) {
    std::vector<Material> materials;
    while (!words.atEnd()) {
        if (words.next() != "*MATERIAL_LIST") {
            continue;
        }
        readBlock(words, [&](std::string_view word) {
            if (word == "*MATERIAL_COUNT") {
                materials.resize(boundedCount(words.integer(), words.size(), kColorEntryBytes));
            } else if (word == "*MATERIAL") {
                const std::int32_t index = words.integer();
                Material material;
                readMaterial(words, material, 0);
                storeEntry(materials, index, material);
            }
        });
        break;
    }
    return materials;
}

void readObjectRecordsIn(WordCursor& words, SceneObject& object) {
    bool named = false;
    std::vector<std::int32_t> materialIds;
    while (!words.atEnd()) {
        const std::string_view word = words.next();
        if (word == "*NODE_NAME" && !named) {
            object.name = unquoted(words.next());
            named = true;
        } else if (word == "*MATERIAL_REF") {
            object.materialRef = parseWideInteger(words.next());
        } else if (word == "*NODE_TM" && !object.transform) {
            NodeTransform transform;
            readTransform(words, transform);
            object.transform = transform;
        } else if (word == "*WIREFRAME_COLOR" && !object.wireframeColor) {
            object.wireframeColor = words.vec3();
        } else {
            readMeshRecord(words, word, object, materialIds);
        }
    }
    if (!materialIds.empty()) {
        const std::size_t faces = object.mesh.faces ? object.mesh.faces->size() : 0;
        materialIds.resize(faces);
        object.mesh.faceMaterials = std::move(materialIds);
    }
}

// The records of a block read at the words the scan found in it, and the material ids, which
// it counted between them.
struct BlockRecords {
    const RawText& text;
    WordCursor& words;
    std::uint64_t blockBegin = 0;
    FaceListIds& faceList; // the face list's ids, at the text's offsets
    int threads = 1;
    std::vector<std::int32_t> materialIds;
    bool failed = false;
};

// Takes the material ids the scan counted (count of them) between the text's offsets from, a
// word's start, and to, in text order, but those a field or an id before took: from the face
// list's reading where they are exactly its lines' ids, otherwise from the text.
void takeMaterialIds(BlockRecords& block, std::uint64_t from, std::uint64_t to,
                     std::uint32_t count) {
    if (count == 0) {
        return;
    }
    WordCursor& words = block.words;
    const std::uint64_t position = block.blockBegin + words.position();
    FaceListIds& list = block.faceList;
    if (list.known && count == list.values.size() && from < list.begin && list.end <= to &&
        position <= list.begin) {
        // The ids of the stretch are those of the face list's lines, one each.
        if (block.materialIds.empty()) {
            block.materialIds = std::move(list.values);
        } else {
            block.materialIds.insert(block.materialIds.end(), list.values.begin(),
                                     list.values.end());
        }
        list = FaceListIds{};
        return;
    }
    const MaterialIds found =
        findMaterialIds(block.text, std::max(from, position), to, block.threads);
    block.failed = block.failed || found.readFailed;
    for (const MaterialIdWord& id : found.words) {
        const auto at = static_cast<std::size_t>(id.offset - block.blockBegin);
        if (at < words.position()) {
            continue; // taken by a field or an id before
        }
        if (id.valueEnd != 0) {
            block.materialIds.push_back(id.value);
            words.seek(static_cast<std::size_t>(id.valueEnd - block.blockBegin));
            continue;
        }
        words.seek(at);
        words.next();
        block.materialIds.push_back(words.integer());
    }
}

// The same as readObjectRecordsIn, going only to the words the scan found in the block: every
// other word of the block is one that loop passes over. trailingIds counts the material ids after
// the block's last word found, to its end.
void readObjectRecordsAt(BlockRecords& block, std::span<const WordEvent> events,
                         std::uint64_t blockEnd, std::uint32_t trailingIds, SceneObject& object) {
    WordCursor& words = block.words;
    bool named = false;
    // The ids counted before the block's own keyword are not the block's.
    for (std::size_t k = 0; k < events.size(); ++k) {
        const WordEvent& event = events[k];
        if (k > 0) {
            takeMaterialIds(block, events[k - 1].offset, event.offset, event.materialIdsBefore);
        }
        const auto at = static_cast<std::size_t>(event.offset - block.blockBegin);
        if (at < words.position()) {
            continue; // taken by the field before
        }
        if (event.kind == WordKind::OpenBrace || event.kind == WordKind::CloseBrace ||
            event.kind == WordKind::Geometry || event.kind == WordKind::OtherObject ||
            event.kind == WordKind::MaterialList) {
            continue;
        }
        words.seek(at);
        const std::string_view word = words.next();
        if (word == "*NODE_NAME" && !named) {
            object.name = unquoted(words.next());
            named = true;
        } else if (word == "*MATERIAL_REF") {
            object.materialRef = parseWideInteger(words.next());
        } else if (word == "*NODE_TM" && !object.transform) {
            NodeTransform transform;
            readTransform(words, transform);
            object.transform = transform;
        } else if (word == "*WIREFRAME_COLOR" && !object.wireframeColor) {
            object.wireframeColor = words.vec3();
        } else {
            readMeshRecord(words, word, object, block.materialIds);
        }
    }
    if (!events.empty()) {
        takeMaterialIds(block, events.back().offset, blockEnd, trailingIds);
    }
    if (!block.materialIds.empty()) {
        const std::size_t faces = object.mesh.faces ? object.mesh.faces->size() : 0;
        block.materialIds.resize(faces);
        object.mesh.faceMaterials = std::move(block.materialIds);
    }
}

} // namespace

std::vector<Material> readMaterials(std::string_view text) {
    WordCursor words(text);
    return readMaterialsIn(words);
}

std::vector<Material> readMaterials(const RawText& text) {
    WordCursor words(text, 0, text.size());
    return readMaterialsIn(words);
}

void readObjectRecords(std::string_view block, SceneObject& object) {
    WordCursor words(block);
    readObjectRecordsIn(words, object);
}

SceneReader::SceneReader(std::string_view text) : memory_(std::in_place, text), text_(&*memory_) {
    scan();
}

SceneReader::SceneReader(const RawText& text, int threads) : text_(&text), threads_(threads) {
    scan();
}

SceneReader::~SceneReader() = default;

namespace {

// The blocks of the objects, from the object keywords and braces the scan found, by the rule
// findObjectsIn follows word by word.
std::vector<ObjectSpan> objectSpansOf(const std::vector<WordEvent>& events, std::uint64_t size) {
    std::vector<ObjectSpan> spans;
    bool inObject = false;
    bool opened = false;
    int depth = 0;
    for (const WordEvent& event : events) {
        const auto at = static_cast<std::size_t>(event.offset);
        switch (event.kind) {
        case WordKind::Geometry:
        case WordKind::OtherObject:
            if (inObject) {
                spans.back().end = at;
            }
            inObject = event.kind == WordKind::Geometry;
            if (inObject) {
                spans.push_back({at, static_cast<std::size_t>(size), false});
                opened = false;
                depth = 0;
            }
            break;
        case WordKind::OpenBrace:
            if (inObject) {
                ++depth;
                opened = true;
            }
            break;
        case WordKind::CloseBrace:
            if (inObject && depth > 0 && --depth == 0 && opened) {
                spans.back().end = at + 1;
                spans.back().closed = true;
                inObject = false;
            }
            break;
        default:
            break;
        }
    }
    return spans;
}

} // namespace

std::span<const WordEvent> SceneReader::eventsIn(std::uint64_t begin, std::uint64_t end) const {
    const std::vector<WordEvent>& words = events_->words;
    const auto first = std::lower_bound(
        words.begin(), words.end(), begin,
        [](const WordEvent& event, std::uint64_t offset) { return event.offset < offset; });
    const auto last =
        std::lower_bound(first, words.end(), end, [](const WordEvent& event, std::uint64_t offset) {
            return event.offset < offset;
        });
    return {first, last};
}

void SceneReader::scan() {
    events_ = std::make_unique<WordEvents>(findWordEvents(*text_, threads_));
    failed_ = events_->readFailed;
    if (events_->textEnd < text_->size()) {
        // The text ends at its first Ctrl-Z, as the text source ends it.
        limited_.emplace(*text_, TextPart{0, events_->textEnd});
        text_ = &*limited_;
    }
    spans_ = objectSpansOf(events_->words, text_->size());
    names_.reserve(spans_.size());
    for (const ObjectSpan& objectSpan : spans_) {
        std::string nodeName;
        for (const WordEvent& event : eventsIn(objectSpan.begin, objectSpan.end)) {
            if (event.kind == WordKind::NodeName) {
                WordCursor words(*text_, objectSpan.begin, objectSpan.end);
                words.seek(static_cast<std::size_t>(event.offset - objectSpan.begin));
                words.next();
                nodeName = unquoted(words.next());
                failed_ = failed_ || words.failed();
                break;
            }
        }
        names_.push_back(std::move(nodeName));
    }
    if (!spans_.empty()) {
        prefixEnd_ = spans_.front().begin;
        readPrefix();
    }
}

std::vector<Material> SceneReader::materials() const {
    for (const WordEvent& event : events_->words) {
        if (event.kind == WordKind::MaterialList) {
            WordCursor words(*text_, 0, text_->size());
            words.seek(static_cast<std::size_t>(event.offset));
            std::vector<Material> found = readMaterialsIn(words);
            failed_ = failed_ || words.failed();
            return found;
        }
    }
    return {};
}

std::string SceneReader::block(std::size_t index) const {
    const ObjectSpan& s = spans_[index];
    std::string bytes(s.end - s.begin, '\0');
    const std::optional<std::size_t> got = text_->readAt(s.begin, bytes.data(), bytes.size());
    bytes.resize(got.value_or(0));
    return bytes;
}

// The bound a count is clamped to is exact for a text that the source takes in one block or that
// holds no CR (a CR LF pair in a block not yet taken counts as two bytes).
bool SceneReader::hasExactBounds(std::uint64_t begin, std::uint64_t end) const {
    return end - begin <= TextSource::kDefaultChunkSize || !holdsCr(*text_, *events_, begin, end);
}

// The classic reading of the prefix alone leaves the state the reading of prefix and block has
// where the block begins, unless the prefix ended inside a section (the block's words would
// have been taken by it) or a count was clamped (the bound grows with the text that follows).
// Only a prefix or block of exact bounds is read on its own, so that a count the part alone
// leaves whole is whole in the joined text too.
void SceneReader::readPrefix() {
    if (!hasExactBounds(0, prefixEnd_)) {
        return;
    }
    const JoinedText prefix(*text_, {0, prefixEnd_});
    TextSource source(prefix);
    MeshReader reader(source, prefixMesh_);
    reader.readWords();
    prefixReport_ = reader.report();
    failed_ = failed_ || source.readFailed();
    reusePrefix_ = !reader.endMetInSection() && prefixReport_.clampedCounts == 0;
    if (!reusePrefix_) {
        prefixMesh_ = Mesh{};
    }
}

// A count clamped inside the block is bounded by what the text source can tell of the rest,
// which depends on where its blocks begin; such an object is read again from the joined text,
// whose blocks begin where those of a file holding that text would. Either way the text is read
// from where it is stored, never held whole. The face list's material ids are kept at the offsets
// of the text (they are read at those of the part read), where the list lies in the block.
void SceneReader::readClassic(std::size_t index, SceneObject& object, const ListJobs& lists,
                              FaceListIds& faceList) const {
    const ObjectSpan& objectSpan = spans_[index];
    if (reusePrefix_ && hasExactBounds(objectSpan.begin, objectSpan.end)) {
        object.mesh = prefixMesh_;
        const JoinedText alone(*text_, {objectSpan.begin, objectSpan.end});
        TextSource source(alone);
        MeshReader reader(source, object.mesh, prefixReport_);
        reader.readListsInSlices(lists);
        reader.keepFaceListIds(&faceList);
        reader.readWords();
        failed_ = failed_ || source.readFailed();
        if (reader.report().clampedCounts == prefixReport_.clampedCounts) {
            reader.finish();
            object.report = reader.report();
            faceList.begin += objectSpan.begin;
            faceList.end += objectSpan.begin;
            return;
        }
        object.mesh = Mesh{};
        faceList = FaceListIds{};
    }
    const JoinedText joined(*text_, {0, prefixEnd_}, {objectSpan.begin, objectSpan.end});
    TextSource source(joined);
    MeshReader reader(source, object.mesh);
    reader.readListsInSlices(lists);
    reader.keepFaceListIds(&faceList);
    reader.readMesh();
    object.report = reader.report();
    failed_ = failed_ || source.readFailed();
    if (faceList.begin < prefixEnd_) {
        faceList = FaceListIds{};
    }
    faceList.begin += objectSpan.begin - prefixEnd_;
    faceList.end += objectSpan.begin - prefixEnd_;
}

SceneObject SceneReader::read(std::size_t index, const ListJobs& lists) const {
    SceneObject object;
    FaceListIds faceList;
    readClassic(index, object, lists, faceList);
    const ObjectSpan& objectSpan = spans_[index];
    WordCursor words(*text_, objectSpan.begin, objectSpan.end);
    BlockRecords records{*text_, words, objectSpan.begin, faceList, threads_, {}, false};
    const std::span<const WordEvent> events = eventsIn(objectSpan.begin, objectSpan.end);
    readObjectRecordsAt(records, events, objectSpan.end, trailingIds(objectSpan, events), object);
    failed_ = failed_ || words.failed() || records.failed;
    return object;
}

// The material ids after the block's last word found: none after its closing brace; up to the
// next object's keyword or the text's end for a block without one.
std::uint32_t SceneReader::trailingIds(const ObjectSpan& objectSpan,
                                       std::span<const WordEvent> events) const {
    if (objectSpan.closed) {
        return 0;
    }
    const std::vector<WordEvent>& all = events_->words;
    const auto after = static_cast<std::size_t>(events.data() + events.size() - all.data());
    return after < all.size() ? all[after].materialIdsBefore : events_->materialIdsAtEnd;
}

} // namespace tessarin
