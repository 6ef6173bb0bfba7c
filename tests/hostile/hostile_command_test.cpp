// Hostile command lines through the real binary, as a careless script or an attacker writes them:
// outputs that name one file, an output that names an input, special files under an output's
// name, several inputs with one output. Whatever the command, no file of the user's is replaced
// or damaged, and what the run leaves is what its status and messages say.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

const std::string kOldCode = "// someone's own code\n";

std::string example(std::string_view name) {
    return readFile(fs::path(TESSARIN_EXAMPLES) / name);
}

std::string usageError(const std::string& problem) {
    return "tessarin: " + problem + " (see 'tessarin --help')\n";
}

// A socket under the name, as a server leaves one; false where none can be bound.
bool makeSocket(const fs::path& path) {
    sockaddr_un address{};
    const std::string name = path.string();
    if (name.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    name.copy(address.sun_path, name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

// What a folder entry is, and its bytes when it is a regular file.
struct Entry {
    fs::file_type type = fs::file_type::not_found;
    std::string bytes;
    bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& entry, std::ostream* out) {
    *out << "type " << static_cast<int>(entry.type) << ", " << entry.bytes.size() << " bytes";
}

std::map<std::string, Entry> entriesOf(const fs::path& folder) {
    std::map<std::string, Entry> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::file_type type = entry.symlink_status().type();
        entries[entry.path().filename().string()] = {
            type, type == fs::file_type::regular ? readFile(entry.path()) : std::string()};
    }
    return entries;
}

struct CommandCase {
    std::string name;
    // Makes the files beside cube.ase that the case needs; false when this system cannot.
    std::function<bool(const fs::path&)> prepare;
    std::vector<std::string> arguments;
    int status;
    std::string errors; // the whole of standard error
    // The entries the run makes or replaces, each with the arguments whose code on standard
    // output it must hold; every other entry stays exactly as it was.
    std::map<std::string, std::vector<std::string>> written{};
    std::optional<long> fileSizeLimit{};
};

void PrintTo(const CommandCase& command, std::ostream* out) {
    *out << command.name;
}

bool nothing(const fs::path& /*folder*/) {
    return true;
}

const std::string kBothExample = "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n"
                                 "*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n"
                                 "*MESH_VERTEX 2 0 1 0\n}\n*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 "
                                 "B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
                                 "}\n}\n}\n";

std::vector<CommandCase> commandCases() {
    const std::string sameFile = " name one file: give each output a name of its own";
    const std::string namesInput = ": an output never replaces an input";
    const std::string notReplaced = " is not a regular file or a link; --force replaces only those";
    return {
        // Two outputs of one input on one file: refused before anything is written.
        {"HeaderAndCodeOnOneName",
         nothing,
         {"--force", "--wrap", "d", "--header", "m.cpp", "-o", "m.cpp", "cube.ase"},
         2,
         usageError("-o 'm.cpp' and --header 'm.cpp'" + sameFile)},
        {"PictureAndCodeOnOneName",
         nothing,
         {"--force", "--preview", "p.cpp", "-o", "p.cpp", "cube.ase"},
         2,
         usageError("-o 'p.cpp' and --preview 'p.cpp'" + sameFile)},
        {"OneNewFileSpelledTwice",
         nothing,
         {"--wrap", "d", "--header", "./m.cpp", "-o", "m.cpp", "cube.ase"},
         2,
         usageError("-o 'm.cpp' and --header './m.cpp'" + sameFile)},
        {"HeaderOnTheCodeBesideTheInput",
         nothing,
         {"--wrap", "d", "--header", "cube.cpp", "cube.ase"},
         2,
         usageError("the code output 'cube.cpp' and --header 'cube.cpp'" + sameFile)},
        {"OneNewFileThroughALinkedFolder",
         [](const fs::path& folder) {
             fs::create_directory_symlink(".", folder / "here");
             return true;
         },
         {"--force", "--wrap", "d", "--header", "here/m.cpp", "-o", "m.cpp", "cube.ase"},
         2,
         usageError("-o 'm.cpp' and --header 'here/m.cpp'" + sameFile)},
        {"HardLinkedOutputs",
         [](const fs::path& folder) {
             writeFile(folder / "m.cpp", kOldCode);
             fs::create_hard_link(folder / "m.cpp", folder / "m.h");
             return true;
         },
         {"--force", "--wrap", "d", "--header", "m.h", "-o", "m.cpp", "cube.ase"},
         2,
         usageError("-o 'm.cpp' and --header 'm.h'" + sameFile)},

        // Several inputs with one output: the first code stays.
        {"InputsWhoseOutputsShareAName",
         [](const fs::path& folder) {
             writeFile(folder / "m.ase", example("cube.ase"));
             writeFile(folder / "m.ASE", kBothExample);
             return true;
         },
         {"--force", "m.ase", "m.ASE"},
         1,
         "Error: m.ASE would replace m.cpp, written from m.ase earlier in this run\n"
         "No Changes will be done to m.cpp\n",
         {{"m.cpp", {"-o", "-", "m.ase"}}}},
        {"OneInputNamedTwice",
         nothing,
         {"--force", "cube.ase", "./cube.ase"},
         1,
         "Error: ./cube.ase would replace ./cube.cpp, written from cube.ase earlier in this run\n"
         "No Changes will be done to ./cube.cpp\n",
         {{"cube.cpp", {"-o", "-", "cube.ase"}}}},
        {"OneInputNamedTwiceWithoutForce",
         nothing,
         {"cube.ase", "cube.ase"},
         1,
         "Error: cube.ase would replace cube.cpp, written from cube.ase earlier in this run\n"
         "No Changes will be done to cube.cpp\n",
         {{"cube.cpp", {"-o", "-", "cube.ase"}}}},

        // --force replaces regular files and links only.
        {"ForcedCodeOverAFifo",
         [](const fs::path& folder) { return ::mkfifo((folder / "f.cpp").c_str(), 0644) == 0; },
         {"--force", "-o", "f.cpp", "cube.ase"},
         1,
         "Error: f.cpp" + notReplaced + "\nNo Changes will be done to f.cpp\n"},
        {"ForcedPictureOverAFifo",
         [](const fs::path& folder) { return ::mkfifo((folder / "f.png").c_str(), 0644) == 0; },
         {"--force", "--preview", "f.png", "--preview-size", "8", "cube.ase"},
         1,
         "Error: f.png" + notReplaced + "\nNo Changes will be done to f.png\n"},
        {"ForcedHeaderOverASocket",
         [](const fs::path& folder) { return makeSocket(folder / "s.h"); },
         {"--force", "--wrap", "d", "--header", "s.h", "cube.ase"},
         1,
         "Error: s.h" + notReplaced + "\nNo Changes will be done to s.h\n"},

        // An output never replaces an input.
        {"CodeOverItsInput",
         nothing,
         {"--force", "-o", "cube.ase", "cube.ase"},
         2,
         usageError("-o 'cube.ase' names the input 'cube.ase'" + namesInput)},
        {"HeaderOverItsInput",
         nothing,
         {"--force", "--wrap", "d", "--header", "cube.ase", "cube.ase"},
         2,
         usageError("--header 'cube.ase' names the input 'cube.ase'" + namesInput)},
        {"PictureOverItsInput",
         nothing,
         {"--force", "--preview", "cube.ase", "cube.ase"},
         2,
         usageError("--preview 'cube.ase' names the input 'cube.ase'" + namesInput)},
        {"CodeOverTheInputALinkLeadsTo",
         [](const fs::path& folder) {
             fs::create_symlink("cube.ase", folder / "l.ase");
             return true;
         },
         {"--force", "-o", "cube.ase", "l.ase"},
         2,
         usageError("-o 'cube.ase' names the input 'l.ase'" + namesInput)},
        {"CodeBesideTheInputIsAHardLinkOfIt",
         [](const fs::path& folder) {
             fs::create_hard_link(folder / "cube.ase", folder / "cube.cpp");
             return true;
         },
         {"--force", "cube.ase"},
         2,
         usageError("the code output 'cube.cpp' names the input 'cube.ase'" + namesInput)},
        // A link under the output's name is replaced itself; the input it leads to stays.
        {"ForcedCodeOverALinkToTheInput",
         [](const fs::path& folder) {
             fs::create_symlink("cube.ase", folder / "out.cpp");
             return true;
         },
         {"--force", "-o", "out.cpp", "cube.ase"},
         0,
         "",
         {{"out.cpp", {"-o", "-", "cube.ase"}}}},

        // The scene path gives the system's reason for a write that fails.
        {"SceneCodeBeyondTheFileSizeLimit",
         nothing,
         {"--all", "-o", "s.cpp", "cube.ase"},
         1,
         "Error: couldn't write s.cpp: File too large\n",
         {},
         64},
    };
}

class HostileCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(HostileCommand, LeavesEveryFileOfTheUserAsItWas) {
    const CommandCase& command = GetParam();
    const TempDir folder;
    writeFile(folder / "cube.ase", example("cube.ase"));
    if (!command.prepare(folder.path())) {
        GTEST_SKIP() << "the files of this case cannot be made here";
    }
    std::map<std::string, Entry> expected = entriesOf(folder.path());
    for (const auto& [name, arguments] : command.written) {
        const ProcessResult code = runProgram(TESSARIN_BINARY, arguments, "", folder.path());
        ASSERT_EQ(code.exitCode, 0) << code.standardError;
        expected[name] = {fs::file_type::regular, code.standardOutput};
    }

    ProcessOptions options;
    options.args = {TESSARIN_BINARY};
    options.args.insert(options.args.end(), command.arguments.begin(), command.arguments.end());
    options.workingDirectory = folder.path();
    options.fileSizeLimit = command.fileSizeLimit;
    const ProcessResult run = runProcess(options);
    EXPECT_EQ(run.exitCode, command.status);
    EXPECT_EQ(run.standardError, command.errors);
    EXPECT_EQ(entriesOf(folder.path()), expected) << "nothing else made, replaced or left";
}

INSTANTIATE_TEST_SUITE_P(Table, HostileCommand, testing::ValuesIn(commandCases()),
                         [](const testing::TestParamInfo<CommandCase>& param) {
                             return param.param.name;
                         });

} // namespace
} // namespace tessarin::test
