// The command line of the non-interactive mode: its options and input files, made into one plan.
#include "app/command_line.h"

#include "converter/output_file.h"
#include "mesh/index_optimisation.h"
#include "mesh/placement.h"
#include "preview/preview_renderer.h"
#include "writer/function_name.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tessarin {
namespace {

enum class OptionId {
    Kind,
    Output,
    Wrap,
    Split,
    Float,
    FlipV,
    Preview,
    PreviewSize,
    Help,
    Version,
    AllowEmpty,
    LineFeeds,
    Force,
    Center,
    Fit,
    Target,
    Header,
    List,
    Object,
    All,
    WorldNormals,
    Normals,
    Materials,
    NoMaterials,
    UvTransform,
    Encoding,
    Optimize,
    Quantize,
    Merge,
    Jobs,
    Html,
    Animation
};

struct OptionSpec {
    OptionId id;
    char shortName; // '\0' when it has none
    std::string_view longName;
    bool takesValue;
    // The value is optional and only ever joined ("--optimize=overdraw"): the next argument
    // after the bare option is never taken as its value.
    bool valueOptional = false;
};

// clang-format off
constexpr OptionSpec kOptions[] = {
    {OptionId::Kind, 'k', "kind", true},        {OptionId::Output, 'o', "output", true},
    {OptionId::Wrap, '\0', "wrap", true},       {OptionId::Split, '\0', "split", false},
    {OptionId::Float, '\0', "float", false},    {OptionId::FlipV, '\0', "flip-v", false},
    {OptionId::Help, 'h', "help", false},       {OptionId::Version, 'V', "version", false},
    {OptionId::Preview, '\0', "preview", true}, {OptionId::PreviewSize, '\0', "preview-size", true},
    {OptionId::AllowEmpty, '\0', "allow-empty", false},
    {OptionId::LineFeeds, '\0', "lf", false},
    {OptionId::Force, '\0', "force", false},
    {OptionId::Center, '\0', "center", false},
    {OptionId::Fit, '\0', "fit", true},
    {OptionId::Target, '\0', "target", true},   {OptionId::Header, '\0', "header", true},
    {OptionId::List, '\0', "list", false},
    {OptionId::Object, '\0', "object", true},
    {OptionId::All, '\0', "all", false},
    {OptionId::WorldNormals, '\0', "world-normals", false},
    {OptionId::Normals, '\0', "normals", true},
    {OptionId::Materials, '\0', "materials", false},
    {OptionId::NoMaterials, '\0', "no-materials", false},
    {OptionId::UvTransform, '\0', "uv-transform", false},
    {OptionId::Encoding, '\0', "encoding", true},
    {OptionId::Optimize, '\0', "optimize", true, true},
    {OptionId::Quantize, '\0', "quantize", false},
    {OptionId::Merge, '\0', "merge", false},
    {OptionId::Jobs, 'j', "jobs", true},
    {OptionId::Html, '\0', "html", true},
    {OptionId::Animation, '\0', "animation", false},
};
// clang-format on

std::vector<CommandLineOption> optionNames() {
    std::vector<CommandLineOption> names;
    for (const OptionSpec& option : kOptions) {
        names.push_back(
            {option.longName, option.shortName, option.takesValue, option.valueOptional});
    }
    return names;
}

struct TargetName {
    std::string_view name;
    Target target;
};

// Searched in both directions, by targetNamed() for parsing and by targetName() for messages. Each
// target has a single entry, so the way back from target to name is unambiguous.
constexpr TargetName kTargetNames[] = {
    {"legacy", Target::Legacy},
    {"gl33", Target::Gl33},
    {"gles3", Target::Gles3},
    {"data", Target::Data},
};

std::optional<Target> targetNamed(std::string_view name) {
    for (const TargetName& entry : kTargetNames) {
        if (entry.name == name) {
            return entry.target;
        }
    }
    // No value means an unknown name; applyTarget() turns that into the refusal.
    return std::nullopt;
}

std::string_view targetName(Target target) {
    for (const TargetName& entry : kTargetNames) {
        if (entry.target == target) {
            return entry.name;
        }
    }
    return {};
}

// The length of the UTF-8 sequence starting at text[at], or 0 where none starts there.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned lowest = 0;
    if (lead < 0x80U) {
        return 1;
    }
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        lowest = 0x80U;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        lowest = 0x800U;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        lowest = 0x10000U;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    unsigned value = lead & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0U) != 0x80U) {
            return 0;
        }
        value = (value << 6U) | (next & 0x3FU);
    }
    const bool surrogate = value >= 0xD800U && value <= 0xDFFFU;
    return value < lowest || value > 0x10FFFFU || surrogate ? 0 : length;
}

// Whether a header's file name can stand between the quotes of the unit's #include as it is:
// UTF-8 text without a control byte, a quote or a backslash, which would break the line or
// change the name it names (and bytes that are no text would make the code no text).
bool includableName(std::string_view name) {
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        const std::size_t length = utf8SequenceLength(name, at);
        if (length == 0 || byte < 0x20U || byte == 0x7FU || byte == '"' || byte == '\\') {
            return false;
        }
        at += length;
    }
    return true;
}

// The name a unit includes its header by: the header's file name.
std::string_view fileNameOf(std::string_view path) {
    // Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name. "out/mesh.h" has its slash at 3 and yields "mesh.h". A path that ends in a slash
    // yields an empty name, which the --header case refuses.
    return path.substr(path.find_last_of('/') + 1);
}

struct KindName {
    std::string_view name;
    OutputKind kind;
};

// Two spellings lead to each kind, a digit and a word. They are compared exactly, so other letter
// case or an abbreviation is unknown.
constexpr KindName kKindNames[] = {
    {"1", OutputKind::DisplayList},        {"display-list", OutputKind::DisplayList},
    {"2", OutputKind::VertexArray},        {"vertex-array", OutputKind::VertexArray},
    {"3", OutputKind::IndexedVertexArray}, {"indexed", OutputKind::IndexedVertexArray},
};

// The name comes without its leading dashes and must match in full; "--prev" does not stand for
// "--preview". The pointer refers to the constant table, so it stays valid for the whole run.
const OptionSpec* findLong(std::string_view name) {
    for (const OptionSpec& option : kOptions) {
        if (option.longName == name) {
            return &option;
        }
    }
    return nullptr;
}

const OptionSpec* findShort(char name) {
    for (const OptionSpec& option : kOptions) {
        // Entries without a short name hold '\0', so a null character as the argument's letter
        // would otherwise match the first of them.
        if (option.shortName != '\0' && option.shortName == name) {
            return &option;
        }
    }
    return nullptr;
}

struct NormalsName {
    std::string_view name;
    NormalsMode mode;
};

constexpr NormalsName kNormalsNames[] = {
    {"file", NormalsMode::File},     {"world", NormalsMode::World}, {"flat", NormalsMode::Flat},
    {"smooth", NormalsMode::Smooth}, {"auto", NormalsMode::Auto},
};

std::optional<NormalsMode> normalsModeNamed(std::string_view name) {
    for (const NormalsName& entry : kNormalsNames) {
        if (entry.name == name) {
            return entry.mode;
        }
    }
    return std::nullopt;
}

std::string_view normalsModeName(NormalsMode mode) {
    for (const NormalsName& entry : kNormalsNames) {
        if (entry.mode == mode) {
            return entry.name;
        }
    }
    return {};
}

std::optional<OutputKind> kindNamed(std::string_view name) {
    for (const KindName& entry : kKindNames) {
        if (entry.name == name) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

// A whole decimal number from 1 to kMaxPreviewViewSize, without a sign or blanks.
std::optional<int> previewSizeNamed(std::string_view text) {
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    // from_chars() stops at the first character it cannot use, so "512px" parses as 512 and is
    // caught only by comparing end with the end of the text. It accepts a minus sign, so "-5"
    // parses too and fails the lower bound. A number too big for int sets error.
    if (error != std::errc{} || end != text.data() + text.size() || size < 1 ||
        size > kMaxPreviewViewSize) {
        return std::nullopt;
    }
    return size;
}

// A whole decimal number of threads from 1 to kMaxJobs, without a sign or blanks.
std::optional<int> jobsNamed(std::string_view text) {
    int jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    // The same tests as in previewSizeNamed(): "0" and "257" parse but lie outside the range, "8x"
    // leaves a character over, and an empty text sets error.
    if (error != std::errc{} || end != text.data() + text.size() || jobs < 1 || jobs > kMaxJobs) {
        return std::nullopt;
    }
    return jobs;
}

// A finite number above 0, written whole, as in "2", "0.5" or "1e3".
std::optional<float> fitSideNamed(std::string_view text) {
    float side = 0.0F;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    // from_chars() also reads "inf" and "nan" as floats, which is why isfinite() is asked. The
    // last test refuses 0 and negative sides; "1e99" does not fit a float and sets error.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(side) ||
        !(side > 0.0F)) {
        return std::nullopt;
    }
    return side;
}

std::string quoted(std::string_view text) {
    std::string result(1, '\'');
    result += text;
    result += '\'';
    return result;
}

// Returns the complete refusal text, or an empty string when the name may be used; apply() relies
// on emptiness as the sign of success.
std::string wrapNameProblem(std::string_view name) {
    switch (checkFunctionName(name)) {
    case FunctionNameProblem::None:
        return {};
    case FunctionNameProblem::NotIdentifier:
        return "--wrap needs a C++ identifier (letters, digits, '_'), not " + quoted(name);
    case FunctionNameProblem::Keyword:
        return "--wrap needs a C++ identifier, not the keyword " + quoted(name);
    case FunctionNameProblem::Reserved:
        return "--wrap needs a C++ identifier, not the reserved name " + quoted(name);
    case FunctionNameProblem::TakenByUnit:
        return "--wrap cannot use " + quoted(name) + ": the generated file or GL uses it";
    }
    // Reached only by a value that none of the cases names; it then counts as no problem.
    return {};
}

// The options as given, before they are checked against each other.
struct GivenOptions {
    bool help = false;
    bool version = false;
    std::string problem; // the first option that could not be taken
    OutputKind kind = kDefaultKind;
    bool kindGiven = false;
    std::string output;
    WriterOptions writer;
    std::vector<std::string> inputs;
    std::string header;
    std::string preview;
    std::string page;
    int previewSize = kDefaultPreviewSize;
    bool previewSizeGiven = false;
    bool allowEmpty = false;
    bool force = false;
    PlacementRequest placement;
    bool listObjects = false;
    std::vector<std::string> objects;
    bool allObjects = false;
    bool worldNormals = false;
    std::optional<NormalsMode> normals; // the last --normals
    bool materialsAsked = false;
    bool noMaterialsAsked = false;
    bool uvTransform = false;
    bool encodingGiven = false;
    std::optional<IndexOrder> indexOrder; // --optimize[=overdraw]
    bool quantize = false;
    bool animation = false;
    // Every option taken, in the order given, by its long name ("--kind" for -k).
    std::vector<std::string_view> taken;

    bool previews() const { return !preview.empty(); }
    bool pages() const { return !page.empty(); }
    bool choosesObjects() const { return allObjects || !objects.empty(); }
    // --normals, or world for --world-normals; otherwise auto on the scene paths, and the
    // file's normals on the classic one, which stays the classic conversion.
    NormalsMode normalsMode() const {
        if (normals) {
            return *normals;
        }
        if (worldNormals) {
            return NormalsMode::World;
        }
        return choosesObjects() ? NormalsMode::Auto : NormalsMode::File;
    }
    // Materials are written on --materials, and by default with --all.
    bool materials() const { return materialsAsked || (allObjects && !noMaterialsAsked); }
    // A preview or a page alone makes only the picture or the page; -o or --wrap ask for the
    // code too.
    bool writesCode() const {
        return (!previews() && !pages()) || !output.empty() || writer.wrapped();
    }
    bool tookAny(std::initializer_list<std::string_view> names) const {
        for (const std::string_view name : names) {
            if (std::find(taken.begin(), taken.end(), name) != taken.end()) {
                return true;
            }
        }
        return false;
    }
};

class Parser {
public:
    explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    GivenOptions parse() {
        for (next_ = 0; next_ < arguments_.size() && !finished();) {
            takeArgument(arguments_[next_++]);
        }
        return std::move(given_);
    }

private:
    bool finished() const { return given_.help || given_.version || !given_.problem.empty(); }

    void refuse(std::string problem) { given_.problem = std::move(problem); }

    void takeArgument(std::string_view argument) {
        if (optionsEnded_ || argument == "-" || !argument.starts_with('-')) {
            given_.inputs.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded_ = true;
        } else if (argument.starts_with("--")) {
            takeLongOption(argument);
        } else {
            takeShortOption(argument);
        }
    }

    // "--name", "--name value" or "--name=value".
    void takeLongOption(std::string_view argument) {
        // Only the first '=' separates, so "--object=a=b" carries the value "a=b". Without one,
        // equals is npos and substr() takes the whole argument as the spelling.
        const std::size_t equals = argument.find('=');
        const std::string_view spelling = argument.substr(0, equals);
        const OptionSpec* option = findLong(spelling.substr(2));
        if (option == nullptr) {
            refuse("unknown option " + quoted(spelling));
            return;
        }
        // "--output" and "--output=" differ: the first passes no value, and takeOption() looks at
        // the next argument; the second passes an empty value, which is refused without touching
        // the next argument.
        if (equals == std::string_view::npos) {
            takeOption(*option, spelling, std::nullopt);
        } else if (!option->takesValue) {
            refuse("option " + quoted(spelling) + " takes no value");
        } else {
            takeOption(*option, spelling, argument.substr(equals + 1));
        }
    }

    // "-k value" or "-kvalue"; flags stand alone.
    void takeShortOption(std::string_view argument) {
        const OptionSpec* option = findShort(argument[1]);
        // Flags cannot be bundled: "-hV" is refused as a whole instead of being read as -h and -V.
        if (option == nullptr || (!option->takesValue && argument.size() > 2)) {
            refuse("unknown option " + quoted(argument));
            return;
        }
        const std::string_view spelling = argument.substr(0, 2);
        // The rest is taken as it stands, so "-k3" gives "3" but "-k=3" gives "=3", which
        // applyKind() refuses.
        if (argument.size() > 2) {
            takeOption(*option, spelling, argument.substr(2));
        } else {
            takeOption(*option, spelling, std::nullopt);
        }
    }

    void takeOption(const OptionSpec& option, std::string_view spelling,
                    std::optional<std::string_view> joinedValue) {
        std::string_view value;
        if (option.takesValue) {
            if (joinedValue) {
                value = *joinedValue;
            } else if (option.valueOptional) {
                given_.taken.push_back(option.longName);
                applyBare(option.id);
                return;
            } else if (next_ < arguments_.size()) {
                value = arguments_[next_++];
            } else {
                refuse("option " + quoted(spelling) + " needs a value");
                return;
            }
        }
        given_.taken.push_back(option.longName);
        apply(option.id, spelling, value);
    }

    void apply(OptionId id, std::string_view spelling, std::string_view value) {
        switch (id) {
        case OptionId::Kind:
            applyKind(value);
            return;
        case OptionId::Output:
            if (value.empty()) {
                refuse("option " + quoted(spelling) + " needs a file name");
                return;
            }
            given_.output = value;
            return;
        case OptionId::Wrap:
            if (std::string problem = wrapNameProblem(value); !problem.empty()) {
                refuse(std::move(problem));
                return;
            }
            given_.writer.wrapName = value;
            return;
        case OptionId::Split:
            given_.writer.splitVertices = true;
            return;
        case OptionId::Float:
            given_.writer.floatNumbers = true;
            return;
        case OptionId::FlipV:
            given_.writer.flipV = true;
            return;
        case OptionId::Preview:
            if (value.empty()) {
                refuse("option " + quoted(spelling) + " needs a file name");
                return;
            }
            given_.preview = value;
            return;
        case OptionId::PreviewSize:
            applyPreviewSize(value);
            return;
        case OptionId::Html:
            if (value.empty()) {
                refuse("option " + quoted(spelling) + " needs a file name");
                return;
            }
            given_.page = value;
            return;
        case OptionId::Help:
            given_.help = true;
            return;
        case OptionId::Version:
            given_.version = true;
            return;
        case OptionId::AllowEmpty:
            given_.allowEmpty = true;
            return;
        case OptionId::LineFeeds:
            given_.writer.lfLineEnds = true;
            return;
        case OptionId::Force:
            given_.force = true;
            return;
        case OptionId::Center:
            given_.placement.centre = true;
            return;
        case OptionId::Fit:
            applyFit(value);
            return;
        case OptionId::Target:
            applyTarget(value);
            return;
        case OptionId::Header:
            if (fileNameOf(value).empty() || value == kStandardOutputName) {
                refuse("option " + quoted(spelling) + " needs a file name");
                return;
            }
            if (!includableName(fileNameOf(value))) {
                refuse("option " + quoted(spelling) +
                       " needs a file name the code can include: UTF-8 without a control "
                       "character, quote or backslash");
                return;
            }
            given_.header = value;
            given_.writer.headerName = fileNameOf(value);
            return;
        case OptionId::List:
            given_.listObjects = true;
            return;
        case OptionId::Object:
            given_.objects.emplace_back(value);
            return;
        case OptionId::All:
            given_.allObjects = true;
            return;
        case OptionId::WorldNormals:
            given_.worldNormals = true;
            return;
        case OptionId::Normals:
            applyNormals(value);
            return;
        case OptionId::Materials:
            given_.materialsAsked = true;
            return;
        case OptionId::NoMaterials:
            given_.noMaterialsAsked = true;
            return;
        case OptionId::UvTransform:
            given_.uvTransform = true;
            return;
        case OptionId::Encoding:
            applyEncoding(value);
            return;
        case OptionId::Optimize:
            applyOptimize(value);
            return;
        case OptionId::Quantize:
            given_.quantize = true;
            return;
        case OptionId::Merge:
            given_.writer.mergeBuffers = true;
            return;
        case OptionId::Jobs:
            applyJobs(value);
            return;
        case OptionId::Animation:
            given_.animation = true;
            return;
        }
    }

    // An option whose value is optional, given without one.
    void applyBare(OptionId id) {
        if (id == OptionId::Optimize) {
            given_.indexOrder = IndexOrder::VertexCache;
        }
    }

    // "--optimize=overdraw": the vertex cache order, then the overdraw order.
    void applyOptimize(std::string_view value) {
        if (value == "overdraw") {
            given_.indexOrder = IndexOrder::VertexCacheAndOverdraw;
        } else {
            refuse("unknown order " + quoted(value) +
                   " for --optimize (given alone: the vertex cache order): use overdraw");
        }
    }

    void applyKind(std::string_view value) {
        const std::optional<OutputKind> kind = kindNamed(value);
        if (!kind) {
            refuse("unknown kind " + quoted(value) +
                   ": use 1, 2, 3, display-list, vertex-array or indexed");
            return;
        }
        given_.kind = *kind;
        given_.kindGiven = true;
    }

    void applyNormals(std::string_view value) {
        const std::optional<NormalsMode> mode = normalsModeNamed(value);
        if (!mode) {
            refuse("unknown normals " + quoted(value) + ": use file, world, flat, smooth or auto");
            return;
        }
        given_.normals = mode;
    }

    void applyFit(std::string_view value) {
        const std::optional<float> side = fitSideNamed(value);
        if (!side) {
            refuse("--fit needs the side of the cube to fit, a number above 0, not " +
                   quoted(value));
            return;
        }
        given_.placement.fitSide = side;
    }

    void applyTarget(std::string_view value) {
        const std::optional<Target> target = targetNamed(value);
        if (!target) {
            refuse("unknown target " + quoted(value) + ": use legacy, gl33, gles3 or data");
            return;
        }
        given_.writer.target = *target;
    }

    void applyEncoding(std::string_view value) {
        given_.encodingGiven = true;
        if (value == "text") {
            given_.writer.encoding = Encoding::Text;
        } else if (value == "bytes") {
            given_.writer.encoding = Encoding::Bytes;
        } else {
            refuse("unknown encoding " + quoted(value) + ": use text or bytes");
        }
    }

    void applyJobs(std::string_view value) {
        const std::optional<int> jobs = jobsNamed(value);
        if (!jobs) {
            refuse("--jobs needs a number of threads from 1 to " + std::to_string(kMaxJobs) +
                   ", not " + quoted(value));
            return;
        }
        given_.writer.jobs.threads = *jobs;
    }

    void applyPreviewSize(std::string_view value) {
        const std::optional<int> size = previewSizeNamed(value);
        if (!size) {
            refuse("--preview-size needs a number of pixels from 1 to " +
                   std::to_string(kMaxPreviewViewSize) + ", not " + quoted(value));
            return;
        }
        given_.previewSize = *size;
        given_.previewSizeGiven = true;
    }

    std::span<const std::string_view> arguments_;
    std::size_t next_ = 0;
    bool optionsEnded_ = false;
    GivenOptions given_;
};

// One rule the options must keep: when breaks() holds, why() is the one line reported. The rules
// are independent of each other; the first broken one in the table is reported.
struct Rule {
    bool (*breaks)(const GivenOptions& given);
    std::string (*why)(const GivenOptions& given);
};

std::string countOf(const GivenOptions& given) {
    return std::to_string(given.inputs.size());
}

std::string targetSpelling(const GivenOptions& given) {
    return "--target " + std::string(targetName(given.writer.target));
}

bool buffers(const GivenOptions& given) {
    return given.writer.target != Target::Legacy;
}

bool optimizes(const GivenOptions& given) {
    return given.indexOrder.has_value();
}

// The options --list does not use, by their long names (it takes only the inputs).
constexpr std::string_view kNotForListing[] = {
    "kind",         "wrap",         "split",        "float",         "flip-v",
    "preview-size", "allow-empty",  "lf",           "force",         "center",
    "fit",          "target",       "header",       "world-normals", "normals",
    "materials",    "no-materials", "uv-transform", "encoding",      "optimize",
    "quantize",     "merge",        "jobs",         "html",          "animation"};

// The first option given that --list does not use, as "--name"; empty when none was.
std::string unusedByListing(const GivenOptions& given) {
    for (const std::string_view name : given.taken) {
        if (std::find(std::begin(kNotForListing), std::end(kNotForListing), name) !=
            std::end(kNotForListing)) {
            return "--" + std::string(name);
        }
    }
    return {};
}

// The options about the code's text, which a picture or a page alone does not use. The
// materials colour the picture and the page as they colour the code, so both take them.
constexpr std::string_view kCodeOnly[] = {"float",        "flip-v",   "lf",
                                          "uv-transform", "optimize", "quantize"};

std::string unusedWithoutCode(const GivenOptions& given) {
    for (const std::string_view name : given.taken) {
        if (std::find(std::begin(kCodeOnly), std::end(kCodeOnly), name) != std::end(kCodeOnly)) {
            return "--" + std::string(name);
        }
    }
    return {};
}

// What a run without code makes: "--preview", "--html", or both.
std::string productsWithoutCode(const GivenOptions& given) {
    if (given.previews() && given.pages()) {
        return "--preview and --html alone do";
    }
    return given.pages() ? "--html alone does" : "--preview alone does";
}

// The products that go to standard output, by the options that send them there.
std::vector<std::string_view> onStandardOutput(const GivenOptions& given) {
    std::vector<std::string_view> products;
    if (given.output == kStandardOutputName) {
        products.emplace_back("-o -");
    }
    if (given.preview == kStandardOutputName) {
        products.emplace_back("--preview -");
    }
    if (given.page == kStandardOutputName) {
        products.emplace_back("--html -");
    }
    return products;
}

std::string standardOutputClash(const GivenOptions& given) {
    const std::vector<std::string_view> products = onStandardOutput(given);
    return std::string(products[0]) + " and " + std::string(products[1]) +
           " cannot both write to standard output";
}

// clang-format off
const Rule kRules[] = {
    // The inputs and the products.
    {[](const GivenOptions& g) { return g.inputs.empty(); },
     [](const GivenOptions&) { return std::string("no input file"); }},
    {[](const GivenOptions& g) { return !g.output.empty() && g.inputs.size() > 1; },
     [](const GivenOptions& g) { return "-o names the output of one input, but " + countOf(g) + " were given"; }},
    {[](const GivenOptions& g) { return g.previews() && g.inputs.size() > 1; },
     [](const GivenOptions& g) { return "--preview draws the mesh of one input, but " + countOf(g) + " were given"; }},
    {[](const GivenOptions& g) { return g.previewSizeGiven && !g.previews(); },
     [](const GivenOptions&) { return std::string("--preview-size sizes the picture of --preview, which is not given"); }},
    {[](const GivenOptions& g) { return g.pages() && g.inputs.size() > 1; },
     [](const GivenOptions& g) { return "--html shows the mesh of one input, but " + countOf(g) + " were given"; }},
    {[](const GivenOptions& g) { return onStandardOutput(g).size() > 1; },
     standardOutputClash},
    // --list only lists.
    {[](const GivenOptions& g) { return g.listObjects && (g.choosesObjects() || g.previews() || !g.output.empty()); },
     [](const GivenOptions&) { return std::string("--list prints the objects and converts nothing: it takes no --object, --all, -o or --preview"); }},
    {[](const GivenOptions& g) { return g.listObjects && !unusedByListing(g).empty(); },
     [](const GivenOptions& g) { return "--list prints the objects and converts nothing: it takes no " + unusedByListing(g); }},
    // The kinds: the others give every corner its own element already, so splitting would
    // change nothing.
    {[](const GivenOptions& g) { return g.writer.splitVertices && g.kind != OutputKind::IndexedVertexArray; },
     [](const GivenOptions&) { return std::string("--split applies to the indexed kind only (--kind indexed)"); }},
    // The unit's header.
    {[](const GivenOptions& g) { return !g.header.empty() && !g.writer.wrapped(); },
     [](const GivenOptions&) { return std::string("--header holds the declarations of a unit, which needs --wrap NAME"); }},
    {[](const GivenOptions& g) { return !g.header.empty() && g.output == kStandardOutputName; },
     [](const GivenOptions&) { return std::string("--header and -o - cannot go together: code on standard output cannot be withdrawn when its header fails"); }},
    {[](const GivenOptions& g) { return !g.header.empty() && g.inputs.size() > 1; },
     [](const GivenOptions& g) { return "--header names the header of one input, but " + countOf(g) + " were given"; }},
    // The buffer targets write complete units of kinds 2 and 3, of floats.
    {[](const GivenOptions& g) { return buffers(g) && !g.writer.wrapped(); },
     [](const GivenOptions& g) { return targetSpelling(g) + " writes a complete unit, which needs --wrap NAME"; }},
    // Names may not be added to namespace std.
    {[](const GivenOptions& g) { return g.writer.target == Target::Data && g.writer.wrapName == "std"; },
     [](const GivenOptions&) { return std::string("--target data cannot use 'std' as the namespace of --wrap"); }},
    {[](const GivenOptions& g) { return buffers(g) && g.kind == OutputKind::DisplayList; },
     [](const GivenOptions& g) { return targetSpelling(g) + " takes --kind 2 (vertex-array) or 3 (indexed), not 1"; }},
    {[](const GivenOptions& g) { return buffers(g) && g.writer.floatNumbers; },
     [](const GivenOptions& g) { return "--float changes nothing with " + targetSpelling(g) + ", whose arrays are floats already"; }},
    // The bytes are those of a unit's arrays: a fragment has no unit, and the immediate-mode
    // code of kind 1 no arrays.
    {[](const GivenOptions& g) { return g.writer.encoding == Encoding::Bytes && !g.writer.wrapped(); },
     [](const GivenOptions&) { return std::string("--encoding bytes writes the arrays of a unit, which needs --wrap NAME"); }},
    {[](const GivenOptions& g) { return g.writer.encoding == Encoding::Bytes && g.kind == OutputKind::DisplayList; },
     [](const GivenOptions&) { return std::string("--encoding bytes takes --kind 2 (vertex-array) or 3 (indexed): the immediate-mode code of kind 1 has no arrays"); }},
    // One vertex array for a scene's objects: a buffer target's, of several objects.
    {[](const GivenOptions& g) { return g.writer.mergeBuffers && !buffers(g); },
     [](const GivenOptions&) { return std::string("--merge joins the objects into one vertex buffer: it takes --target gl33, gles3 or data"); }},
    {[](const GivenOptions& g) { return g.writer.mergeBuffers && !g.allObjects && g.objects.size() < 2; },
     [](const GivenOptions&) { return std::string("--merge joins the objects of a scene: it takes --all or several --object"); }},
    // The scene's objects: --object and --all choose in two ways that exclude each other.
    // --world-normals is the other name of --normals world.
    {[](const GivenOptions& g) { return g.worldNormals && g.normals && *g.normals != NormalsMode::World; },
     [](const GivenOptions& g) { return "--world-normals is --normals world, which contradicts --normals " + std::string(normalsModeName(*g.normals)) + ": give one of them"; }},
    {[](const GivenOptions& g) { return g.allObjects && !g.objects.empty(); },
     [](const GivenOptions&) { return std::string("--all converts every object; --object chooses some: give one of them"); }},
    // Materials belong to the objects of a scene; one object without --wrap is the classic
    // conversion of its text, which has none.
    {[](const GivenOptions& g) { return g.materialsAsked && g.noMaterialsAsked; },
     [](const GivenOptions&) { return std::string("--materials and --no-materials contradict each other: give one of them"); }},
    {[](const GivenOptions& g) { return (g.materialsAsked || g.noMaterialsAsked) && !g.choosesObjects(); },
     [](const GivenOptions&) { return std::string("--materials and --no-materials apply to the objects --object or --all choose"); }},
    {[](const GivenOptions& g) { return g.noMaterialsAsked && !g.allObjects; },
     [](const GivenOptions&) { return std::string("--no-materials leaves out the materials --all writes; --object writes none unless --materials asks"); }},
    {[](const GivenOptions& g) { return g.uvTransform && !g.choosesObjects(); },
     [](const GivenOptions&) { return std::string("--uv-transform places the texture coordinates of the objects --object or --all choose"); }},
    {[](const GivenOptions& g) { return g.materialsAsked && g.objects.size() == 1 && !g.writer.wrapped(); },
     [](const GivenOptions&) { return std::string("--materials with one --object needs --wrap NAME: one object alone is written as the classic conversion of its text"); }},
    // The GPU passes: the index order works on the indexed kind's vertices, one for each distinct
    // corner, whose values do not depend on the order of the faces; packed vertices are a buffer
    // target's, bound by type, and written as their numbers.
    {[](const GivenOptions& g) { return optimizes(g) && !indexOptimisationAvailable(); },
     [](const GivenOptions&) { return "--optimize needs " + std::string(kIndexPassLibrary) + ", which this build of the program was made without"; }},
    {[](const GivenOptions& g) { return optimizes(g) && g.kind != OutputKind::IndexedVertexArray; },
     [](const GivenOptions&) { return std::string("--optimize orders the indices of the indexed kind (--kind 3 or indexed)"); }},
    {[](const GivenOptions& g) { return optimizes(g) && !buffers(g) && !g.writer.splitVertices; },
     [](const GivenOptions&) { return std::string("--optimize with --target legacy needs --split: one vertex per file vertex takes the values of the vertex's first use, which a new order would change"); }},
    {[](const GivenOptions& g) { return g.quantize && !buffers(g); },
     [](const GivenOptions&) { return std::string("--quantize packs the vertices of --target gl33, gles3 or data"); }},
    // One shader pair draws every object of a GL scene unit, and a merged unit's objects share
    // one array: their decode constants would be the unit's, not each object's own.
    {[](const GivenOptions& g) { return g.quantize && g.writer.encoding == Encoding::Bytes; },
     [](const GivenOptions&) { return std::string("--quantize writes its packed vertices as numbers: it takes no --encoding bytes"); }},
    // The animation moves the chosen objects of a unit from the places their nodes give them.
    {[](const GivenOptions& g) { return g.animation && !g.choosesObjects(); },
     [](const GivenOptions&) { return std::string("--animation moves the objects --object or --all choose"); }},
    {[](const GivenOptions& g) { return g.animation && g.writesCode() && !g.writer.wrapped(); },
     [](const GivenOptions&) { return std::string("--animation writes the nodes and NAME_draw_at() of a unit, which needs --wrap NAME"); }},
    {[](const GivenOptions& g) { return g.animation && g.placement.any(); },
     [](const GivenOptions&) { return std::string("--animation poses the objects where the file's nodes place them, which --center and --fit would move them from: give one of them"); }},
    // The page plays the poses on its time slider; the picture draws the rest pose only.
    {[](const GivenOptions& g) { return g.animation && !g.writesCode() && !g.pages(); },
     [](const GivenOptions&) { return std::string("--animation poses the code and the page, not the picture, which draws the rest pose: add --wrap NAME for the code or --html PAGE for a page that plays it"); }},
    // A picture or a page alone writes no code: an option about the code's text would change
    // nothing.
    {[](const GivenOptions& g) { return !g.writesCode() && !unusedWithoutCode(g).empty(); },
     [](const GivenOptions& g) { return unusedWithoutCode(g) + " shapes the code, which " + productsWithoutCode(g) + " not write: add -o FILE or --wrap NAME for the code too"; }},
};
// clang-format on

Plan planOf(GivenOptions& given) {
    Plan plan;
    plan.action = given.listObjects ? Plan::Action::List : Plan::Action::Convert;
    plan.inputs = std::move(given.inputs);
    // Before the objects move into the plan: the default mode depends on them.
    plan.process.normals = given.normalsMode();
    if (given.allObjects) {
        plan.select.mode = SelectPlan::Mode::All;
    } else if (!given.objects.empty()) {
        plan.select.mode = SelectPlan::Mode::Objects;
        plan.select.objects = std::move(given.objects);
    }
    const bool code = given.writesCode();
    plan.select.animation = given.animation;
    plan.process.placement = given.placement;
    plan.process.uvTransform = given.uvTransform;
    // The groups shape the code, the page's colours and the picture's, which draws the colours
    // the code would: a picture alone takes them too.
    plan.process.materials = given.materials();
    plan.process.refuseEmpty = !given.allowEmpty;
    plan.process.indexOrder = given.indexOrder;
    plan.process.quantize = given.quantize;
    plan.emit.kind = given.kind;
    plan.emit.writer = given.writer;
    plan.products.code = code;
    plan.products.codePath = given.output;
    plan.products.headerPath = given.header;
    plan.products.picturePath = given.preview;
    plan.products.pictureSize = given.previewSize;
    plan.products.pagePath = given.page;
    plan.run.threads = given.writer.jobs.threads;
    plan.run.force = given.force;
    plan.emit.writer.jobs = {};
    return plan;
}

} // namespace

std::span<const CommandLineOption> commandLineOptions() {
    static const std::vector<CommandLineOption> names = optionNames();
    return names;
}

PlanOrProblem makePlan(std::span<const std::string_view> arguments) {
    GivenOptions given = Parser(arguments).parse();
    PlanOrProblem result;
    if (!given.problem.empty()) {
        result.problem = std::move(given.problem);
        return result;
    }
    if (given.help || given.version) {
        result.plan.action = given.help ? Plan::Action::ShowHelp : Plan::Action::ShowVersion;
        return result;
    }
    for (const Rule& rule : kRules) {
        if (rule.breaks(given)) {
            result.problem = rule.why(given);
            return result;
        }
    }
    result.plan = planOf(given);
    return result;
}

} // namespace tessarin
