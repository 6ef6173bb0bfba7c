// The command line of the non-interactive mode: its options and input files, checked.
#include "app/command_line.h"

#include "preview/preview_renderer.h"
#include "writer/function_name.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace tessarin {
namespace {

// Turns the program's arguments into a CommandLine that is either ready to run or carries the
// reason it was refused. Parser walks the arguments with one shared cursor, looks each option up
// in a constant table, and stores its value in the result it is building. Any action other than
// Convert ends the walk, so the first help, version or error met decides the outcome. Rules that
// involve several options are checked only after the walk, because options may come in any order.
// Those checks run in a fixed sequence, and each stage is skipped once an earlier one has refused.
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
    Materials,
    NoMaterials,
    UvTransform,
    Encoding,
    Jobs
};

// takesValue decides how many arguments an option uses up: takeOption() reads a value for it only
// when this is true, and a value joined to a flag is refused.
struct OptionSpec {
    OptionId id;
    char shortName; // '\0' when it has none
    std::string_view longName;
    bool takesValue;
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
    {OptionId::Materials, '\0', "materials", false},
    {OptionId::NoMaterials, '\0', "no-materials", false},
    {OptionId::UvTransform, '\0', "uv-transform", false},
    {OptionId::Encoding, '\0', "encoding", true},
    {OptionId::Jobs, 'j', "jobs", true},
};
// clang-format on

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

// Serves one parse: parse() moves the result out at its end. It keeps only a view of the
// arguments, so the caller's array must outlive it.
class Parser {
public:
    explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    CommandLine parse() {
        // The loop header does not advance next_, because takeOption() may use up a further
        // argument as a value. Testing finished() here makes "--help --bogus" show the help, while
        // "--bogus --help" is refused.
        for (next_ = 0; next_ < arguments_.size() && !finished();) {
            // The cursor moves on before the call, so takeOption() finds the option's value at
            // next_.
            takeArgument(arguments_[next_++]);
        }
        // Each check runs only while the action is still Convert, so the user is told the first
        // problem and later checks cannot replace it.
        if (!finished()) {
            checkInputs();
        }
        if (!finished()) {
            checkKindOptions();
        }
        if (!finished()) {
            checkObjectOptions();
        }
        // A member is not moved implicitly on return; without std::move the strings and vectors
        // would be copied.
        return std::move(result_);
    }

private:
    bool finished() const { return result_.action != CommandLine::Action::Convert; }

    // Overwrites any earlier problem, so callers have to stop after it or test for one first, as
    // checkEncoding() does.
    void refuse(std::string problem) {
        result_.action = CommandLine::Action::Refuse;
        result_.problem = std::move(problem);
    }

    void takeArgument(std::string_view argument) {
        // "-" has to be caught here, before the short options, because takeShortOption() reads the
        // second character. An empty argument does not start with '-' and so counts as an input
        // too.
        if (optionsEnded_ || argument == "-" || !argument.starts_with('-')) {
            result_.inputs.emplace_back(argument);
        } else if (argument == "--") {
            // The "--" itself is dropped; whatever follows becomes an input, even "--force".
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
            } else if (next_ < arguments_.size()) {
                // The next argument is taken whatever it looks like: "-o -" gives "-", and
                // "--object --all" asks for an object named "--all".
                value = arguments_[next_++];
            } else {
                refuse("option " + quoted(spelling) + " needs a value");
                return;
            }
        }
        // Flags arrive with an empty value, which their cases ignore.
        apply(option.id, spelling, value);
    }

    void apply(OptionId id, std::string_view spelling, std::string_view value) {
        switch (id) {
        case OptionId::Kind:
            applyKind(value);
            return;
        case OptionId::Output:
            // An empty output already means "beside each input" in CommandLine, so an empty name
            // must not be stored, or the option would vanish without a word.
            if (value.empty()) {
                refuse("option " + quoted(spelling) + " needs a file name");
                return;
            }
            result_.output = value;
            return;
        case OptionId::Wrap:
            if (std::string problem = wrapNameProblem(value); !problem.empty()) {
                refuse(std::move(problem));
                return;
            }
            result_.writer.wrapName = value;
            return;
        case OptionId::Split:
            result_.writer.splitVertices = true;
            return;
        case OptionId::Float:
            result_.writer.floatNumbers = true;
            return;
        case OptionId::FlipV:
            result_.writer.flipV = true;
            return;
        case OptionId::Preview:
            // previews() tests this string for emptiness; an empty name would silently switch the
            // preview off.
            if (value.empty()) {
                refuse("option " + quoted(spelling) + " needs a file name");
                return;
            }
            result_.preview = value;
            return;
        case OptionId::PreviewSize:
            applyPreviewSize(value);
            return;
        case OptionId::Help:
            // Changing the action makes finished() true, which ends the loop and skips the checks,
            // so help needs no input file.
            result_.action = CommandLine::Action::ShowHelp;
            return;
        case OptionId::Version:
            result_.action = CommandLine::Action::ShowVersion;
            return;
        case OptionId::AllowEmpty:
            result_.allowEmpty = true;
            return;
        case OptionId::LineFeeds:
            result_.writer.lfLineEnds = true;
            return;
        case OptionId::Force:
            result_.force = true;
            return;
        case OptionId::Center:
            result_.placement.centre = true;
            return;
        case OptionId::Fit:
            applyFit(value);
            return;
        case OptionId::Target:
            applyTarget(value);
            return;
        case OptionId::Header:
            // "include/" has no file name to include the header by, and a header cannot go to
            // standard output, so both are refused.
            if (fileNameOf(value).empty() || value == kStandardOutputName) {
                refuse("option " + quoted(spelling) + " needs a file name");
                return;
            }
            result_.header = value;
            // The full path says where the file is created; the unit includes it by its last part,
            // "mesh.h" for "out/mesh.h".
            result_.writer.headerName = fileNameOf(value);
            return;
        case OptionId::List:
            result_.listObjects = true;
            return;
        case OptionId::Object:
            // Repeats add up here instead of replacing the earlier value, and the same name given
            // twice is kept twice.
            result_.objects.emplace_back(value);
            return;
        case OptionId::All:
            result_.allObjects = true;
            return;
        case OptionId::WorldNormals:
            result_.worldNormals = true;
            return;
        case OptionId::Materials:
            // Both material flags are recorded separately rather than as one setting, so
            // checkMaterialOptions() can see a contradiction whichever came first.
            result_.materialsAsked = true;
            return;
        case OptionId::NoMaterials:
            result_.noMaterialsAsked = true;
            return;
        case OptionId::UvTransform:
            result_.uvTransform = true;
            return;
        case OptionId::Encoding:
            applyEncoding(value);
            return;
        case OptionId::Jobs:
            applyJobs(value);
            return;
        }
    }

    void applyKind(std::string_view value) {
        const std::optional<OutputKind> kind = kindNamed(value);
        if (!kind) {
            refuse("unknown kind " + quoted(value) +
                   ": use 1, 2, 3, display-list, vertex-array or indexed");
            return;
        }
        result_.kind = *kind;
    }

    void applyFit(std::string_view value) {
        const std::optional<float> side = fitSideNamed(value);
        if (!side) {
            refuse("--fit needs the side of the cube to fit, a number above 0, not " +
                   quoted(value));
            return;
        }
        result_.placement.fitSide = side;
    }

    void applyTarget(std::string_view value) {
        const std::optional<Target> target = targetNamed(value);
        if (!target) {
            refuse("unknown target " + quoted(value) + ": use legacy, gl33, gles3 or data");
            return;
        }
        result_.writer.target = *target;
    }

    void applyEncoding(std::string_view value) {
        if (value == "text") {
            result_.writer.encoding = Encoding::Text;
        } else if (value == "bytes") {
            result_.writer.encoding = Encoding::Bytes;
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
        result_.writer.jobs.threads = *jobs;
    }

    void applyPreviewSize(std::string_view value) {
        const std::optional<int> size = previewSizeNamed(value);
        if (!size) {
            refuse("--preview-size needs a number of pixels from 1 to " +
                   std::to_string(kMaxPreviewViewSize) + ", not " + quoted(value));
            return;
        }
        result_.previewSize = *size;
        // Needed beside the size itself: "--preview-size 512" equals the default, and
        // checkInputs() could not otherwise tell that it was given.
        previewSizeGiven_ = true;
    }

    void checkInputs() {
        const std::string inputCount = std::to_string(result_.inputs.size());
        // The chain reports one problem at most. Several inputs are fine while each output goes
        // beside its input; a single named output or picture is not, since the inputs would share
        // it.
        if (result_.inputs.empty()) {
            refuse("no input file");
        } else if (!result_.output.empty() && result_.inputs.size() > 1) {
            refuse("-o names the output of one input, but " + inputCount + " were given");
        } else if (result_.previews() && result_.inputs.size() > 1) {
            refuse("--preview draws the mesh of one input, but " + inputCount + " were given");
        } else if (previewSizeGiven_ && !result_.previews()) {
            refuse("--preview-size sizes the picture of --preview, which is not given");
        } else if (result_.output == kStandardOutputName &&
                   result_.preview == kStandardOutputName) {
            refuse("-o - and --preview - cannot both write to standard output");
        }
    }

    // The other kinds give every corner its own element already: splitting would change
    // nothing, so asking for it is a mistake worth telling.
    void checkKindOptions() {
        // The return matters: checkTargetOptions() does not look for an earlier problem and could
        // replace this one with its own.
        if (result_.writer.splitVertices && result_.kind != OutputKind::IndexedVertexArray) {
            refuse("--split applies to the indexed kind only (--kind indexed)");
            return;
        }
        checkTargetOptions();
        checkEncoding();
    }

    // The bytes are those of a unit's arrays: a fragment has no unit, and the immediate-mode
    // code of kind 1 no arrays, so asking for them there would change nothing.
    void checkEncoding() {
        // checkTargetOptions() ran just before and may have refused; its problem is kept.
        if (result_.writer.encoding != Encoding::Bytes || !result_.problem.empty()) {
            return;
        }
        if (!result_.writer.wrapped()) {
            refuse("--encoding bytes writes the arrays of a unit, which needs --wrap NAME");
        } else if (result_.kind == OutputKind::DisplayList) {
            refuse("--encoding bytes takes --kind 2 (vertex-array) or 3 (indexed): the "
                   "immediate-mode code of kind 1 has no arrays");
        }
    }

    // The buffer targets write complete units of kinds 2 and 3 only; their indexed kind always
    // gives every corner its own normal and texture coordinate, as --split does.
    void checkTargetOptions() {
        const Target target = result_.writer.target;
        const std::string name = "--target " + std::string(targetName(target));
        // The header rules come before the Legacy branch because they hold for every target, while
        // the branches after it concern the other targets only.
        if (!result_.header.empty() && !result_.writer.wrapped()) {
            refuse("--header holds the declarations of a unit, which needs --wrap NAME");
        } else if (!result_.header.empty() && result_.output == kStandardOutputName) {
            refuse("--header and -o - cannot go together: code on standard output cannot be "
                   "withdrawn when its header fails");
        } else if (!result_.header.empty() && result_.inputs.size() > 1) {
            refuse("--header names the header of one input, but " +
                   std::to_string(result_.inputs.size()) + " were given");
        } else if (target == Target::Legacy) {
            return;
        } else if (!result_.writer.wrapped()) {
            refuse(name + " writes a complete unit, which needs --wrap NAME");
        } else if (target == Target::Data && result_.writer.wrapName == "std") {
            // Names may not be added to namespace std.
            refuse("--target data cannot use 'std' as the namespace of --wrap");
        } else if (result_.kind == OutputKind::DisplayList) {
            refuse(name + " takes --kind 2 (vertex-array) or 3 (indexed), not 1");
        } else if (result_.kind == OutputKind::IndexedVertexArray) {
            // Sets the same field as --split, so the preview and the warnings, which read that
            // field, also treat this code as split.
            result_.writer.splitVertices = true;
        }
    }

    // --list only lists; --object and --all choose in two ways that exclude each other.
    void checkObjectOptions() {
        // choosesObjects() covers both --object and --all, so one test here stands for the two.
        if (result_.listObjects &&
            (result_.choosesObjects() || result_.previews() || !result_.output.empty())) {
            refuse("--list prints the objects and converts nothing: it takes no --object, --all, "
                   "-o or --preview");
        } else if (result_.worldNormals && !result_.choosesObjects()) {
            refuse("--world-normals turns the normals of the objects --object or --all choose");
        } else if (result_.allObjects && !result_.objects.empty()) {
            refuse("--all converts every object; --object chooses some: give one of them");
        } else {
            // Reached only when nothing above refused, so the problem text is still free.
            checkMaterialOptions();
        }
    }

    // Materials belong to the objects of a scene; one object without --wrap is the classic
    // conversion of its text, which has none.
    void checkMaterialOptions() {
        const bool materialOption = result_.materialsAsked || result_.noMaterialsAsked;
        // Tested first, so a contradiction is reported even when no object was chosen either.
        if (result_.materialsAsked && result_.noMaterialsAsked) {
            refuse("--materials and --no-materials contradict each other: give one of them");
        } else if (materialOption && !result_.choosesObjects()) {
            refuse("--materials and --no-materials apply to the objects --object or --all choose");
        } else if (result_.uvTransform && !result_.choosesObjects()) {
            refuse("--uv-transform places the texture coordinates of the objects --object or "
                   "--all choose");
        } else if (result_.materialsAsked && result_.objects.size() == 1 &&
                   !result_.writer.wrapped()) {
            // Two --object options, or --all, pass without --wrap; only a list of exactly one name
            // is refused.
            refuse("--materials with one --object needs --wrap NAME: one object alone is written "
                   "as the classic conversion of its text");
        }
    }

    std::span<const std::string_view> arguments_;
    // Index of the first argument not yet used, advanced by both parse() and takeOption().
    std::size_t next_ = 0;
    bool optionsEnded_ = false;
    bool previewSizeGiven_ = false;
    CommandLine result_;
};

} // namespace

// A refusal is returned like any other result, so callers must look at action before they use the
// remaining fields.
CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    return Parser(arguments).parse();
}

} // namespace tessarin
