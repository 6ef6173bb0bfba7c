// The host of the packed (--quantize) scene units of the gl33 or gles3 target, apart and with
// --merge: each drawn through its own shader pair (which decodes with the uniforms its objects'
// functions set) beside the same unit without --quantize through its own pair, in one frame,
// lit and textured by a checker.
//
//   quantized_scene_host [SIZE]
//
// It fails (exit 1, the reason on standard error) when glGetError reports anything, when the
// plain unit draws too little to compare, or when more than 1 % of the pixels differ from the
// plain unit's by more than one level in a channel.
#include "tests/modern_gl/egl_context.h"
#include "tests/modern_gl/gl_api.h"
#include "tests/modern_gl/host_programs.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "quantized_headers.inc"

namespace tessarin::modern {
namespace {

using Pixels = std::vector<std::uint8_t>;

// A scene's unit and the same unit packed, with their shader pairs and the plain unit's box.
struct Pair {
    const char* name;
    void (*plainDraw)();
    void (*plainRelease)();
    void (*packedDraw)();
    void (*packedRelease)();
    const char* plainVertex;
    const char* plainFragment;
    const char* packedVertex;
    const char* packedFragment;
    const float* boundsMin;
    const float* boundsMax;
};

// p and q are unit names, pasted: they cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TESSARIN_PAIR(p, q)                                                                        \
    {#q,                                                                                           \
     &p,                                                                                           \
     &p##_release,                                                                                 \
     &q,                                                                                           \
     &q##_release,                                                                                 \
     p##_vertex_shader,                                                                            \
     p##_fragment_shader,                                                                          \
     q##_vertex_shader,                                                                            \
     q##_fragment_shader,                                                                          \
     p##_boundsMin,                                                                                \
     p##_boundsMax},
const Pair kPairs[] = {
#include "quantized_pairs.inc"
};
#undef TESSARIN_PAIR
// NOLINTEND(bugprone-macro-parentheses)

constexpr double kMostPixelsOff = 0.01;
constexpr int kMostLevelsOff = 1;

void require(bool holds, const std::string& what) {
    if (!holds) {
        throw Failure{what};
    }
}

// An 8 by 8 checker of two greys in texture unit 0, so that the texture coordinates show.
constexpr std::size_t kCheckerTexels = 64;

GLuint checkerTexture() {
    std::vector<std::uint8_t> texels;
    texels.reserve(kCheckerTexels * 4);
    for (std::size_t i = 0; i < kCheckerTexels; ++i) {
        const std::uint8_t level = ((i % 8) + (i / 8)) % 2 == 0 ? 255 : 96;
        texels.insert(texels.end(), {level, level, level, 255});
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

Pixels drawWithOwnPair(const EglContext& context, const char* name, void (*draw)(),
                       const char* vertex, const char* fragment,
                       const std::array<float, 16>& matrix) {
    const GLuint program = linkProgram(&vertex, 1, &fragment, 1);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "tessarin_matrix"), 1, GL_FALSE,
                       matrix.data());
    glUniform3f(glGetUniformLocation(program, "tessarin_light"), 0.3F, 0.5F, 1.0F);
    glUniform1i(glGetUniformLocation(program, "tessarin_textured"), 1);
    glUniform1i(glGetUniformLocation(program, "tessarin_texture"), 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    draw();
    checkGl(name, "drawing");
    Pixels pixels = context.readPixels();
    glUseProgram(0);
    glDeleteProgram(program);
    return pixels;
}

void comparePair(const EglContext& context, const Pair& pair) {
    const std::string name = pair.name;
    const std::array<float, 16> matrix = orthoMatrix(frameOf(pair.boundsMin, pair.boundsMax));
    const Pixels plain = drawWithOwnPair(context, pair.name, pair.plainDraw, pair.plainVertex,
                                         pair.plainFragment, matrix);
    const Pixels packed = drawWithOwnPair(context, pair.name, pair.packedDraw, pair.packedVertex,
                                          pair.packedFragment, matrix);
    require(plain.size() == packed.size(), name + ": the pictures differ in size");
    std::size_t lit = 0;
    std::size_t off = 0;
    const std::size_t pixels = plain.size() / 4;
    for (std::size_t at = 0; at < pixels * 4; at += 4) {
        bool differs = false;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            differs =
                differs || std::abs(plain[at + channel] - packed[at + channel]) > kMostLevelsOff;
        }
        off += differs ? 1 : 0;
        lit += plain[at] + plain[at + 1] + plain[at + 2] > 0 ? 1 : 0;
    }
    require(lit > pixels / 20, name + ": the plain unit draws too little to compare");
    require(static_cast<double>(off) <= kMostPixelsOff * static_cast<double>(pixels),
            name + ": " + std::to_string(off) + " of " + std::to_string(pixels) +
                " pixels differ by more than a level");
    pair.packedRelease();
    pair.plainRelease();
    checkGl(pair.name, "the release");
}

void compareEveryPair(int size) {
    const EglContext context(kApi, size);
    if (!context.failure().empty()) {
        throw Failure{context.failure()};
    }
    const GLuint texture = checkerTexture();
    for (const Pair& pair : kPairs) {
        comparePair(context, pair);
    }
    glDeleteTextures(1, &texture);
}

} // namespace
} // namespace tessarin::modern

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: quantized_scene_host [SIZE]\n";
        return 2;
    }
    try {
        tessarin::modern::compareEveryPair(argc == 2 ? std::stoi(argv[1]) : 256);
    } catch (const tessarin::modern::Failure& failure) {
        std::cerr << "quantized scene host: " << failure.text << '\n';
        return 1;
    }
    return 0;
}
