// Reads the nodes and tracks of a scene text word by word, block by block, over the word cursor.
#include "reader/animation_reader.h"

#include "reader/number_parse.h"
#include "reader/word_cursor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <string_view>
#include <utility>

namespace tessarin {
namespace {

struct ObjectKeyword {
    std::string_view word;
    NodeKind kind;
};
constexpr std::array<ObjectKeyword, 5> kObjectKeywords = {{
    {"*GEOMOBJECT", NodeKind::Geometry},
    {"*HELPEROBJECT", NodeKind::Helper},
    {"*CAMERAOBJECT", NodeKind::Camera},
    {"*LIGHTOBJECT", NodeKind::Light},
    {"*SHAPEOBJECT", NodeKind::Shape},
}};

std::optional<NodeKind> objectKind(std::string_view word) {
    for (const ObjectKeyword& keyword : kObjectKeywords) {
        if (word == keyword.word) {
            return keyword.kind;
        }
    }
    return std::nullopt;
}

// A word that ends an object block left unclosed, as it ends one for the scene reader.
bool endsObject(std::string_view word) {
    return objectKind(word).has_value() || word == "*GROUP";
}

// The track blocks read, each with the one key keyword its lines begin with and the numbers a
// key line holds after its time (a Bezier key's trailing flags are not counted, and numbers
// beyond the count are passed over; a key of a Bezier rotation, which has no tangents, is kept
// as a TCB key of zero parameters).
struct TrackBlock {
    std::string_view block;
    std::string_view key;
    TrackChannel channel;
    TrackForm form;
    std::size_t numbers;
};
constexpr std::array<TrackBlock, 12> kTrackBlocks = {{
    {"*CONTROL_POS_TRACK", "*CONTROL_POS_SAMPLE", TrackChannel::Position, TrackForm::Samples, 3},
    {"*CONTROL_ROT_TRACK", "*CONTROL_ROT_SAMPLE", TrackChannel::Rotation, TrackForm::Samples, 4},
    {"*CONTROL_SCALE_TRACK", "*CONTROL_SCALE_SAMPLE", TrackChannel::Scale, TrackForm::Samples, 7},
    {"*CONTROL_POS_LINEAR", "*CONTROL_POS_KEY", TrackChannel::Position, TrackForm::Linear, 3},
    {"*CONTROL_ROT_LINEAR", "*CONTROL_ROT_KEY", TrackChannel::Rotation, TrackForm::Linear, 4},
    {"*CONTROL_SCALE_LINEAR", "*CONTROL_SCALE_KEY", TrackChannel::Scale, TrackForm::Linear, 7},
    {"*CONTROL_POS_BEZIER", "*CONTROL_BEZIER_POS_KEY", TrackChannel::Position, TrackForm::Bezier,
     9},
    {"*CONTROL_SCALE_BEZIER", "*CONTROL_BEZIER_SCALE_KEY", TrackChannel::Scale, TrackForm::Bezier,
     13},
    // Bezier rotation keys carry no tangents: they are smooth, as TCB keys of zero parameters.
    {"*CONTROL_ROT_BEZIER", "*CONTROL_BEZIER_ROT_KEY", TrackChannel::Rotation, TrackForm::Tcb, 4},
    {"*CONTROL_POS_TCB", "*CONTROL_TCB_POS_KEY", TrackChannel::Position, TrackForm::Tcb, 8},
    {"*CONTROL_ROT_TCB", "*CONTROL_TCB_ROT_KEY", TrackChannel::Rotation, TrackForm::Tcb, 9},
    {"*CONTROL_SCALE_TCB", "*CONTROL_TCB_SCALE_KEY", TrackChannel::Scale, TrackForm::Tcb, 12},
}};

const TrackBlock* trackBlock(std::string_view word) {
    for (const TrackBlock& block : kTrackBlocks) {
        if (word == block.block) {
            return &block;
        }
    }
    return nullptr;
}

// A word a key line's number may be: it starts like a decimal number.
bool isNumberWord(std::string_view word) {
    if (word.empty()) {
        return false;
    }
    const char c = word.front();
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

bool isFinite(const Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool isFinite(const NodeTransform& transform) {
    return std::all_of(transform.rows.begin(), transform.rows.end(),
                       [](const Vec3f& row) { return isFinite(row); });
}
bool isFinite(const CameraSettings& camera) {
    return std::isfinite(camera.fieldOfView) && std::isfinite(camera.nearPlane) &&
           std::isfinite(camera.farPlane);
}
bool isFinite(const LightSettings& light) {
    return isFinite(light.color) && std::isfinite(light.intensity);
}

// The words of the text, where the word a field's value should be may end the object instead:
// such a word is not taken as the value but read again next, so that every object keyword
// begins a node, as it begins an object for the scene reader.
class FieldWords {
public:
    explicit FieldWords(WordCursor& cursor) : cursor_(cursor) {}

    std::string_view next() {
        if (hasPending_) {
            hasPending_ = false;
            return pending_;
        }
        return cursor_.next();
    }
    // A value's word, or empty when the next word ends the object.
    std::string_view value() {
        const std::string_view word = next();
        if (endsObject(word)) {
            pending_ = word;
            hasPending_ = true;
            return {};
        }
        return word;
    }
    std::int32_t integer() { return parseInteger(value()); }
    float real() { return parseReal(value()); }
    Vec3f vec3() {
        Vec3f v;
        v.x = real();
        v.y = real();
        v.z = real();
        return v;
    }
    // Where the word last returned by the cursor begins.
    std::size_t wordStart() const { return cursor_.wordStart(); }
    bool failed() const { return cursor_.failed(); }

private:
    WordCursor& cursor_;
    std::string_view pending_; // still valid: the cursor has not moved on
    bool hasPending_ = false;
};

// How a block ended: at its closing brace, or at a word that ends the object it lies in (which
// the object's reading then takes up), or at the end of the text.
struct BlockEnd {
    bool objectEnded = false;
    std::string_view word; // the word that ended the object, when objectEnded
};

class AnimationTextReader {
public:
    AnimationTextReader(WordCursor& words, SceneAnimation& scene) : words_(words), scene_(scene) {}

    void read() {
        std::string_view word = words_.next();
        while (!word.empty()) {
            if (const std::optional<NodeKind> kind = objectKind(word)) {
                word = readObject(*kind);
            } else {
                word = readSceneField(word);
            }
        }
        scene_.readFailed = words_.failed();
        checkTime();
        resolveParents();
    }

private:
    // A field outside the objects; returns the word after it.
    std::string_view readSceneField(std::string_view word) {
        SceneTime& time = scene_.time;
        const auto take = [&](std::int32_t& field, bool& seen) {
            if (!seen) {
                field = words_.integer();
                seen = true;
            }
        };
        if (word == "*SCENE_FIRSTFRAME") {
            take(time.firstFrame, seen_[0]);
        } else if (word == "*SCENE_LASTFRAME") {
            take(time.lastFrame, seen_[1]);
        } else if (word == "*SCENE_FRAMESPEED") {
            take(time.frameSpeed, seen_[2]);
        } else if (word == "*SCENE_TICKSPERFRAME") {
            take(time.ticksPerFrame, seen_[3]);
        } else if (word == "*TM_ANIMATION") {
            warn(AnimationWarningKind::UnknownAnimation, {});
        }
        return words_.next();
    }

    // Reads the object block that follows its keyword; returns the word after it.
    std::string_view readObject(NodeKind kind) {
        objectNode_ = scene_.nodes.size();
        targetNode_.reset();
        Node& node = scene_.nodes.emplace_back();
        node.kind = kind;
        node.textOffset = words_.wordStart();
        named_ = false;
        transforms_ = 0;
        settingsRead_ = false;
        std::string_view word = words_.next();
        if (word != "{") {
            return word;
        }
        int depth = 1;
        word = words_.next();
        while (!word.empty()) {
            if (endsObject(word)) {
                return word;
            }
            if (word == "{" || word == "}") {
                depth += word == "{" ? 1 : -1;
                if (depth == 0) {
                    return words_.next();
                }
                word = words_.next();
                continue;
            }
            if (depth == 1) {
                const std::optional<BlockEnd> end = readObjectField(word);
                if (end) {
                    if (end->objectEnded) {
                        return end->word;
                    }
                    word = words_.next();
                    continue;
                }
            }
            word = words_.next();
        }
        return word;
    }

    // A field of the object block at its own level: a block read whole (and how it ended), or
    // a simple field (an empty BlockEnd that did not end the object); nullopt for other words.
    std::optional<BlockEnd> readObjectField(std::string_view word) {
        if (word == "*NODE_NAME") {
            std::string name = unquoted(words_.value());
            if (!named_) {
                scene_.nodes[objectNode_].name = std::move(name);
                named_ = true;
            }
            return BlockEnd{};
        }
        if (word == "*NODE_PARENT") {
            std::string name = unquoted(words_.value());
            if (!parentNames_.empty() && parentNames_.back().first == objectNode_) {
                parentNames_.back().second = std::move(name);
            } else {
                parentNames_.emplace_back(objectNode_, std::move(name));
            }
            return BlockEnd{};
        }
        if (word == "*NODE_TM") {
            return readTransform();
        }
        if (word == "*CAMERA_SETTINGS" || word == "*LIGHT_SETTINGS") {
            return readSettings(word == "*CAMERA_SETTINGS");
        }
        if (word == "*TM_ANIMATION") {
            return readAnimationBlock();
        }
        return std::nullopt;
    }

    // Walks the brace block the next word opens: take(word) is called for each word at the
    // block's own level and returns the word after what it consumed; nested blocks are passed
    // over. Stops at the closing brace, or at a word that ends the object.
    template <typename Take> BlockEnd walkBlock(Take take) {
        std::string_view word = words_.next();
        if (word != "{") {
            return endedBy(word);
        }
        int depth = 1;
        word = words_.next();
        while (!word.empty()) {
            if (endsObject(word)) {
                return {true, word};
            }
            if (word == "{" || word == "}") {
                depth += word == "{" ? 1 : -1;
                if (depth == 0) {
                    return {};
                }
                word = words_.next();
            } else if (depth == 1) {
                word = take(word);
            } else {
                word = words_.next();
            }
        }
        return {true, word};
    }

    // A block that did not open where one was due: the word in its place is passed over, unless it
    // ends the object.
    static BlockEnd endedBy(std::string_view word) {
        if (word.empty() || endsObject(word)) {
            return {true, word};
        }
        return {};
    }

    BlockEnd readTransform() {
        ++transforms_;
        if (transforms_ > 2) {
            return walkBlock([&](std::string_view) { return words_.next(); });
        }
        NodeTransform transform;
        std::string name;
        const BlockEnd end = walkBlock([&](std::string_view word) {
            constexpr std::string_view kRow = "*TM_ROW";
            if (word == "*NODE_NAME") {
                name = unquoted(words_.value());
            } else if (word.size() == kRow.size() + 1 && word.starts_with(kRow) &&
                       word.back() >= '0' && word.back() <= '3') {
                const auto row = static_cast<std::size_t>(word.back() - '0');
                transform.rows[row] = words_.vec3();
            }
            return words_.next();
        });
        if (!isFinite(transform)) {
            warn(AnimationWarningKind::NonFiniteValue, scene_.nodes[objectNode_].name);
            transform = NodeTransform{};
        }
        if (transforms_ == 1) {
            scene_.nodes[objectNode_].rest = transform;
        } else {
            // A target camera's or light's second transform: the target, a node of its own.
            const Node& object = scene_.nodes[objectNode_];
            Node target;
            target.kind = NodeKind::Target;
            target.name = name.empty() ? object.name + ".Target" : std::move(name);
            target.rest = transform;
            target.textOffset = object.textOffset;
            targetNode_ = scene_.nodes.size();
            scene_.nodes.push_back(std::move(target));
        }
        return end;
    }

    BlockEnd readSettings(bool camera) {
        if (settingsRead_) {
            return walkBlock([&](std::string_view) { return words_.next(); });
        }
        settingsRead_ = true;
        const Node& node = scene_.nodes[objectNode_];
        CameraSettings cameraSettings;
        LightSettings lightSettings;
        const BlockEnd end = walkBlock([&](std::string_view word) {
            if (word == "*CAMERA_FOV") {
                cameraSettings.fieldOfView = words_.real();
            } else if (word == "*CAMERA_NEAR") {
                cameraSettings.nearPlane = words_.real();
            } else if (word == "*CAMERA_FAR") {
                cameraSettings.farPlane = words_.real();
            } else if (word == "*LIGHT_COLOR") {
                lightSettings.color = words_.vec3();
            } else if (word == "*LIGHT_INTENS") {
                lightSettings.intensity = words_.real();
            }
            return words_.next();
        });
        if (!isFinite(cameraSettings) || !isFinite(lightSettings)) {
            warn(AnimationWarningKind::NonFiniteValue, node.name);
            cameraSettings = {};
            lightSettings = {};
        }
        if (camera) {
            scene_.cameras.push_back({objectNode_, cameraSettings});
        } else {
            scene_.lights.push_back({objectNode_, lightSettings});
        }
        return end;
    }

    BlockEnd readAnimationBlock() {
        animatedNode_ = objectNode_;
        return walkBlock([&](std::string_view word) {
            if (word == "*NODE_NAME") {
                const std::string name = unquoted(words_.value());
                animatedNode_ =
                    targetNode_ && scene_.nodes[*targetNode_].name == name && !name.empty()
                        ? *targetNode_
                        : objectNode_;
                return words_.next();
            }
            if (const TrackBlock* block = trackBlock(word)) {
                return readTrack(*block);
            }
            if (word.starts_with("*CONTROL_")) {
                warn(AnimationWarningKind::UnknownTrackForm, scene_.nodes[animatedNode_].name);
            }
            return words_.next();
        });
    }

    // Reads a track block: its key lines into the keys, the track onto the animated node.
    // Returns the word after the block, or the word that ended the object.
    std::string_view readTrack(const TrackBlock& block) {
        const std::size_t firstKey = scene_.keyTicks.size();
        const std::string& nodeName = scene_.nodes[animatedNode_].name;
        std::string_view word = words_.next();
        // A count some writers put after the keyword is passed over: keys are taken as they come.
        while (isNumberWord(word)) {
            word = words_.next();
        }
        if (word != "{") {
            return word;
        }
        int depth = 1;
        word = words_.next();
        while (!word.empty() && !endsObject(word)) {
            if (word == "{" || word == "}") {
                depth += word == "{" ? 1 : -1;
                word = words_.next();
                if (depth == 0) {
                    break;
                }
            } else if (depth == 1 && word == block.key) {
                word = readKey(block, nodeName);
            } else {
                if (depth == 1 && word.starts_with("*CONTROL_")) {
                    warn(AnimationWarningKind::UnknownTrackForm, nodeName);
                }
                word = words_.next();
            }
        }
        finishTrack(block, firstKey);
        return word;
    }

    // Reads the numbers of one key line after its keyword; returns the word after them.
    std::string_view readKey(const TrackBlock& block, const std::string& nodeName) {
        std::string_view word = words_.next();
        if (!isNumberWord(word)) {
            warn(AnimationWarningKind::KeyCutShort, nodeName);
            return word;
        }
        const std::int32_t ticks = parseInteger(word);
        std::vector<float>& numbers = scene_.keyNumbers;
        const std::size_t first = numbers.size();
        std::size_t count = 0;
        bool finite = true;
        for (word = words_.next(); isNumberWord(word); word = words_.next()) {
            if (count < block.numbers) {
                numbers.push_back(parseReal(word));
                finite = finite && std::isfinite(numbers.back());
            }
            ++count;
        }
        if (count < block.numbers || !finite) {
            warn(count < block.numbers ? AnimationWarningKind::KeyCutShort
                                       : AnimationWarningKind::NonFiniteValue,
                 nodeName);
            numbers.resize(first);
            return word;
        }
        numbers.resize(first + keyNumberCount(block.channel, block.form), 0.0F);
        scene_.keyTicks.push_back(ticks);
        return word;
    }

    // Puts the track's keys in time order and gives the track to its node, or lets it go.
    void finishTrack(const TrackBlock& block, std::size_t firstKey) {
        Node& node = scene_.nodes[animatedNode_];
        const std::size_t stride = keyNumberCount(block.channel, block.form);
        const std::size_t firstNumber =
            scene_.keyNumbers.size() - (scene_.keyTicks.size() - firstKey) * stride;
        if (node.track(block.channel) >= 0) {
            warn(AnimationWarningKind::RepeatedTrack, node.name);
            scene_.keyTicks.resize(firstKey);
            scene_.keyNumbers.resize(firstNumber);
            return;
        }
        if (scene_.keyTicks.size() == firstKey) {
            return;
        }
        const auto ticks = scene_.keyTicks.begin() + static_cast<std::ptrdiff_t>(firstKey);
        if (std::adjacent_find(ticks, scene_.keyTicks.end(), std::greater_equal<>()) !=
            scene_.keyTicks.end()) {
            warn(AnimationWarningKind::KeysOutOfOrder, node.name);
            putInOrder(firstKey, firstNumber, stride);
        }
        Track track;
        track.channel = block.channel;
        track.form = block.form;
        track.firstKey = firstKey;
        track.keyCount = scene_.keyTicks.size() - firstKey;
        track.firstNumber = firstNumber;
        node.tracks[static_cast<std::size_t>(block.channel)] =
            static_cast<std::int32_t>(scene_.tracks.size());
        scene_.tracks.push_back(track);
    }

    // Sorts the last track's keys by time; of keys at one time the last in the file is kept.
    void putInOrder(std::size_t firstKey, std::size_t firstNumber, std::size_t stride) {
        std::vector<std::int32_t>& ticks = scene_.keyTicks;
        std::vector<float>& numbers = scene_.keyNumbers;
        const std::size_t count = ticks.size() - firstKey;
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return ticks[firstKey + a] < ticks[firstKey + b];
        });
        std::vector<std::int32_t> sortedTicks;
        std::vector<float> sortedNumbers;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t key = order[i];
            if (i + 1 < count && ticks[firstKey + order[i + 1]] == ticks[firstKey + key]) {
                continue;
            }
            sortedTicks.push_back(ticks[firstKey + key]);
            const auto from =
                numbers.begin() + static_cast<std::ptrdiff_t>(firstNumber + key * stride);
            sortedNumbers.insert(sortedNumbers.end(), from,
                                 from + static_cast<std::ptrdiff_t>(stride));
        }
        ticks.resize(firstKey);
        ticks.insert(ticks.end(), sortedTicks.begin(), sortedTicks.end());
        numbers.resize(firstNumber);
        numbers.insert(numbers.end(), sortedNumbers.begin(), sortedNumbers.end());
    }

    void checkTime() {
        SceneTime& time = scene_.time;
        const SceneTime defaults;
        if (time.frameSpeed < 1 || time.ticksPerFrame < 1) {
            warn(AnimationWarningKind::BadTimeSettings, {});
            time.frameSpeed = time.frameSpeed < 1 ? defaults.frameSpeed : time.frameSpeed;
            time.ticksPerFrame =
                time.ticksPerFrame < 1 ? defaults.ticksPerFrame : time.ticksPerFrame;
        }
        if (time.lastFrame < time.firstFrame) {
            warn(AnimationWarningKind::BadTimeSettings, {});
            time.lastFrame = time.firstFrame;
        }
    }

    // Each node's parent by name: the first node of that name. A node whose parents lead back
    // to it loses its parent, the first node of each such ring in file order.
    void resolveParents() {
        std::vector<Node>& nodes = scene_.nodes;
        // The nodes by name, the first of each name first: looked up by binary search.
        std::vector<std::size_t> byName(nodes.size());
        std::iota(byName.begin(), byName.end(), std::size_t{0});
        std::stable_sort(byName.begin(), byName.end(), [&](std::size_t a, std::size_t b) {
            return nodes[a].name < nodes[b].name;
        });
        for (const auto& [child, parentName] : parentNames_) {
            const auto found = std::lower_bound(
                byName.begin(), byName.end(), parentName,
                [&](std::size_t node, const std::string& name) { return nodes[node].name < name; });
            if (found == byName.end() || nodes[*found].name != parentName) {
                warn(AnimationWarningKind::UnknownParent, nodes[child].name);
            } else {
                nodes[child].parent = static_cast<std::int32_t>(*found);
            }
        }
        breakRings();
    }

    // Walks up from every node once, marking the nodes of the walk; a walk that meets its own
    // marks has found a ring.
    void breakRings() {
        std::vector<Node>& nodes = scene_.nodes;
        constexpr std::int32_t kUnvisited = -1;
        constexpr std::int32_t kDone = -2;
        std::vector<std::int32_t> walkOf(nodes.size(), kUnvisited);
        for (std::size_t start = 0; start < nodes.size(); ++start) {
            const auto walk = static_cast<std::int32_t>(start);
            std::int32_t at = walk;
            while (at >= 0 && walkOf[static_cast<std::size_t>(at)] == kUnvisited) {
                walkOf[static_cast<std::size_t>(at)] = walk;
                at = nodes[static_cast<std::size_t>(at)].parent;
            }
            if (at >= 0 && walkOf[static_cast<std::size_t>(at)] == walk) {
                // The ring runs from at back to at: its first node in file order is let go.
                std::int32_t first = at;
                for (std::int32_t n = nodes[static_cast<std::size_t>(at)].parent; n != at;
                     n = nodes[static_cast<std::size_t>(n)].parent) {
                    first = std::min(first, n);
                }
                warn(AnimationWarningKind::ParentCycle,
                     nodes[static_cast<std::size_t>(first)].name);
                nodes[static_cast<std::size_t>(first)].parent = -1;
            }
            for (at = walk; at >= 0 && walkOf[static_cast<std::size_t>(at)] == walk;
                 at = nodes[static_cast<std::size_t>(at)].parent) {
                walkOf[static_cast<std::size_t>(at)] = kDone;
            }
        }
    }

    void warn(AnimationWarningKind kind, const std::string& node) {
        std::vector<AnimationWarning>& warnings = scene_.warnings;
        if (!warnings.empty() && warnings.back().kind == kind && warnings.back().node == node) {
            ++warnings.back().count;
            return;
        }
        warnings.push_back({kind, node, 1});
    }

    FieldWords words_;
    SceneAnimation& scene_;
    std::vector<std::pair<std::size_t, std::string>> parentNames_; // node and its *NODE_PARENT
    std::array<bool, 4> seen_{};                                   // the scene's time fields taken
    std::size_t objectNode_ = 0;
    std::optional<std::size_t> targetNode_;
    std::size_t animatedNode_ = 0;
    bool named_ = false;
    int transforms_ = 0;
    bool settingsRead_ = false;
};

} // namespace

SceneAnimation readAnimation(const RawText& text) {
    SceneAnimation scene;
    WordCursor words(text, 0, text.size());
    AnimationTextReader(words, scene).read();
    return scene;
}

SceneAnimation readAnimation(std::string_view text) {
    SceneAnimation scene;
    WordCursor words(text);
    AnimationTextReader(words, scene).read();
    return scene;
}

std::string describeAnimationWarning(const AnimationWarning& warning) {
    const std::string count = std::to_string(warning.count);
    switch (warning.kind) {
    case AnimationWarningKind::UnknownAnimation:
        return count + " *TM_ANIMATION block(s) outside any object, skipped";
    case AnimationWarningKind::BadTimeSettings:
        return "the scene's frame speed, ticks per frame or last frame out of range, "
               "defaults taken";
    default:
        break;
    }
    const std::string node =
        warning.node.empty() ? "a node without a name: " : "node '" + warning.node + "': ";
    switch (warning.kind) {
    case AnimationWarningKind::KeysOutOfOrder:
        return node + count + " track(s) with keys out of time order, put in order";
    case AnimationWarningKind::KeyCutShort:
        return node + count + " key line(s) cut short, left out";
    case AnimationWarningKind::NonFiniteValue:
        return node + count +
               " number(s) beyond the float range: keys left out, transforms and settings reset";
    case AnimationWarningKind::UnknownTrackForm:
        return node + count + " animation block(s) of a form not read, skipped";
    case AnimationWarningKind::RepeatedTrack:
        return node + count + " repeated track(s), the first of each channel kept";
    case AnimationWarningKind::UnknownParent:
        return node + "*NODE_PARENT names no node, so it has no parent";
    case AnimationWarningKind::ParentCycle:
        return node + "its parents lead back to it, so its parent is dropped";
    default:
        return node + "animation";
    }
}

} // namespace tessarin
