// Command lines drawn out of makePlan's option table, carried out in memory through the pipeline.
#include "fuzz/plan_harness.h"

#include "app/command_line.h"
#include "app/run_outputs.h"
#include "converter/ase_converter.h"
#include "converter/object_listing.h"
#include "converter/output_identity.h"
#include "converter/pipeline.h"
#include "converter/run_messages.h"
#include "fuzz/conversion_harness.h"
#include "mesh/drawn_colours.h"
#include "mesh/mesh_join.h"
#include "preview/png_writer.h"
#include "preview/preview_renderer.h"
#include "reader/text_source.h"
#include "writer/source_sink.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>

namespace tessarin {
namespace {

constexpr std::size_t kMostInputs = 3;
constexpr std::size_t kMostOptions = 16;
// A picture's views are drawn this small at most, and the threads kept to two: the other fuzz
// targets and the tests take the sizes and the threads further.
constexpr int kLargestPicture = 16;
constexpr int kMostThreads = 2;
// Every input byte can give rise to at most this many bytes of code or header, as in the
// classic conversion's bound, plus the fixed pieces of a unit.
constexpr std::size_t kOutputBytesPerInputByte = 128;
constexpr std::size_t kOutputBytesFixed = 16384;

// Values an option may be given beyond those makePlan names itself: numbers in and out of every
// range, identifiers and names the units must not clash with, object choices, and file names
// spelled alike and apart.
constexpr std::string_view kValueWords[] = {
    "0",     "1",       "2",     "3",          "8",     "16",    "0.5",   "-1",
    "1e3",   "4097",    "nan",   "drawFuzzed", "std",   "NULL",  "linux", "main",
    "a?\?/", "#1",      "#2",    "#9",         "Box01", "Red",   "m.cpp", "./m.cpp",
    "m.h",   "sub/m.h", "m.png", "m.html",     "-",     "m.ase", "",      "n.cpp",
};

// The inputs' names: spelled alike, as one file, in another case, of another ending.
constexpr std::string_view kInputNames[] = {"m.ase", "m.ASE", "n.ase", "./m.ase", "m.txt"};

constexpr std::string_view kUseWord = ": use ";

// The words after ": use " in a refusal ("use text or bytes", "use 1, 2, 3 or indexed").
void addListedWords(std::string_view problem, std::vector<std::string>& words) {
    const std::size_t at = problem.find(kUseWord);
    if (at == std::string_view::npos) {
        return;
    }
    std::string_view list = problem.substr(at + kUseWord.size());
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(", "), list.find(" or "));
        words.emplace_back(list.substr(0, end));
        if (end == std::string_view::npos) {
            return;
        }
        list.remove_prefix(end + (list.substr(end, 4) == " or " ? 4 : 2));
    }
}

std::vector<std::string> collectValueWords() {
    std::vector<std::string> words(std::begin(kValueWords), std::end(kValueWords));
    for (const CommandLineOption& option : commandLineOptions()) {
        if (!option.takesValue) {
            continue;
        }
        const std::string given = "--" + std::string(option.longName) + "=?";
        const std::array<std::string_view, 2> arguments{given, "m.ase"};
        addListedWords(makePlan(arguments).problem, words);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

PlanOrProblem planOf(const std::vector<std::string>& options,
                     const std::vector<std::string>& inputs) {
    std::vector<std::string_view> arguments(options.begin(), options.end());
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    return makePlan(arguments);
}

// The option a pair of draw bytes names, spelled as given, with its value when it takes one.
std::vector<std::string> drawnOption(unsigned char optionByte, unsigned char valueByte) {
    const std::span<const CommandLineOption> options = commandLineOptions();
    const CommandLineOption& option = options[optionByte % options.size()];
    std::vector<std::string> words;
    if ((optionByte & 0x80U) != 0 && option.shortName != '\0') {
        words.push_back({'-', option.shortName});
    } else {
        words.push_back("--" + std::string(option.longName));
    }
    if (option.valueOptional) {
        // Bare for an even value byte, otherwise joined to a value: "--optimize=overdraw".
        if ((valueByte & 1U) != 0) {
            const std::vector<std::string>& values = valueWords();
            words.back() += "=" + values[(valueByte >> 1U) % values.size()];
        }
    } else if (option.takesValue) {
        const std::vector<std::string>& values = valueWords();
        words.push_back(values[valueByte % values.size()]);
    }
    return words;
}

bool takes(const std::vector<std::string>& options, const std::vector<std::string>& inputs,
           Plan::Action action) {
    const PlanOrProblem made = planOf(options, inputs);
    // A spelled-out word that is neither an option nor its value would be taken as one more input.
    return made.ok() && made.plan.action == action && made.plan.inputs.size() == inputs.size();
}

std::string_view lineEnd(const Plan& plan) {
    return plan.emit.writer.lfLineEnds ? "\n" : "\r\n";
}

std::string lexicallyNormal(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// Outputs of one input spelled as one file must have been found as a clash. (An output that
// names an input is found by the input's identity, and the inputs here are not files: the
// hostile command tests hold that rule through the real binary.)
std::string missedClash(const std::vector<InputOutputs>& run) {
    for (const InputOutputs& planned : run) {
        std::vector<std::string> seen;
        for (const PlannedOutput& output : planned.outputs) {
            std::string path = lexicallyNormal(output.path);
            if (std::find(seen.begin(), seen.end(), path) != seen.end()) {
                return "two outputs of " + planned.input + " are " + path + ", and no clash found";
            }
            seen.push_back(std::move(path));
        }
    }
    return {};
}

// Message lines, each ended by a line feed, none holding another control byte.
std::string findMessageFault(std::string_view messages) {
    if (!messages.empty() && messages.back() != '\n') {
        return "a message not ended by a line feed";
    }
    for (const char c : messages) {
        const auto byte = static_cast<unsigned char>(c);
        if (c != '\n' && (byte < 0x20 || byte == 0x7f)) {
            return "a message holding the control byte " + std::to_string(byte) + ": " +
                   std::string(messages);
        }
    }
    return {};
}

// What the shell prints about one input's run, into memory.
std::string messagesOf(const std::string& input, const RunResult& result, const Plan& plan) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    if (stream == nullptr) {
        std::abort();
    }
    const Messages messages(stream, MessageDetail::WithReasons);
    if (result.choiceFailed()) {
        messages.line("Error: " + input + ": " + result.choiceProblem);
    } else if (result.outcome == Outcome::NotPrepared) {
        messages.line("Error: " + input + ": " + result.passProblem);
    } else if (result.outcome != Outcome::ReadFailed) {
        printReadWarnings(input, result, plan, messages);
        if (result.converted()) {
            printSlowCompileWarning(input, result, plan, messages);
        }
    }
    std::fclose(stream);
    std::string copy(text, size);
    std::free(text);
    return copy;
}

std::string findCodeFault(const std::string& code, const std::string& header, const Plan& plan,
                          std::size_t inputSize) {
    const std::size_t bound = kOutputBytesFixed + kOutputBytesPerInputByte * inputSize;
    if (code.size() > bound || header.size() > bound) {
        return "code of " + std::to_string(code.size()) + " bytes from an input of " +
               std::to_string(inputSize);
    }
    const WriterOptions& writer = plan.emit.writer;
    // The header's own name (UTF-8 makePlan let through) is the one text of the user's in a
    // classic unit's code: its include line is checked below, the rest of the code here.
    std::string checked = code;
    if (const std::string include = "#include \"" + writer.headerName + "\"";
        !plan.products.headerPath.empty()) {
        if (const std::size_t at = checked.find(include); at != std::string::npos) {
            checked.replace(at, include.size(), "#include \"h\"");
        }
    }
    // The classic selection's frames are known; a scene's text holds its names in comments.
    std::string fault = plan.select.choosesObjects()
                            ? findTextCharacterFault(checked, writer.lfLineEnds, true)
                            : findTextFault(checked, plan, inputSize);
    if (fault.empty() && !plan.products.headerPath.empty()) {
        fault = findTextCharacterFault(header, writer.lfLineEnds, true);
        const std::string include = "#include \"" + writer.headerName + "\"";
        if (fault.empty() && code.find(include + std::string(lineEnd(plan))) == std::string::npos) {
            fault = "the code does not include its header " + writer.headerName;
        }
        if (fault.empty() && header.empty()) {
            fault = "an empty header";
        }
    }
    return fault;
}

std::string findPictureFault(const RunResult& result, const Plan& plan) {
    const Selection& selection = result.selection;
    const Mesh joined = selection.objects.size() == 1
                            ? Mesh{}
                            : joinedMesh(selection, plan.emit.kind, plan.emit.splitsVertices());
    const Mesh& drawn = selection.objects.size() == 1 ? selection.objects.front().mesh : joined;
    // In the colours the code draws, as the shell's picture.
    const std::vector<CornerColour> colours =
        selectionCornerColours(selection, colourRuleOf(plan, selection));
    PreviewOptions options;
    options.viewWidth = std::min(plan.products.pictureSize, kLargestPicture);
    options.viewHeight = options.viewWidth;
    options.splitVertices = plan.emit.splitsVertices();
    options.cornerColours = colours;
    const std::vector<std::uint8_t> png = encodePng(renderPreview(drawn, plan.emit.kind, options));
    constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), png.begin())) {
        return "the picture is no PNG";
    }
    return {};
}

// One input's conversion as the shell makes it, into memory.
std::string findInputFault(const std::string& input, std::string_view text, const Plan& plan) {
    TextSource source(text);
    std::string code;
    std::string header;
    std::optional<SourceSink> codeSink;
    std::optional<SourceSink> headerSink;
    if (plan.products.code) {
        codeSink.emplace(code);
        if (!plan.products.headerPath.empty()) {
            headerSink.emplace(header);
        }
    }
    const RunResult result = runPipeline(source, plan, codeSink ? &*codeSink : nullptr,
                                         headerSink ? &*headerSink : nullptr);
    std::string fault = findMessageFault(messagesOf(input, result, plan));
    if (fault.empty() && result.converted() && plan.products.code) {
        fault = findCodeFault(code, header, plan, text.size());
    }
    if (fault.empty() && result.converted() && plan.products.picture()) {
        fault = findPictureFault(result, plan);
    }
    if (fault.empty() && result.converted() && plan.products.page()) {
        fault = findPageFault(result, plan, input);
        fault = fault.empty() ? fault : "the page: " + fault;
    }
    if (!result.converted() && (!code.empty() || !header.empty())) {
        fault = "code written of a run that did not convert";
    }
    return fault.empty() ? fault : input + ": " + fault;
}

std::string findListFault(const DrawnRun& drawn) {
    for (const std::string_view text : drawn.texts) {
        for (const std::string& line : objectListing(text)) {
            if (std::string fault = findMessageFault(line + "\n"); !fault.empty()) {
                return "--list: " + fault;
            }
        }
    }
    return {};
}

} // namespace

const std::vector<std::string>& valueWords() {
    static const std::vector<std::string> words = collectValueWords();
    return words;
}

namespace {

// A draw line spelled out ("=2 --target gl33 --all"): the number of inputs, then the options'
// words, each word beginning with '-' starting an option and the words after it its values.
// Seeds are written so, to draw the same options however the table and the values grow.
struct DrawnOptions {
    std::size_t inputCount = 1;
    unsigned inputNameShift = 0;
    bool listing = false;
    std::vector<std::vector<std::string>> options;
};

DrawnOptions spelledOptions(std::string_view draw) {
    DrawnOptions drawn;
    std::vector<std::string_view> words;
    for (std::size_t at = 1; at < draw.size();) {
        const std::size_t end = std::min(draw.find(' ', at), draw.size());
        if (end > at) {
            words.push_back(draw.substr(at, end - at));
        }
        at = end + 1;
    }
    if (!words.empty() && words.front().size() == 1 && words.front()[0] >= '1' &&
        words.front()[0] <= '3') {
        drawn.inputCount = static_cast<std::size_t>(words.front()[0] - '0');
        words.erase(words.begin());
    }
    for (const std::string_view word : words) {
        if (word.starts_with('-') || drawn.options.empty()) {
            drawn.options.emplace_back();
        }
        drawn.options.back().emplace_back(word);
    }
    const auto isList = [](const std::vector<std::string>& option) {
        return option.front() == "--list";
    };
    drawn.listing = std::any_of(drawn.options.begin(), drawn.options.end(), isList);
    std::erase_if(drawn.options, isList);
    if (drawn.options.size() > kMostOptions) {
        drawn.options.resize(kMostOptions);
    }
    return drawn;
}

// A draw line of bytes: the first the number of inputs, their names and whether they are
// listed, each pair after it an option of the table and its value.
DrawnOptions drawnOptions(std::string_view draw) {
    if (draw.starts_with('=')) {
        return spelledOptions(draw);
    }
    const unsigned first = draw.empty() ? 0U : static_cast<unsigned char>(draw.front());
    DrawnOptions drawn;
    drawn.inputCount = first % kMostInputs + 1;
    drawn.inputNameShift = first / 4U;
    drawn.listing = (first >> 2U) % 16U == 15U;
    for (std::size_t pair = 1; pair < draw.size() && pair < 2 * kMostOptions; pair += 2) {
        const char valueByte = pair + 1 < draw.size() ? draw[pair + 1] : '\0';
        drawn.options.push_back(drawnOption(static_cast<unsigned char>(draw[pair]),
                                            static_cast<unsigned char>(valueByte)));
    }
    return drawn;
}

} // namespace

DrawnRun drawRun(std::string_view bytes) {
    const std::size_t lineEnd = std::min(bytes.find('\n'), bytes.size());
    const std::string_view text = bytes.substr(std::min(lineEnd + 1, bytes.size()));
    DrawnOptions draw = drawnOptions(bytes.substr(0, lineEnd));

    DrawnRun drawn;
    for (std::size_t at = 0; drawn.texts.size() < draw.inputCount;) {
        const std::size_t end = std::min(text.find('\f', at), text.size());
        drawn.texts.push_back(text.substr(at, end - at));
        if (end == text.size()) {
            break;
        }
        at = end + 1;
    }
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < draw.inputCount; ++i) {
        inputs.emplace_back(kInputNames[(draw.inputNameShift + i) % std::size(kInputNames)]);
        if (drawn.texts.size() <= i) {
            drawn.texts.push_back(drawn.texts.back());
        }
    }

    std::vector<std::string> options;
    if (draw.listing) {
        options.emplace_back("--list");
    }
    const Plan::Action action = draw.listing ? Plan::Action::List : Plan::Action::Convert;
    std::vector<std::vector<std::string>> refused;
    for (std::vector<std::string>& option : draw.options) {
        std::vector<std::string> tried = options;
        tried.insert(tried.end(), option.begin(), option.end());
        if (takes(tried, inputs, action)) {
            options = std::move(tried);
        } else {
            refused.push_back(std::move(option));
        }
    }
    for (const std::vector<std::string>& option : refused) {
        std::vector<std::string> tried = options;
        tried.insert(tried.end(), option.begin(), option.end());
        if (takes(tried, inputs, action)) {
            options = std::move(tried);
        }
    }
    drawn.arguments = std::move(options);
    drawn.arguments.insert(drawn.arguments.end(), inputs.begin(), inputs.end());
    return drawn;
}

std::string findRunFault(std::string_view bytes) {
    const DrawnRun drawn = drawRun(bytes);
    const std::vector<std::string_view> arguments(drawn.arguments.begin(), drawn.arguments.end());
    const PlanOrProblem made = makePlan(arguments);
    if (!made.ok()) {
        return made.problem.find('\n') == std::string::npos ? "" : "a problem of several lines";
    }
    if (made.plan.action == Plan::Action::List) {
        return findListFault(drawn);
    }
    if (made.plan.action != Plan::Action::Convert) {
        return {};
    }
    const std::vector<InputOutputs> run = runOutputs(made.plan);
    if (const std::string clash = findOutputClash(run); !clash.empty()) {
        return clash.find('\n') == std::string::npos ? "" : "a clash of several lines";
    }
    if (std::string fault = missedClash(run); !fault.empty()) {
        return fault;
    }
    Plan plan = made.plan;
    plan.run.threads = std::min(plan.run.threads, kMostThreads);
    for (std::size_t i = 0; i < plan.inputs.size(); ++i) {
        if (!hasAseEnding(plan.inputs[i])) {
            continue; // refused for its ending before anything is read
        }
        if (std::string fault = findInputFault(plan.inputs[i], drawn.texts[i], plan);
            !fault.empty()) {
            return fault;
        }
    }
    return {};
}

} // namespace tessarin
