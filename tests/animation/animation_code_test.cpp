// The generated animation code compiled with the system compiler (a data unit as C++17; a GL
// unit with external constants as C++11 and C++17, with inline ones as C++17) and linked with a
// small host that prints its tables and poses: they are the tables written and the poses that
// nodeWorld and objectTransform compute.
#include "reader/animation_reader.h"
#include "tests/animation/animation_files.h"
#include "tests/animation/animation_fixtures.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "writer/animation_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;

// The host: the tables, then for each time given each node's world and each object's
// transform, all numbers as hexadecimal floats. NS names a unit's public name.
constexpr std::string_view kHost = R"(#ifdef DATA_UNIT
#include "data.h"
#define NS(name) scene::name
#else
#include "gl.h"
#define NS(name) scene_##name
#endif
#include <cstdio>
#include <cstdlib>
#include <functional>

static void put(const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        std::printf(" %a", static_cast<double>(values[i]));
    }
    std::printf("\n");
}

int main(int argc, char** argv) {
    const long nodes = static_cast<long>(NS(node_count));
    std::printf("nodes %ld cameras %ld lights %ld seconds %a %a\n", nodes,
                static_cast<long>(NS(camera_count)), static_cast<long>(NS(light_count)),
                NS(start_seconds), NS(end_seconds));
    for (long i = 0; i < nodes; ++i) {
        std::printf("node %s|%d", NS(nodes)[i].name, NS(nodes)[i].parent);
        put(NS(nodes)[i].rest, 16);
    }
    for (long i = 0; i < static_cast<long>(NS(camera_count)); ++i) {
        std::printf("camera %d %a %a %a\n", NS(cameras)[i].node,
                    static_cast<double>(NS(cameras)[i].field_of_view),
                    static_cast<double>(NS(cameras)[i].near_plane),
                    static_cast<double>(NS(cameras)[i].far_plane));
    }
    for (long i = 0; i < static_cast<long>(NS(light_count)); ++i) {
        std::printf("light %d", NS(lights)[i].node);
        const float values[4] = {NS(lights)[i].color[0], NS(lights)[i].color[1],
                                 NS(lights)[i].color[2], NS(lights)[i].intensity};
        put(values, 4);
    }
    const long objects = std::atol(argv[1]);
    for (int a = 2; a < argc; ++a) {
        const double seconds = std::strtod(argv[a], 0);
        float out[16];
        for (long i = 0; i <= nodes; ++i) {
            NS(node_world)(static_cast<std::size_t>(i), seconds, out);
            std::printf("world");
            put(out, 16);
        }
        for (long i = 0; i <= objects; ++i) {
            NS(object_transform)(static_cast<std::size_t>(i), seconds, out);
            std::printf("transform");
            put(out, 16);
        }
    }
    return 0;
}
)";

// The warnings the host is compiled with, beyond -Wall -Wextra -Werror.
const std::vector<std::string> kWarnings = {"-Wall",
                                            "-Wextra",
                                            "-Werror",
                                            "-pedantic",
                                            "-Wshadow",
                                            "-Wconversion",
                                            "-Wsign-conversion",
                                            "-Wdouble-promotion",
                                            "-Wold-style-cast",
                                            "-Wmissing-declarations"};

// Where the constant tables are defined decides how a unit is built. Data puts everything into
// data.h; GlExtern declares the tables in gl.h and defines them once in gl.cpp; GlInline defines
// them in gl.h itself, which host.cpp and gl.cpp both include.
enum class Flavour { Data, GlExtern, GlInline };

// One compilation to try. The standard is the bare name, such as "c++11"; runHost puts "-std="
// before it.
struct Build {
    Flavour flavour;
    std::string standard;
};

// Gives a writer function a sink over a local string and returns what it wrote, so that units can
// be written to files or compared as text. finish has to come before the string is returned.
std::string text(const std::function<void(SourceSink&)>& put) {
    std::string bytes;
    SourceSink sink(bytes);
    sink.useLineFeeds();
    put(sink);
    sink.finish();
    return bytes;
}

// Writes the unit of the flavour (and its header) into the folder.
void writeUnit(const TempDir& folder, Flavour flavour, const AnimationSource& source) {
    // A data unit is this one header, tables and functions together, so host.cpp is the only
    // source compiled with it. The includes are put before the namespace opens; inside it, the
    // standard library's declarations would land in scene.
    if (flavour == Flavour::Data) {
        writeFile(folder / "data.h", text([&](SourceSink& sink) {
                      sink.putText("#include <cstddef>\n");
                      putAnimationIncludes(sink);
                      sink.putText("namespace scene {\n");
                      putDataAnimation(sink, source);
                      sink.putText("} // namespace scene\n");
                  }));
        return;
    }
    // Only the header's style differs here. Inline definitions may be seen by both sources without
    // clashing at the link, but inline variables need C++17, so the test pairs GlInline with no
    // older standard.
    const ConstantStyle header = flavour == Flavour::GlExtern ? ConstantStyle::ExternDeclaration
                                                              : ConstantStyle::InlineDefinition;
    // The types come first because the constants and declarations after them use them. The host
    // includes gl.h before any standard header, so gl.h has to bring its own <cstddef>.
    writeFile(folder / "gl.h", text([&](SourceSink& sink) {
                  sink.putText("#include <cstddef>\n");
                  putGlAnimationTypes(sink, "scene_");
                  putGlAnimationConstants(sink, "scene_", source, header);
                  putGlAnimationDeclarations(sink, "scene_");
              }));
    writeFile(folder / "gl.cpp", text([&](SourceSink& sink) {
                  sink.putText("#include <cstddef>\n");
                  putAnimationIncludes(sink);
                  sink.putText("#include \"gl.h\"\n");
                  // The definitions follow the include of gl.h, whose extern declarations they
                  // complete: a const at namespace scope that was never declared extern is private
                  // to its source, and the host would not link. With inline constants the header
                  // has defined them already, and a second definition would not compile.
                  if (flavour == Flavour::GlExtern) {
                      putGlAnimationConstants(sink, "scene_", source,
                                              ConstantStyle::ExternDefinition);
                  }
                  putGlAnimationFunctions(sink, "scene_", source);
              }));
}

// Compiles the unit with the host and runs it at the times; its standard output.
std::string runHost(const TempDir& folder, const Build& build, std::size_t objects,
                    const std::vector<double>& times) {
    // The host is written beside the unit because a quoted include is looked up first in the
    // folder of the including file.
    writeFile(folder / "host.cpp", kHost);
    std::vector<std::string> compile = {"-std=" + build.standard};
    // With -Werror among them, a single warning in the generated code makes the compiler exit with
    // a failure, which the check of its exit code then reports.
    compile.insert(compile.end(), kWarnings.begin(), kWarnings.end());
    compile.insert(compile.end(),
                   {"-o", (folder / "host").string(), (folder / "host.cpp").string()});
    // DATA_UNIT makes the host include data.h and spell the names scene::name. Without it the host
    // takes gl.h and scene_name, and gl.cpp has to be linked in, as the function bodies are there.
    if (build.flavour == Flavour::Data) {
        compile.emplace_back("-DDATA_UNIT");
    } else {
        compile.push_back((folder / "gl.cpp").string());
    }
    const ProcessResult compiled = runProgram(TESSARIN_CXX, compile, "", folder.path());
    // Expectations, not assertions: the ASSERT macros return without a value, which a function
    // returning a string cannot do. After a failed compilation the run is therefore still tried,
    // and its output goes to the caller as it is.
    EXPECT_EQ(compiled.exitCode, 0) << compiled.standardError;
    // The host takes the object count as its first argument and treats all later ones as times, so
    // this order must match its main.
    std::vector<std::string> arguments = {std::to_string(objects)};
    for (const double seconds : times) {
        std::ostringstream number;
        // A hexadecimal float holds every bit of the double (0.5 is 0x1p-1), so the host evaluates
        // at exactly the time that the expected poses are computed for.
        number << std::hexfloat << seconds;
        arguments.push_back(number.str());
    }
    const ProcessResult ran = runProgram((folder / "host").string(), arguments, "", folder.path());
    EXPECT_EQ(ran.exitCode, 0) << ran.standardError;
    return ran.standardOutput;
}

// The floats of a line after its first word.
std::vector<double> numbersAfter(const std::string& line, std::size_t from) {
    // from is an offset into the line, at most its length, since substr throws beyond that. The
    // words are cut by the stream but converted by strtod, which reads the hexadecimal floats the
    // host prints; a stream's own reading of doubles does not do so reliably.
    std::vector<double> numbers;
    std::istringstream in(line.substr(from));
    for (std::string word; in >> word;) {
        numbers.push_back(std::strtod(word.c_str(), nullptr));
    }
    return numbers;
}

// The tolerance is absolute up to 1 and relative above it: an expected 0.2 may be off by 0.00001,
// an expected 250 by 0.0025. The size is asserted first because the loop indexes all 16 entries;
// when it fails, only this function ends and the caller goes on to the next line.
void expectClose(const std::vector<double>& printed, const Matrix4f& expected) {
    ASSERT_EQ(printed.size(), 16U);
    for (std::size_t i = 0; i < 16; ++i) {
        const auto want = static_cast<double>(expected[i]);
        EXPECT_NEAR(printed[i], want, 1e-5 * std::max(1.0, std::abs(want))) << "entry " << i;
    }
}

// Reads the host's output back and checks it against the animation and its evaluation.
void expectHostOutput(const std::string& output, const SceneAnimation& animation,
                      const MotionTable& motion, const std::vector<std::int32_t>& objects,
                      const std::vector<double>& times) {
    std::istringstream lines(output);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    // Rebuilds the start of the host's first line up to the word "seconds". Its length is then the
    // offset at which the two times begin.
    std::ostringstream header;
    header << "nodes " << animation.nodes.size() << " cameras " << animation.cameras.size()
           << " lights " << animation.lights.size() << " seconds";
    EXPECT_TRUE(line.starts_with(header.str())) << line;
    const std::vector<double> seconds = numbersAfter(line, header.str().size());
    ASSERT_EQ(seconds.size(), 2U);
    // Exact comparison is right here: the host prints the doubles with %a, which loses nothing,
    // and strtod reads the same values back.
    EXPECT_EQ(seconds[0], motion.startSeconds);
    EXPECT_EQ(seconds[1], motion.endSeconds);
    for (std::size_t i = 0; i < animation.nodes.size(); ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        // The numbers are taken from behind the whole expected prefix, so blanks in a node's name
        // do no harm. A parent that merely starts with the right digits is caught too: with 1
        // expected and 12 printed, the left-over 2 is read as a number, and expectClose gets 17
        // instead of 16.
        const std::string expected =
            "node " + animation.nodes[i].name + "|" + std::to_string(animation.nodes[i].parent);
        EXPECT_TRUE(line.starts_with(expected)) << line;
        expectClose(numbersAfter(line, expected.size()), motion.rest[i]);
    }
    for (const CameraNode& camera : animation.cameras) {
        ASSERT_TRUE(std::getline(lines, line));
        // 7 is the length of "camera " with its blank, which leaves the node index as the first of
        // four numbers. All are compared exactly, as floats widen to double without rounding.
        const std::vector<double> values = numbersAfter(line, 7);
        ASSERT_EQ(values.size(), 4U) << line;
        EXPECT_EQ(values[0], static_cast<double>(camera.node));
        EXPECT_EQ(values[1], static_cast<double>(camera.settings.fieldOfView));
        EXPECT_EQ(values[2], static_cast<double>(camera.settings.nearPlane));
        EXPECT_EQ(values[3], static_cast<double>(camera.settings.farPlane));
    }
    for (const LightNode& light : animation.lights) {
        ASSERT_TRUE(std::getline(lines, line));
        // Behind the six characters of "light " stand the node index, three colour values and the
        // intensity, hence five numbers with the intensity at index 4.
        const std::vector<double> values = numbersAfter(line, 6);
        ASSERT_EQ(values.size(), 5U) << line;
        EXPECT_EQ(values[0], static_cast<double>(light.node));
        EXPECT_EQ(values[4], static_cast<double>(light.settings.intensity));
    }
    // Expected for the one object index past the end. For nodes the same case is put to nodeWorld
    // itself, called with an index equal to the node count.
    const Matrix4f identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const double time : times) {
        SCOPED_TRACE("at " + std::to_string(time) + " s");
        // One past the last node and object: the identity.
        for (std::size_t i = 0; i <= animation.nodes.size(); ++i) {
            // The lines must be taken in the order of the host's loops: for each time, all worlds
            // and then all transforms, each with one extra. Three nodes and two objects give 4 + 3
            // = 7 lines per time.
            ASSERT_TRUE(std::getline(lines, line));
            expectClose(numbersAfter(line, 5), nodeWorld(motion, i, time));
        }
        for (std::size_t i = 0; i <= objects.size(); ++i) {
            ASSERT_TRUE(std::getline(lines, line));
            // The two sides count differently: the generated function takes a position in the
            // object list, objectTransform the node index stored at that position.
            expectClose(numbersAfter(line, 9),
                        i < objects.size()
                            ? objectTransform(motion, static_cast<std::size_t>(objects[i]), time)
                            : identity);
        }
    }
    // Nothing may be left over; a unit that printed more than the animation holds would otherwise
    // pass.
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

// The scene is held as a function, so it is read when its test runs and not while the tests are
// being registered. The name becomes part of the test's name, which allows only letters, digits
// and underscores.
struct CodeCase {
    std::string name;
    std::function<SceneAnimation()> read;
};

class AnimationCode : public testing::TestWithParam<CodeCase> {};

// The scene is read and prepared once, then each build is written, compiled, run and compared with
// the poses computed in this process.
TEST_P(AnimationCode, CompiledUnitsComputeTheSamePoses) {
    const SceneAnimation animation = GetParam().read();
    // Without motion the poses would be the same at all times and the comparison would show
    // little.
    ASSERT_TRUE(animation.animated());
    const MotionTable motion = prepareMotion(animation);
    const std::vector<std::int32_t> objects = geometryNodes(animation);
    const AnimationSource source{animation, motion, objects};
    const double span = motion.endSeconds - motion.startSeconds;
    // Two of the times lie outside the animation, so the behaviour before its start and after its
    // end has to agree as well. For a span from 0 to 10 s they are -0.5, 0, 0.13, 2.5, 6.1, 10 and
    // 12.
    const std::vector<double> times = {motion.startSeconds - 0.5,
                                       motion.startSeconds,
                                       motion.startSeconds + span * 0.013,
                                       motion.startSeconds + span * 0.25,
                                       motion.startSeconds + span * 0.61,
                                       motion.endSeconds,
                                       motion.endSeconds + 2.0};
    for (const Build& build :
         {Build{Flavour::Data, "c++17"}, Build{Flavour::GlExtern, "c++11"},
          Build{Flavour::GlExtern, "c++17"}, Build{Flavour::GlInline, "c++17"}}) {
        SCOPED_TRACE(build.standard + (build.flavour == Flavour::Data ? " data unit" : " GL unit"));
        // A new folder for each build: if a compilation fails, no host left by the build before
        // can run in its place. A failed assertion in expectHostOutput ends that call only, and
        // the next build is still tried.
        const TempDir folder;
        writeUnit(folder, build.flavour, source);
        const std::string output = runHost(folder, build, objects.size(), times);
        expectHostOutput(output, animation, motion, objects, times);
    }
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CodeCase. Without it a failing parameter would be shown as raw bytes.
void PrintTo(const CodeCase& code, std::ostream* out) {
    *out << code.name;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, AnimationCode,
    testing::Values(CodeCase{"EveryForm", [] { return readAnimation(everyFormScene()); }},
                    CodeCase{"MotionCaptureROM",
                             [] {
                                 return readAnimationFile(fs::path(TESSARIN_ASSIMP_ASE_MODELS) /
                                                          "ASE" / "MotionCaptureROM.ase");
                             }},
                    CodeCase{"Anim2",
                             [] {
                                 return readAnimationFile(fs::path(TESSARIN_ASSIMP_ASE_MODELS) /
                                                          "ASE" / "anim2.ASE");
                             }}),
    [](const testing::TestParamInfo<CodeCase>& param) { return param.param.name; });

// The same input gives the same text, and a name's quotes, backslashes, trigraph marks and
// UTF-8 are escaped so that the literal holds its bytes.
TEST(AnimationCodeText, IsDeterministicAndEscapesNames) {
    SceneAnimation animation = readAnimation(everyFormScene());
    // Set after reading, so only the writer's escaping is tested. The backslash between the
    // question marks keeps this literal from being a trigraph itself; the name holds two plain
    // question marks and a slash.
    animation.nodes[0].name = "say \"hi\" \\ ?\?/ \xE6\x97\xA5";
    const MotionTable motion = prepareMotion(animation);
    const std::vector<std::int32_t> objects = geometryNodes(animation);
    const AnimationSource source{animation, motion, objects};
    // Each call writes the whole unit again into a new string, so comparing two calls shows
    // whether the text depends on anything but the source.
    const auto unit = [&] {
        return text([&](SourceSink& sink) { putDataAnimation(sink, source); });
    };
    const std::string first = unit();
    EXPECT_EQ(first, unit());
    // The raw string is the literal as it stands in the generated text. Byte E6 is 230, in octal
    // 346. An octal escape ends after three digits, while a hexadecimal one would swallow any hex
    // digits that follow it.
    EXPECT_NE(first.find(R"({"say \"hi\" \\ \?\?/ \346\227\245", -1, {)"), std::string::npos);
}

} // namespace
} // namespace tessarin::test
