// Reads the JSON of a .gltf file, its float accessors, and evaluates its node transforms.
#include "tests/animation/gltf_scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace tessarin::test {
namespace {

// A JSON value.
struct Json {
    // The kind tells which fields hold the value: number for numbers and booleans, text for
    // strings, items for arrays, keys and values for objects. The others stay empty.
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::string> keys; // an object's members: keys[i] names values[i]
    std::vector<Json> values;

    // Searches in file order, so the first of two equal keys wins. A value that is not an object
    // has no keys and gives null. The pointer leads into this value and is good only while it
    // lives unchanged.
    const Json* find(std::string_view key) const {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) {
                return &values[i];
            }
        }
        return nullptr;
    }
    // A member of another kind counts as absent: a number written as a string, or a boolean, gives
    // the fallback too.
    double numberOr(std::string_view key, double fallback) const {
        const Json* value = find(key);
        return value != nullptr && value->kind == Kind::Number ? value->number : fallback;
    }
    std::string textOr(std::string_view key, const std::string& fallback) const {
        const Json* value = find(key);
        return value != nullptr && value->kind == Kind::String ? value->text : fallback;
    }
};

// A recursive descent parser with a single cursor, at_, that moves only forward. Any failure
// travels up as false and parse() drops the half-built value. The text is viewed, not copied, so
// it must outlive the parser, but the resulting Json owns its strings. One parser serves one
// parse, as the cursor is not reset.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    std::optional<Json> parse() {
        Json value;
        if (!parseValue(value, 0)) {
            return std::nullopt;
        }
        // Only space may follow the root value, so "{} x" is refused although its object parsed
        // well.
        skipSpace();
        return at_ == text_.size() ? std::optional<Json>(std::move(value)) : std::nullopt;
    }

private:
    // Bounds the recursion and so the stack. The root is at depth 0, and a value at depth 65 is
    // refused.
    static constexpr int kDeepest = 64;

    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    // Skips space first, so callers need not do so before punctuation. When the character differs
    // only that space is consumed, and the caller can try another one.
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool parseValue(Json& value, int depth) {
        skipSpace();
        if (at_ >= text_.size() || depth > kDeepest) {
            return false;
        }
        const char c = text_[at_];
        if (c == '{') {
            return parseObject(value, depth);
        }
        if (c == '[') {
            return parseArray(value, depth);
        }
        if (c == '"') {
            value.kind = Json::Kind::String;
            return parseString(value.text);
        }
        // Only the word's length is compared. In "truex" the x stays behind and makes the caller
        // fail, as it is neither a comma, a closing bracket nor the end.
        for (const std::string_view word : {"true", "false", "null"}) {
            if (text_.substr(at_, word.size()) == word) {
                at_ += word.size();
                value.kind = word == "null" ? Json::Kind::Null : Json::Kind::Boolean;
                value.number = word == "true" ? 1.0 : 0.0;
                return true;
            }
        }
        value.kind = Json::Kind::Number;
        // from_chars ignores the locale, so the decimal point is always a dot. It also fails on a
        // number beyond the range of a double.
        const auto [end, error] =
            std::from_chars(text_.data() + at_, text_.data() + text_.size(), value.number);
        if (error != std::errc()) {
            return false;
        }
        at_ = static_cast<std::size_t>(end - text_.data());
        return true;
    }

    bool parseObject(Json& value, int depth) {
        value.kind = Json::Kind::Object;
        ++at_;
        // The empty object is handled apart because the loop below demands a member after the
        // brace and after each comma. A trailing comma is thus an error.
        if (take('}')) {
            return true;
        }
        do {
            std::string key;
            skipSpace();
            if (!parseString(key) || !take(':')) {
                return false;
            }
            Json member;
            if (!parseValue(member, depth + 1)) {
                return false;
            }
            // Both lists grow only once the member has parsed, which keeps keys[i] and values[i] a
            // pair.
            value.keys.push_back(std::move(key));
            value.values.push_back(std::move(member));
        } while (take(','));
        return take('}');
    }

    bool parseArray(Json& value, int depth) {
        value.kind = Json::Kind::Array;
        // Steps over the bracket that parseValue has seen but not consumed; parseObject does the
        // same with its brace.
        ++at_;
        if (take(']')) {
            return true;
        }
        do {
            Json item;
            if (!parseValue(item, depth + 1)) {
                return false;
            }
            value.items.push_back(std::move(item));
        } while (take(','));
        return take(']');
    }

    // The code comes from four hex digits, so it is at most 0xFFFF and three bytes are the longest
    // form written. For example, 0x65E5 becomes E6 97 A5.
    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Expects the cursor on the opening quote and does not skip space, which is why parseObject
    // skips it before a key. Leaves the cursor after the closing quote.
    bool parseString(std::string& out) {
        if (at_ >= text_.size() || text_[at_] != '"') {
            return false;
        }
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) {
                return false;
            }
            c = text_[at_++];
            if (c == 'u') {
                unsigned code = 0;
                // The length is checked first so that the four digits are never sought beyond the
                // end of the text.
                if (at_ + 4 > text_.size() ||
                    std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16).ec !=
                        std::errc()) {
                    return false;
                }
                at_ += 4;
                appendUtf8(out, code);
                continue;
            }
            constexpr std::string_view kFrom = "bfnrt";
            constexpr std::string_view kTo = "\b\f\n\r\t";
            // The position in kFrom picks the character in kTo: n is at 2, where kTo has the line
            // feed. Characters not listed, such as the quote, the backslash and the slash, stand
            // for themselves.
            const std::size_t escape = kFrom.find(c);
            out += escape == std::string_view::npos ? c : kTo[escape];
        }
        // The loop also ends when the text runs out, which means the closing quote never came.
        if (at_ >= text_.size()) {
            return false;
        }
        ++at_;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Each character adds 6 bits, and a byte leaves as soon as 8 are waiting. For "TWFu", T and W make
// 12 bits, giving M with 4 left over; F gives a and leaves 2; u gives n and leaves none. Padding
// and line breaks are skipped, and leftover bits at the end are dropped.
std::string decodeBase64(std::string_view text) {
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const std::size_t digit = kAlphabet.find(c);
        if (digit == std::string_view::npos) {
            continue;
        }
        bits = (bits << 6) | static_cast<unsigned>(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return bytes;
}

std::optional<std::string> readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives nullopt, which keeps it apart from an empty file and its
    // empty string.
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The floats of an accessor, componentsPerElement each.
bool readFloats(const Json& root, const std::vector<std::string>& buffers, std::size_t accessor,
                std::vector<double>& out) {
    const Json* accessors = root.find("accessors");
    const Json* views = root.find("bufferViews");
    if (accessors == nullptr || views == nullptr || accessor >= accessors->items.size()) {
        return false;
    }
    const Json& a = accessors->items[accessor];
    // 5126 is glTF's code for 32-bit floats. Integer accessors are refused, not converted.
    if (a.numberOr("componentType", 0) != 5126) {
        return false;
    }
    const std::string type = a.textOr("type", "");
    // Types other than SCALAR and VEC3 are read as four components, which fits the VEC4 of
    // rotations.
    const std::size_t components = type == "SCALAR" ? 1 : (type == "VEC3" ? 3 : 4);
    const auto count = static_cast<std::size_t>(a.numberOr("count", 0));
    const auto viewIndex = static_cast<std::size_t>(a.numberOr("bufferView", -1));
    if (viewIndex >= views->items.size()) {
        return false;
    }
    const Json& view = views->items[viewIndex];
    const auto buffer = static_cast<std::size_t>(view.numberOr("buffer", 0));
    // The view's offset into the buffer and the accessor's offset into the view add up.
    const auto offset = static_cast<std::size_t>(view.numberOr("byteOffset", 0)) +
                        static_cast<std::size_t>(a.numberOr("byteOffset", 0));
    // Without a stride the elements are packed, 12 bytes apart for VEC3. From offset 100,
    // component 1 of element 2 is then at 100 + 24 + 4 = 128.
    const auto stride = static_cast<std::size_t>(
        view.numberOr("byteStride", static_cast<double>(components * sizeof(float))));
    if (buffer >= buffers.size()) {
        return false;
    }
    const std::string& bytes = buffers[buffer];
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t c = 0; c < components; ++c) {
            const std::size_t at = offset + i * stride + c * sizeof(float);
            // Checked for each float, so a count too large for the buffer fails before the read.
            // The floats already appended stay in out; readChannels gives up its channel in that
            // case.
            if (at + sizeof(float) > bytes.size()) {
                return false;
            }
            float value = 0.0F;
            // Copied bytewise because the offset need not be aligned for a float. glTF stores
            // floats little-endian, and no bytes are swapped here.
            std::memcpy(&value, bytes.data() + at, sizeof value);
            out.push_back(static_cast<double>(value));
        }
    }
    return true;
}

// A missing array or one of another length leaves out as it was, so the caller's defaults stand.
template <std::size_t N> void readArray(const Json* json, std::array<double, N>& out) {
    if (json != nullptr && json->items.size() == N) {
        for (std::size_t i = 0; i < N; ++i) {
            out[i] = json->items[i].number;
        }
    }
}

// Matrices are stored column by column, the element at column * 4 + row, as in glTF. The product
// applies b first and then a.
Matrix4d multiply(const Matrix4d& a, const Matrix4d& b) {
    Matrix4d m{};
    for (std::size_t column = 0; column < 4; ++column) {
        for (std::size_t row = 0; row < 4; ++row) {
            for (std::size_t k = 0; k < 4; ++k) {
                m[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
            }
        }
    }
    return m;
}

// The channel's value at that time into out (3 or 4 numbers).
void sample(const GltfChannel& channel, double seconds, double* out) {
    const std::size_t width = channel.path == "rotation" ? 4 : 3;
    const bool cubic = channel.interpolation == "CUBICSPLINE";
    // A cubic key holds three groups, the in-tangent, the value and the out-tangent. For a
    // translation that is 9 numbers a key, and the value of key 2 begins at 2 * 9 + 3 = 21.
    const std::size_t keyWidth = cubic ? width * 3 : width;
    const auto value = [&](std::size_t key) {
        return channel.values.data() + key * keyWidth + (cubic ? width : 0);
    };
    // Needs at least one key, which localAt makes sure of before calling.
    const std::size_t last = channel.times.size() - 1;
    std::size_t key = 0;
    double s = 0.0;
    // Outside the keys the nearest one holds: the last from its time on, and key 0 with s = 0 up
    // to the first.
    if (seconds >= channel.times[last]) {
        key = last;
    } else if (seconds > channel.times[0]) {
        // Finds the last key at or before the time. With keys at 0, 1 and 2, a time of 1.5 gives
        // upper_bound 2, key 1 and s = 0.5. Both branches above have taken the ends, so key + 1
        // exists and lies strictly later, and the division is by more than zero.
        key = static_cast<std::size_t>(
                  std::upper_bound(channel.times.begin(), channel.times.end(), seconds) -
                  channel.times.begin()) -
              1;
        s = (seconds - channel.times[key]) / (channel.times[key + 1] - channel.times[key]);
    }
    const double* a = value(key);
    // Returning here also keeps the last key from looking for a next one, which does not exist.
    if (s == 0.0 || channel.interpolation == "STEP") {
        std::copy_n(a, width, out);
        return;
    }
    const double* b = value(key + 1);
    if (cubic) {
        const double span = channel.times[key + 1] - channel.times[key];
        // The out-tangent follows a key's value and the in-tangent precedes it, so the segment
        // uses the two tangents that face each other.
        const double* outA = a + width;
        const double* inB = b - width;
        const double s2 = s * s;
        const double s3 = s2 * s;
        for (std::size_t i = 0; i < width; ++i) {
            // Hermite weights; halfway they are 0.5 and 0.5 for the values and 0.125 and -0.125
            // for the tangents. Tangents are per second, hence the factor span.
            out[i] = (2 * s3 - 3 * s2 + 1) * a[i] + (s3 - 2 * s2 + s) * span * outA[i] +
                     (-2 * s3 + 3 * s2) * b[i] + (s3 - s2) * span * inB[i];
        }
    } else if (width == 4) {
        // glTF's linear rotations are spherical.
        double cosine = 0.0;
        for (std::size_t i = 0; i < 4; ++i) {
            cosine += a[i] * b[i];
        }
        // A quaternion and its negative are the same rotation. Flipping b when the cosine is
        // negative makes the blend take the shorter way round.
        const double sign = cosine < 0.0 ? -1.0 : 1.0;
        cosine *= sign;
        double wa = 1.0 - s;
        double wb = s;
        // Closer than about 1.8 degrees the sine in the divisor nears zero, so the linear weights
        // stay. This also keeps acos away from a cosine that rounding has pushed above 1.
        if (cosine < 0.9995) {
            const double angle = std::acos(cosine);
            wa = std::sin((1.0 - s) * angle) / std::sin(angle);
            wb = std::sin(s * angle) / std::sin(angle);
        }
        for (std::size_t i = 0; i < 4; ++i) {
            out[i] = wa * a[i] + wb * sign * b[i];
        }
    } else {
        for (std::size_t i = 0; i < width; ++i) {
            out[i] = a[i] + (b[i] - a[i]) * s;
        }
    }
    // Cubic and linear blends of unit quaternions are not of unit length, and the matrix in
    // localAt is a pure rotation only for a unit quaternion.
    if (width == 4) {
        const double length =
            std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
        for (std::size_t i = 0; i < 4; ++i) {
            out[i] /= length;
        }
    }
}

// Starts from the node's rest values and lets each channel replace its own part, so a node with
// only a rotation channel keeps its translation and scale.
Matrix4d localAt(const GltfScene& scene, std::size_t index, double seconds) {
    const GltfNode& node = scene.nodes[index];
    std::array<double, 3> t = node.translation;
    std::array<double, 4> q = node.rotation;
    std::array<double, 3> s = node.scale;
    bool animated = false;
    for (const GltfChannel& channel : scene.channels) {
        if (channel.node != index || channel.times.empty()) {
            continue;
        }
        animated = true;
        if (channel.path == "translation") {
            sample(channel, seconds, t.data());
        } else if (channel.path == "rotation") {
            sample(channel, seconds, q.data());
        } else if (channel.path == "scale") {
            sample(channel, seconds, s.data());
        }
    }
    // The stored matrix is used only when no channel with keys drives the node, since the
    // channels' values need the separate parts.
    if (node.matrix && !animated) {
        return *node.matrix;
    }
    const double x = q[0];
    const double y = q[1];
    const double z = q[2];
    const double w = q[3];
    // Written by columns: each rotation axis times its scale, then the translation. A quarter turn
    // about z has z = w = 0.7071, so the first column becomes 0, s[0], 0 and the x axis turns onto
    // y.
    return {(1 - 2 * (y * y + z * z)) * s[0],
            2 * (x * y + w * z) * s[0],
            2 * (x * z - w * y) * s[0],
            0,
            2 * (x * y - w * z) * s[1],
            (1 - 2 * (x * x + z * z)) * s[1],
            2 * (y * z + w * x) * s[1],
            0,
            2 * (x * z + w * y) * s[2],
            2 * (y * z - w * x) * s[2],
            (1 - 2 * (x * x + y * y)) * s[2],
            0,
            t[0],
            t[1],
            t[2],
            1};
}

bool readNodes(const Json& root, GltfScene& scene) {
    const Json* nodes = root.find("nodes");
    if (nodes == nullptr) {
        return false;
    }
    for (const Json& json : nodes->items) {
        GltfNode node;
        node.name = json.textOr("name", "");
        if (const Json* children = json.find("children")) {
            for (const Json& child : children->items) {
                node.children.push_back(static_cast<std::size_t>(child.number));
            }
        }
        if (const Json* matrix = json.find("matrix")) {
            Matrix4d m{};
            readArray(matrix, m);
            node.matrix = m;
        }
        readArray(json.find("translation"), node.translation);
        readArray(json.find("rotation"), node.rotation);
        readArray(json.find("scale"), node.scale);
        scene.nodes.push_back(std::move(node));
    }
    // Parents need a second pass because a node may list children that come later in the file.
    // Nodes that nobody lists keep nullopt and are roots.
    scene.parents.assign(scene.nodes.size(), std::nullopt);
    for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
        for (const std::size_t child : scene.nodes[i].children) {
            if (child >= scene.nodes.size()) {
                return false;
            }
            scene.parents[child] = i;
        }
    }
    return true;
}

bool readChannels(const Json& root, const std::vector<std::string>& buffers, GltfScene& scene) {
    const Json* animations = root.find("animations");
    if (animations == nullptr) {
        // A file without animations is still a good scene; it has no channels and every node keeps
        // its rest transform.
        return true;
    }
    for (const Json& animation : animations->items) {
        const Json* samplers = animation.find("samplers");
        const Json* channels = animation.find("channels");
        if (samplers == nullptr || channels == nullptr) {
            return false;
        }
        for (const Json& json : channels->items) {
            const Json* target = json.find("target");
            const auto samplerIndex = static_cast<std::size_t>(json.numberOr("sampler", -1));
            if (target == nullptr || samplerIndex >= samplers->items.size()) {
                return false;
            }
            const Json& sampler = samplers->items[samplerIndex];
            GltfChannel channel;
            channel.node = static_cast<std::size_t>(target->numberOr("node", -1));
            channel.path = target->textOr("path", "");
            // LINEAR is what glTF prescribes when the sampler names no interpolation.
            channel.interpolation = sampler.textOr("interpolation", "LINEAR");
            if (!readFloats(root, buffers, static_cast<std::size_t>(sampler.numberOr("input", -1)),
                            channel.times) ||
                !readFloats(root, buffers, static_cast<std::size_t>(sampler.numberOr("output", -1)),
                            channel.values)) {
                return false;
            }
            // Channels of all the file's animations go into one list, with nothing kept to tell
            // which animation they came from.
            scene.channels.push_back(std::move(channel));
        }
    }
    return true;
}

} // namespace

// Every nullopt comes with a message in error, and on success error is left untouched. The buffers
// are loaded before the channels, which read their key times and values from them.
std::optional<GltfScene> readGltf(const std::filesystem::path& file, std::string& error) {
    const std::optional<std::string> text = readWhole(file);
    if (!text) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    const std::optional<Json> root = JsonParser(*text).parse();
    if (!root) {
        error = "not JSON: " + file.string();
        return std::nullopt;
    }
    std::vector<std::string> buffers;
    if (const Json* list = root->find("buffers")) {
        for (const Json& buffer : list->items) {
            const std::string uri = buffer.textOr("uri", "");
            constexpr std::string_view kBase64 = ";base64,";
            const std::size_t data = uri.find(kBase64);
            // A data URI carries its bytes in the text after the marker. Any other uri is taken as
            // a file beside the .gltf.
            if (uri.starts_with("data:") && data != std::string::npos) {
                buffers.push_back(
                    decodeBase64(std::string_view(uri).substr(data + kBase64.size())));
            } else if (const std::optional<std::string> bytes =
                           readWhole(file.parent_path() / uri)) {
                buffers.push_back(*bytes);
            } else {
                // A buffer that cannot be read ends the reading instead of being skipped, because
                // views refer to buffers by position and a gap would shift the later ones.
                error = "cannot read the buffer " + uri;
                return std::nullopt;
            }
        }
    }
    GltfScene scene;
    if (!readNodes(*root, scene) || !readChannels(*root, buffers, scene)) {
        error = "not a glTF scene this reader knows: " + file.string();
        return std::nullopt;
    }
    return scene;
}

// Climbs from the node to its root and multiplies each parent on the left, so for a child C under
// B under A the result is A * B * C. The node must be a valid index, and the climb ends because
// glTF nodes form trees. Each parent is evaluated at the same time, so its animation moves the
// child as well.
Matrix4d gltfWorld(const GltfScene& scene, std::size_t node, double seconds) {
    Matrix4d world = localAt(scene, node, seconds);
    for (std::optional<std::size_t> parent = scene.parents[node]; parent;
         parent = scene.parents[*parent]) {
        world = multiply(localAt(scene, *parent, seconds), world);
    }
    return world;
}

} // namespace tessarin::test
