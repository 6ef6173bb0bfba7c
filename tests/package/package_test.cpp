// The installed package as a project meets it: our build installed into a fresh prefix, and a
// small consumer project configured against it, built, and built again after a model changed.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kExamples = TESSARIN_EXAMPLES;

// The 180 seconds limit one call, not the whole test: configuring, each build and each run of the
// program start with the full time again. An empty folder is handed on as it is, so callers that
// leave it out must pass absolute paths or text that does not depend on the working directory.
ProcessResult run(const std::vector<std::string>& args, const fs::path& folder = {}) {
    ProcessOptions options;
    options.args = args;
    options.workingDirectory = folder;
    options.timeout = std::chrono::seconds(180);
    return runProcess(options);
}

// What the installed program writes for the model: the contents a generated file must have.
std::string wrappedCode(const fs::path& program, const std::string& name, const std::string& kind,
                        const fs::path& model, const std::vector<std::string>& options = {}) {
    // "-o -" sends the code to standard output, where the result captures it. Options go in before
    // the model, so the engine ball runs as: program -k indexed --wrap drawEngineBall -o - --split
    // --float --flip-v ball.ase. A failed run is recorded with EXPECT, since ASSERT cannot be used
    // in a function that returns a value; the caller then compares whatever was printed.
    std::vector<std::string> args = {program.string(), "-k", kind, "--wrap", name, "-o", "-"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(model.string());
    const ProcessResult result = run(args);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return result.standardOutput;
}

// GoogleTest makes a new fixture object for each test, so each one installs into its own empty
// prefix and cannot lean on files another test left behind. When the install fails, the ASSERT in
// SetUp keeps the test body from running.
class InstalledPackage : public ::testing::Test {
protected:
    void SetUp() override {
        const ProcessResult install =
            run({TESSARIN_CMAKE, "--install", TESSARIN_BUILD_DIR, "--prefix", prefix_.path()});
        ASSERT_EQ(install.exitCode, 0) << install.standardOutput << install.standardError;
    }

    // The argument must be relative: joining an absolute path with / would drop the prefix and
    // look at the machine's own files.
    fs::path installed(const std::string& relative) const { return prefix_ / relative; }

    TempDir prefix_;
};

TEST_F(InstalledPackage, HoldsBothEditionsTheManualAndThePackageFiles) {
    for (const std::string file : {"bin/tessarin", "bin/tessarin-1.2", "share/man/man1/tessarin.1",
                                   "lib/cmake/tessarin/tessarinConfig.cmake",
                                   "lib/cmake/tessarin/tessarinConfigVersion.cmake",
                                   "lib/cmake/tessarin/tessarin_add_mesh.cmake"}) {
        EXPECT_TRUE(fs::is_regular_file(installed(file))) << file;
    }
    // The manual is compared in full against its source, and the version texts below include the
    // newline, so extra output fails too.
    EXPECT_EQ(readFile(installed("share/man/man1/tessarin.1")), readFile(TESSARIN_MANUAL));
    EXPECT_EQ(run({installed("bin/tessarin").string(), "--version"}).standardOutput,
              "tessarin 1.7\n");
    EXPECT_EQ(run({installed("bin/tessarin-1.2").string(), "--version"}).standardOutput,
              "tessarin 1.2\n");
}

TEST_F(InstalledPackage, ConsumerBuildsAndRegeneratesAChangedModel) {
    const TempDir project;
    const fs::path source = project / "source";
    const fs::path build = project / "build";
    fs::create_directories(source / "models");
    // The consumer is copied into a temporary folder because the test later replaces one of its
    // models; the originals stay as they are.
    for (const std::string file : {"CMakeLists.txt", "main.cpp"}) {
        fs::copy_file(fs::path(TESSARIN_CONSUMER) / file, source / file);
    }
    fs::copy_file(kExamples / "cube.ase", source / "box.ase");
    fs::copy_file(kExamples / "sphere.ase", source / "models/ball.ase");
    fs::copy_file(kExamples / "scene.ase", source / "models/scene.ase");

    const ProcessResult configured =
        run({TESSARIN_CMAKE, "-S", source.string(), "-B", build.string(), "-G", TESSARIN_GENERATOR,
             std::string("-DCMAKE_MAKE_PROGRAM=") + TESSARIN_MAKE_PROGRAM,
             std::string("-DCMAKE_CXX_COMPILER=") + TESSARIN_CXX,
             "-DCMAKE_PREFIX_PATH=" + prefix_.path().string()});
    ASSERT_EQ(configured.exitCode, 0) << configured.standardOutput << configured.standardError;
    const std::vector<std::string> buildCommand = {TESSARIN_CMAKE, "--build", build.string()};
    const ProcessResult first = run(buildCommand);
    ASSERT_EQ(first.exitCode, 0) << first.standardOutput << first.standardError;

    const fs::path program = installed("bin/tessarin");
    const fs::path box = build / "tessarin/drawBox.cpp";
    const fs::path ball = build / "meshes/ball_mesh.cpp";
    // The expected text comes from the installed program run on the same model, so no generated
    // code is stored with the test, and a change of output format needs no update here.
    EXPECT_EQ(readFile(box), wrappedCode(program, "drawBox", "indexed", source / "box.ase"));
    EXPECT_EQ(readFile(ball),
              wrappedCode(program, "drawBall", "vertex-array", source / "models/ball.ase"));
    // OPTIONS reach the program as they are.
    const std::string engineBall = readFile(build / "tessarin/drawEngineBall.cpp");
    EXPECT_EQ(engineBall,
              wrappedCode(program, "drawEngineBall", "indexed", source / "models/ball.ase",
                          {"--split", "--float", "--flip-v"}));
    // The comparison above sets two runs of one program side by side and would hold even if both
    // ignored the options; this looks for the float array itself.
    EXPECT_NE(engineBall.find("static const GLfloat TCarray[] = {"), std::string::npos);
    // ENCODING reaches the program as --encoding.
    EXPECT_EQ(readFile(build / "tessarin/drawBytesBall.cpp"),
              wrappedCode(program, "drawBytesBall", "indexed", source / "models/ball.ase",
                          {"--encoding", "bytes"}));
    // Run without arguments, the app has an argc of 1 and returns before any draw call. What this
    // proves is that all the generated functions linked.
    EXPECT_EQ(run({(build / "app").string()}).exitCode, 0);

    // A new model under the old name, touched to be newer than what was made from it: only
    // its source is made again.
    const fs::file_time_type ballMade = fs::last_write_time(ball);
    // The old model has to go first, because copy_file without an overwrite option fails on an
    // existing target.
    fs::remove(source / "box.ase");
    fs::copy_file(kExamples / "torus_crlf.ase", source / "box.ase");
    // The time is set from the generated file, not from the clock, so the model counts as newer
    // even where file times are coarse or the first build has only just ended.
    fs::last_write_time(source / "box.ase", fs::last_write_time(box) + 2s);
    const ProcessResult second = run(buildCommand);
    ASSERT_EQ(second.exitCode, 0) << second.standardOutput << second.standardError;
    EXPECT_NE(second.standardOutput.find("Generating drawBox() from box.ase"), std::string::npos)
        << second.standardOutput;
    EXPECT_EQ(readFile(box), wrappedCode(program, "drawBox", "indexed", source / "box.ase"));
    // An unchanged write time shows that the ball's rule did not run; equal contents could not
    // tell that from a needless rewrite. The time must therefore be read before the second build.
    EXPECT_EQ(fs::last_write_time(ball), ballMade);
    EXPECT_EQ(run({(build / "app").string()}).exitCode, 0);
}

} // namespace
} // namespace tessarin::test
