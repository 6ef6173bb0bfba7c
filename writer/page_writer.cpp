// The viewer page: the HTML around the viewer's script and style, the scene's description, and
// its binary data in base64.
#include "writer/page_writer.h"

#include "writer/page_mesh.h"
#include "writer/page_poses.h"
#include "writer/page_resources.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessarin {
namespace {

// The head as far as an open title element, whose text writePage adds. The charset is declared
// ahead of the title, so that a name with letters outside ASCII is read as UTF-8.
constexpr std::string_view kPageStart = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="Tessarin">
<title>)";

// Closes the title and leaves a style element open for the viewer's style; kBodyStart closes it.
constexpr std::string_view kTitleEnd = " \u2013 Tessarin viewer</title>\n<style>\n";

// Ends with the heading open: writePage puts the title and the closing h1 tag after it.
constexpr std::string_view kBodyStart = R"(</style>
</head>
<body>
<main>
<aside id="panel">
<h1>)";

// The list stays open for the items of putObjectItem. kControls begins with its closing tag, so
// the two belong together even when there are no objects.
constexpr std::string_view kObjectsStart = R"(<h2>Objects</h2>
<ul id="objects">
)";

constexpr std::string_view kControls = R"(</ul>
<h2>View</h2>
<p class="toggles"><label><input type="checkbox" id="wireframe"> Wireframe</label>
<label><input type="checkbox" id="normals"> Normals</label></p>
<p><button type="button" id="reset">Reset the view</button></p>
<p class="help">Drag to turn, use the wheel to zoom, drag with shift or the right button to
move. The address names the view, as in #yaw=45&amp;pitch=30&amp;zoom=1.</p>
)";

// The time slider of an animated page; the viewer sets its range from the description.
constexpr std::string_view kTimeControls = R"(<h2>Time</h2>
<p class="time"><button type="button" id="play">Play</button>
<input type="range" id="time" min="0" max="0" step="1" value="0" aria-label="Time">
<output id="time-text" for="time"></output></p>
<p class="help">The address names the time in seconds too, as in #t=2.5.</p>
)";

// Closes the panel and leaves the description's script element open. Its JSON type makes it a data
// block, which a browser keeps as text and doesn't run.
constexpr std::string_view kSceneStart = R"(<p id="status" role="status"></p>
</aside>
<canvas id="view"></canvas>
</main>
<script type="application/json" id="tessarin-scene">)";

// Opens one piece of base64. The type keeps the browser from running it, and the pieces share a
// class instead of an id because a large scene has several of them.
constexpr std::string_view kDataStart =
    R"(<script type="application/octet-stream" class="tessarin-data">)";
constexpr std::string_view kScriptEnd = "</script>\n";
// With no type attribute this element is run as JavaScript, unlike the description and the data
// elements before it.
constexpr std::string_view kViewerStart = "<script>\n";
constexpr std::string_view kPageEnd = "</script>\n</body>\n</html>\n";

// --- text ----------------------------------------------------------------------------------

// The length of the well-formed UTF-8 sequence at text[at], 0 when there is none (a stray
// continuation byte, an overlong form, a surrogate, a value beyond U+10FFFF, a cut sequence).
std::size_t utf8SequenceAt(std::string_view text, std::size_t at) {
    // Plain char may be signed, in which case bytes from 0x80 would compare as negative numbers;
    // the cast makes the range checks below hold.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    // ASCII control characters count as well formed here too; htmlText replaces them itself.
    if (first < 0x80) {
        return 1;
    }
    // Inclusive ranges for the first two bytes of a sequence and its whole length. The limits that
    // depend on the first byte all fall on the second, so later bytes need no ranges of their own.
    struct Form {
        unsigned char firstLow, firstHigh, secondLow, secondHigh;
        std::size_t length;
    };
    // The narrower second ranges shut out bad values: after 0xE0 a second byte below 0xA0 would be
    // overlong, after 0xED one above 0x9F would be a surrogate, and after 0xF0 one below 0x90
    // would be overlong. First bytes 0x80 to 0xC1 and 0xF5 to 0xFF match no row and end in the
    // final return of 0. For example, C3 A9 matches the first row and gives 2.
    static constexpr std::array<Form, 7> kForms{{{0xC2, 0xDF, 0x80, 0xBF, 2},
                                                 {0xE0, 0xE0, 0xA0, 0xBF, 3},
                                                 {0xE1, 0xEC, 0x80, 0xBF, 3},
                                                 {0xED, 0xED, 0x80, 0x9F, 3},
                                                 {0xEE, 0xEF, 0x80, 0xBF, 3},
                                                 {0xF0, 0xF0, 0x90, 0xBF, 4},
                                                 {0xF1, 0xF4, 0x80, 0xBF, 4}}};
    for (const Form& form : kForms) {
        if (first < form.firstLow || first > form.firstHigh) {
            continue;
        }
        // Checked before a following byte is read, so a sequence cut off by the end of the text is
        // never read past it.
        if (at + form.length > text.size()) {
            return 0;
        }
        // 0xF4 shares its row with 0xF1 to 0xF3 but must stop at F4 8F BF BF, which is U+10FFFF.
        const unsigned char secondHigh = first == 0xF4 ? 0x8F : form.secondHigh;
        if (byte(at + 1) < form.secondLow || byte(at + 1) > secondHigh) {
            return 0;
        }
        // From the third byte on, a byte needs only the continuation pattern, 10 in its top two
        // bits.
        for (std::size_t i = 2; i < form.length; ++i) {
            if ((byte(at + i) & 0xC0) != 0x80) {
                return 0;
            }
        }
        return form.length;
    }
    return 0;
}

// The bytes as HTML text: the characters with a meaning in HTML as references, and every
// control character (C0, DEL, C1) and every byte that is not part of UTF-8 as '?', as the
// program's messages show them.
std::string htmlText(std::string_view bytes) {
    std::string text;
    // Only a starting size: a reference is longer than the character it replaces, so the text may
    // still grow.
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = utf8SequenceAt(bytes, at);
        const auto first = static_cast<unsigned char>(bytes[at]);
        // U+0080 to U+009F are encoded as C2 80 to C2 9F. The test for length 2 comes first
        // because it also proves that a second byte exists.
        const bool c1Control =
            length == 2 && first == 0xC2 && static_cast<unsigned char>(bytes[at + 1]) < 0xA0;
        if (length == 0 || c1Control || first < 0x20 || first == 0x7F) {
            text += '?';
            at += length == 0 ? 1 : length;
            continue;
        }
        // The first byte is enough to choose by, as the bytes of a longer sequence are all 0x80 or
        // above and can't equal one of these characters.
        switch (bytes[at]) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        // Both kinds of quote are replaced, so the result can also stand inside a quoted attribute
        // value.
        case '"':
            text += "&quot;";
            break;
        case '\'':
            text += "&#39;";
            break;
        default:
            text.append(bytes.substr(at, length));
            break;
        }
        at += length;
    }
    return text;
}

// std::to_chars ignores the locale, so the decimal sign is a point as JSON needs, and it gives a
// floating-point value the shortest digits that read back as the same value. The 32 characters
// hold a 64-bit integer (at most 20) and a double (at most 24).
template <typename Number> std::string numberText(Number value) {
    std::array<char, 32> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc{} ? std::string(digits.data(), end) : std::string("0");
}

// "1 triangle", "2 triangles".
std::string counted(std::int64_t count, std::string_view one, std::string_view many) {
    return numberText(count) + ' ' + std::string(count == 1 ? one : many);
}

// The span holds the number alone, with the noun after it: a count of 1 gives the span around "1"
// and then " object". The id goes in as it is, so it must need no escaping.
std::string countSpan(std::string_view id, std::int64_t count, std::string_view one,
                      std::string_view many) {
    return "<span id=\"" + std::string(id) + "\">" + numberText(count) + "</span> " +
           std::string(count == 1 ? one : many);
}

// The vertices counted here are those the file lists, not the shared vertices drawn, which the
// description gives as vertexCount. The two numbers can differ for the same object.
void putCounts(SourceSink& page, const PageScene& scene) {
    page.putText("<p id=\"counts\">" +
                 countSpan("object-count", static_cast<std::int64_t>(scene.objects.size()),
                           "object", "objects") +
                 ", " + countSpan("vertex-count", scene.fileVertices(), "vertex", "vertices") +
                 ", " + countSpan("triangle-count", scene.triangles(), "triangle", "triangles") +
                 "</p>\n");
}

// One line of the object list: its toggle, its name (the file's name for the classic mesh, its
// number where the node has none) and what it holds.
void putObjectItem(SourceSink& page, const PageObject& object, std::size_t index,
                   const PageForm& form) {
    // People see numbers from 1, while data-object holds the index from 0 that matches the order
    // of the description's objects. The third object has data-object 2 and shows "#3", also as its
    // name when it has none.
    const std::string number = numberText(index + 1);
    std::string name;
    if (form.classicMesh) {
        name = htmlText(form.title);
    } else {
        name = object.name.empty() ? "#" + number : htmlText(object.name);
    }
    page.putText(R"(<li><label><input type="checkbox" checked data-object=")" + numberText(index) +
                 R"("> <span class="name">)" + name + R"(</span></label> <span class="detail">#)" +
                 number + ", " + counted(object.triangles, "triangle", "triangles") +
                 "</span></li>\n");
}

// --- the scene's description -----------------------------------------------------------------

// Where each array of an object lies in the binary data, in bytes from its start.
struct ObjectLayout {
    // Offsets count raw bytes, before base64 and across its pieces. An empty array still gets one,
    // equal to where the next array starts; putDescription writes null in its place.
    std::size_t positions = 0;
    std::size_t normals = 0;
    std::size_t colours = 0;
    std::size_t indices = 0;
    // Bytes for each index, 2 or 4; putData must write the indices with this same size.
    std::size_t indexSize = 4;
    std::size_t poses = 0; // after every object's mesh
};

// Indices up to this many vertices fit 16 bits.
constexpr std::size_t kShortIndexVertices = 65536;

// Rounds up to a multiple of four and leaves multiples alone: 6 gives 8, 8 gives 8, 0 gives 0.
std::size_t paddedToFour(std::size_t bytes) {
    return (bytes + 3) / 4 * 4;
}

// Works out the offsets without writing anything, since the description that names them comes
// before the data in the page. The order and sizes here must match putData step by step, or the
// offsets point at the wrong bytes.
std::vector<ObjectLayout> layoutOf(const PageScene& scene, const std::optional<PagePoses>& poses,
                                   std::size_t& totalBytes) {
    std::vector<ObjectLayout> layouts;
    std::size_t at = 0;
    for (const PageObject& object : scene.objects) {
        ObjectLayout layout;
        layout.positions = at;
        at += object.positions.size() * sizeof(float);
        layout.normals = at;
        at += object.normals.size() * sizeof(float);
        layout.colours = at;
        at += object.colours.size() * sizeof(float);
        layout.indices = at;
        layout.indexSize = object.vertexCount() <= kShortIndexVertices ? 2 : 4;
        // Two-byte indices can end off a multiple of four, which would misalign the next object's
        // floats. Three vertices with positions only take 36 bytes, their three short indices lie
        // at 36 and end at 42, and the next object starts at 44.
        at = paddedToFour(at + object.indices.size() * layout.indexSize);
        layouts.push_back(layout);
    }
    if (poses) {
        // Poses are whole floats after padded meshes, so they need no padding. This relies on the
        // poses having an entry for each object of the scene, in the same order.
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            layouts[i].poses = at;
            at += poses->objects[i].size() * sizeof(float);
        }
    }
    totalBytes = at;
    return layouts;
}

std::string jsonTriple(const std::array<double, 3>& values) {
    return '[' + numberText(values[0]) + ',' + numberText(values[1]) + ',' + numberText(values[2]) +
           ']';
}

// Zero is a real offset, that of the first object's positions, so an absent array needs null to be
// told apart.
std::string jsonOffset(bool present, std::size_t offset) {
    return present ? numberText(offset) : std::string("null");
}

// Writes its key without a comma before it, because the caller has just put one; putAnimation and
// putObjectPoses bring their own.
void putGroups(SourceSink& page, const PageObject& object) {
    page.putText("\"groups\":[");
    for (std::size_t i = 0; i < object.groups.size(); ++i) {
        const PageGroup& group = object.groups[i];
        page.putText(std::string(i > 0 ? "," : "") + "{\"first\":" + numberText(group.firstIndex) +
                     ",\"count\":" + numberText(group.indexCount) + ",\"inward\":" +
                     numberText(group.inwardCount) + ",\"colour\":[" + numberText(group.colour[0]) +
                     ',' + numberText(group.colour[1]) + ',' + numberText(group.colour[2]) + "]}");
    }
    page.putText("]");
}

// The time of the samples, null without an animation.
void putAnimation(SourceSink& page, const std::optional<PagePoses>& poses) {
    page.putText(",\"animation\":");
    if (!poses) {
        page.putText("null");
        return;
    }
    page.putText("{\"start\":" + numberText(poses->startSeconds) +
                 ",\"end\":" + numberText(poses->endSeconds) +
                 ",\"rate\":" + numberText(poses->samplesPerSecond) +
                 ",\"samples\":" + numberText(poses->sampleCount) +
                 ",\"frameStep\":" + numberText(poses->frameStep) + '}');
}

// An object's sampled poses: where they lie and how many there are (0: it stands at rest).
void putObjectPoses(SourceSink& page, const std::optional<PagePoses>& poses, std::size_t object,
                    const ObjectLayout& layout) {
    // The stored floats tell the cases apart: 0 floats give 0 poses, 12 give the single pose of an
    // object that stands still, and otherwise there is one pose for each sample.
    const std::size_t count = poses ? poses->objects[object].size() / kPagePoseFloats : 0;
    page.putText(",\"poses\":" + jsonOffset(count > 0, layout.poses) +
                 ",\"poseCount\":" + numberText(count));
}

// The description the viewer reads: the format, where the binary data's pieces break, the box
// and the frame of the positions, the animation's time, and each object's arrays, groups and
// poses. Numbers only, so nothing in it can end its script element.
void putDescription(SourceSink& page, const PageScene& scene, const std::optional<PagePoses>& poses,
                    const std::vector<ObjectLayout>& layouts, std::size_t totalBytes) {
    // The total is in bytes before base64, and pieceBytes is the raw size of a full piece, so byte
    // b of the data lies in piece b / pieceBytes.
    page.putText(R"({"format":1,"pieceBytes":)" + numberText(kPageDataPieceBytes) +
                 ",\"bytes\":" + numberText(totalBytes) + ",\"box\":");
    if (scene.box) {
        page.putText("{\"min\":" + jsonTriple((*scene.box)[0]) +
                     ",\"max\":" + jsonTriple((*scene.box)[1]) + '}');
    } else {
        page.putText("null");
    }
    page.putText(",\"centre\":" + jsonTriple(scene.centre) +
                 ",\"scale\":" + numberText(scene.scale));
    putAnimation(page, poses);
    page.putText(",\"objects\":[");
    for (std::size_t i = 0; i < scene.objects.size(); ++i) {
        const PageObject& object = scene.objects[i];
        const ObjectLayout& layout = layouts[i];
        page.putText(std::string(i > 0 ? ",\n" : "\n") +
                     "{\"vertexCount\":" + numberText(object.vertexCount()) +
                     ",\"positions\":" + numberText(layout.positions) +
                     ",\"normals\":" + jsonOffset(!object.normals.empty(), layout.normals) +
                     ",\"colours\":" + jsonOffset(!object.colours.empty(), layout.colours) +
                     ",\"indices\":" + numberText(layout.indices) +
                     ",\"indexSize\":" + numberText(layout.indexSize) +
                     ",\"indexCount\":" + numberText(object.indices.size()) + ',');
        putGroups(page, object);
        putObjectPoses(page, poses, i, layout);
        page.putText("}");
    }
    page.putText("]}");
}

// --- the binary data ---------------------------------------------------------------------------

constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes into base64 text, in script elements of kPageDataPieceBytes bytes each: collected in
// whole groups of three and written in large blocks.
class Base64Pieces {
public:
    // The page is held by reference and must outlive this object. Bytes still buffered are written
    // by finish(), not by a destructor, so finish() has to be the last call.
    explicit Base64Pieces(SourceSink& page) : page_(page) { bytes_.reserve(kBlockBytes); }

    void put(std::uint8_t byte) {
        // A piece's element is opened by its first byte, so an empty scene gets no data element,
        // nor does data that ends exactly at a piece's end get an empty one after it.
        if (inPiece_ == 0) {
            page_.putText(kDataStart);
        }
        bytes_.push_back(byte);
        ++inPiece_;
        // The end of a piece is also the end of a block, so this case is tested first: it writes
        // the full block before closing the element, and the next byte opens a new one.
        if (inPiece_ == kPageDataPieceBytes) {
            writeBlock();
            page_.putText(kScriptEnd);
            inPiece_ = 0;
        } else if (bytes_.size() == kBlockBytes) {
            writeBlock();
        }
    }

    // Lowest byte first, whatever the byte order of the machine: 0x0102 in two bytes gives 02 01.
    // The size may be at most 4, and bytes of the value above it are dropped.
    void putLittleEndian(std::uint32_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            put(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    // Writes what is left and closes the open element. After a full piece, or when called again,
    // there is nothing open and it does nothing.
    void finish() {
        if (inPiece_ > 0) {
            writeBlock();
            page_.putText(kScriptEnd);
            inPiece_ = 0;
        }
    }

private:
    // A piece holds a whole number of blocks, and a block of whole groups of three.
    static constexpr std::size_t kBlockBytes = std::size_t{3} * 16384;
    // A piece is 256 blocks of 49152 bytes, and each full block becomes 65536 digits. As a full
    // piece therefore ends on a group of three, it has no '=' and can be decoded by itself.
    static_assert(kPageDataPieceBytes % kBlockBytes == 0);

    void writeBlock() {
        text_.clear();
        std::size_t at = 0;
        for (; at + 3 <= bytes_.size(); at += 3) {
            // Three bytes make 24 bits, cut from the top into four digits of 6 bits: 77, 97, 110
            // give "TWFu".
            const std::uint32_t group = (std::uint32_t{bytes_[at]} << 16) |
                                        (std::uint32_t{bytes_[at + 1]} << 8) | bytes_[at + 2];
            text_ += kBase64Digits[(group >> 18) & 63];
            text_ += kBase64Digits[(group >> 12) & 63];
            text_ += kBase64Digits[(group >> 6) & 63];
            text_ += kBase64Digits[group & 63];
        }
        // One or two bytes over occur only in the last block, written by finish(). The missing
        // bytes count as zero bits and '=' fills the text to four characters: 77 alone gives
        // "TQ==", and 77, 97 give "TWE=".
        if (at < bytes_.size()) {
            const bool two = at + 1 < bytes_.size();
            const std::uint32_t group =
                (std::uint32_t{bytes_[at]} << 16) | (two ? std::uint32_t{bytes_[at + 1]} << 8 : 0);
            text_ += kBase64Digits[(group >> 18) & 63];
            text_ += kBase64Digits[(group >> 12) & 63];
            text_ += two ? kBase64Digits[(group >> 6) & 63] : '=';
            text_ += '=';
        }
        page_.putStored(text_);
        bytes_.clear();
    }

    SourceSink& page_;
    std::vector<std::uint8_t> bytes_;
    std::string text_;
    // Raw bytes put into the open piece, including those already written out; 0 means that no
    // element is open.
    std::size_t inPiece_ = 0;
};

void putFloats(Base64Pieces& data, const std::vector<float>& values) {
    for (const float value : values) {
        // The bits are written unchanged, so a float arrives exactly: 1.0F gives 00 00 80 3F.
        data.putLittleEndian(std::bit_cast<std::uint32_t>(value), sizeof(float));
    }
}

// Follows layoutOf in order: for each object positions, normals, colours and indices, then the
// poses of all objects. An empty array writes nothing, just as it took no room there.
void putData(SourceSink& page, const PageScene& scene, const std::optional<PagePoses>& poses,
             const std::vector<ObjectLayout>& layouts) {
    Base64Pieces data(page);
    for (std::size_t i = 0; i < scene.objects.size(); ++i) {
        const PageObject& object = scene.objects[i];
        putFloats(data, object.positions);
        putFloats(data, object.normals);
        putFloats(data, object.colours);
        for (const std::uint32_t index : object.indices) {
            data.putLittleEndian(index, layouts[i].indexSize);
        }
        const std::size_t indexBytes = object.indices.size() * layouts[i].indexSize;
        // layoutOf pads the running offset, here the index bytes alone are padded. Both give the
        // same number of zeros because the indices start at a multiple of four, after whole
        // floats.
        for (std::size_t pad = indexBytes; pad < paddedToFour(indexBytes); ++pad) {
            data.put(0);
        }
    }
    if (poses) {
        for (const std::vector<float>& sampled : poses->objects) {
            putFloats(data, sampled);
        }
    }
    data.finish();
}

} // namespace

void writePage(std::span<const DrawnObject> objects, const PageForm& form, SourceSink& page) {
    // Set before the first text goes out, so that it holds for the whole page.
    page.useLineFeeds();
    const PageScene scene = buildPageScene(objects, form.code);
    // Escaped once and used for both the title element and the heading.
    const std::string title = htmlText(form.title);
    page.putText(kPageStart);
    page.putText(title);
    page.putText(kTitleEnd);
    page.putStored(kViewerStyle);
    page.putText(kBodyStart);
    page.putText(title + "</h1>\n");
    putCounts(page, scene);
    page.putText(kObjectsStart);
    for (std::size_t i = 0; i < scene.objects.size(); ++i) {
        putObjectItem(page, scene.objects[i], i, form);
    }
    page.putText(kControls);
    std::optional<PagePoses> poses;
    if (form.code.animation != nullptr) {
        // Sampled only now because the poses must be in the same frame as the positions, and its
        // centre and scale come from buildPageScene. Without an animation poses stays empty, and
        // the time controls are left out.
        poses = samplePagePoses(objects, *form.code.animation, scene.centre, scene.scale);
        page.putText(kTimeControls);
    }
    page.putText(kSceneStart);
    std::size_t totalBytes = 0;
    // Also sets totalBytes, so it must run before putDescription, and after the poses are sampled,
    // as they are part of the total.
    const std::vector<ObjectLayout> layouts = layoutOf(scene, poses, totalBytes);
    putDescription(page, scene, poses, layouts, totalBytes);
    page.putText(kScriptEnd);
    putData(page, scene, poses, layouts);
    // The script comes last because a browser runs it as soon as it is read; by then the controls,
    // the canvas, the description and the data are in the document.
    page.putText(kViewerStart);
    page.putStored(kViewerScript);
    page.putText(kPageEnd);
}

} // namespace tessarin
