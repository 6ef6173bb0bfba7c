// The non-interactive mode: one conversion per input file named on the command line.
#include "app/command_line_mode.h"

#include "app/command_line.h"
#include "app/conversion_warnings.h"
#include "converter/ase_converter.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace tessarin {
namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kDefaultProgramName = "tessarin";

// The help, after "Usage: NAME". Every option here is also in the manual page, tessarin.1.
constexpr std::string_view kHelpBody = R"( [options] FILE.ase...
Turns the mesh in each ASE file into C++ source whose OpenGL calls draw it.
Started without arguments, it asks for one file and the kind in a dialogue.

Options:
  -k, --kind KIND    the code to write; KIND is one of
                       1 or display-list  glBegin, one call per corner, glEnd
                       2 or vertex-array  one array element per corner and
                                          glDrawArrays (the default)
                       3 or indexed       an index array, per-vertex arrays
                                          and glDrawElements
  -o, --output FILE  write the code of the one input to FILE;
                     - writes it to standard output
      --wrap NAME    write a complete source file instead of a fragment: the
                     GL header included, the arrays as static constants, and
                     a function void NAME() that draws the mesh
  -h, --help         show this help and end
  -V, --version      show the edition and end

Each output is named like its input with the ending .cpp, beside it. An
existing file is never overwritten; an output that cannot be written completely
is removed. Messages go to standard error. Exit status: 0 when every file was
converted, 1 when any was not, 2 when the command line is wrong.
)";

void putLine(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

std::string programNameOf(std::span<const char* const> argv) {
    std::string_view path = argv.empty() || argv[0] == nullptr ? "" : argv[0];
    path = path.substr(path.find_last_of('/') + 1);
    return path.empty() ? std::string(kDefaultProgramName) : std::string(path);
}

// Help and version go to standard output; a failure to write them (a full disk, a closed
// stream) is an error, not a quiet success.
int printToStandardOutput(std::string_view programName, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        putLine(stderr, std::string(programName) + ": couldn't write standard output");
        return kSomeFailed;
    }
    return kAllConverted;
}

ConverterOptions converterOptionsFor(const CommandLine& commandLine) {
    ConverterOptions options;
    options.messages = stderr;
    options.writer = commandLine.writer;
    if (commandLine.output == kStandardOutputName) {
        options.toStandardOutput = true;
    } else {
        options.outputPath = commandLine.output;
    }
    return options;
}

// Converts one input; its messages and warnings go to standard error. True when converted.
bool convert(const std::string& input, const CommandLine& commandLine) {
    AseConverter converter(input, static_cast<std::int32_t>(commandLine.kind),
                           converterOptionsFor(commandLine));
    const bool converted = converter.run();
    // A request refused before reading, or an input that could not be read, is reported by
    // the converter; the warnings are about what a read file holds.
    if (converter.failed() || converter.readReport().readFailed) {
        return converted;
    }
    for (const std::string& line :
         conversionWarnings(input, converter.mesh(), converter.readReport())) {
        putLine(stderr, line);
    }
    return converted;
}

int convertAll(const CommandLine& commandLine) {
    bool allConverted = true;
    for (const std::string& input : commandLine.inputs) {
        allConverted = convert(input, commandLine) && allConverted;
    }
    return allConverted ? kAllConverted : kSomeFailed;
}

} // namespace

int runCommandLine(std::string_view edition, std::span<const char* const> argv) {
    // A file size limit then makes the write fail, which is reported, instead of killing the
    // program and leaving a partial output file behind.
    std::signal(SIGXFSZ, SIG_IGN);

    const std::string programName = programNameOf(argv);
    const std::vector<std::string_view> arguments(argv.begin() + (argv.empty() ? 0 : 1),
                                                  argv.end());
    const CommandLine commandLine = parseCommandLine(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        return printToStandardOutput(programName, "Usage: " + programName + std::string(kHelpBody));
    case CommandLine::Action::ShowVersion:
        return printToStandardOutput(programName, std::string(kDefaultProgramName) + " " +
                                                      std::string(edition) + "\n");
    case CommandLine::Action::Refuse:
        putLine(stderr,
                programName + ": " + commandLine.problem + " (see '" + programName + " --help')");
        return kUsageError;
    case CommandLine::Action::Convert:
        break;
    }
    return convertAll(commandLine);
}

} // namespace tessarin
