// A wrapped unit's function leaves the client vertex-array state as it found it, in a real
// OpenGL: a second mesh drawn after the first must not find the first one's arrays enabled
// (a mesh without normals would then read the other mesh's normal array past its end).
#include "tests/gl/offscreen_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

// The units tessarin_add_mesh() generates for this test.
void drawSphereArrays();
void drawSphereIndexed();
void drawBareIndexed();
void drawBareArrays();

namespace tessarin::gl {
namespace {

constexpr std::array<GLenum, 4> kClientArrays{GL_VERTEX_ARRAY, GL_NORMAL_ARRAY,
                                              GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY};

struct ClientState {
    std::array<GLboolean, kClientArrays.size()> enabled{};
    GLvoid* vertexPointer = nullptr;
    GLvoid* normalPointer = nullptr;
    GLvoid* texCoordPointer = nullptr;

    bool operator==(const ClientState&) const = default;
};

ClientState currentClientState() {
    ClientState state;
    for (std::size_t i = 0; i < kClientArrays.size(); ++i) {
        state.enabled[i] = glIsEnabled(kClientArrays[i]);
    }
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &state.vertexPointer);
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &state.normalPointer);
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &state.texCoordPointer);
    return state;
}

// The caller's own arrays, so a function that rebinds without restoring is seen.
const std::array<GLfloat, 9> kCallersVertices{};
const std::array<GLfloat, 9> kCallersNormals{};

void setCallersState(bool withArrays) {
    for (const GLenum array : kClientArrays) {
        glDisableClientState(array);
    }
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    if (withArrays) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, kCallersVertices.data());
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, kCallersNormals.data());
        glEnableClientState(GL_COLOR_ARRAY);
    }
}

TEST(WrappedClientState, IsAsBeforeAfterTheFunctionReturns) {
    const OffscreenContext context(8, 8);
    ASSERT_TRUE(context.ok());
    const struct {
        const char* title;
        void (*draw)();
    } units[] = {
        {"vertex arrays with normals and texture", drawSphereArrays},
        {"indexed with normals and texture", drawSphereIndexed},
        {"indexed, positions only", drawBareIndexed},
        {"vertex arrays, positions only", drawBareArrays},
    };
    for (const bool callerHasArrays : {false, true}) {
        for (const auto& unit : units) {
            SCOPED_TRACE(std::string(unit.title) +
                         (callerHasArrays ? ", caller's arrays bound" : ", nothing bound"));
            setCallersState(callerHasArrays);
            const ClientState before = currentClientState();
            unit.draw();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_TRUE(currentClientState() == before);
        }
    }
}

// The case that went wrong: a mesh with normals, then one without, drawn in turn.
TEST(WrappedClientState, AMeshWithoutNormalsAfterOneWithThemFindsNoNormalArray) {
    const OffscreenContext context(8, 8);
    ASSERT_TRUE(context.ok());
    setCallersState(false);
    drawSphereArrays();
    EXPECT_EQ(glIsEnabled(GL_NORMAL_ARRAY), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), GL_FALSE);
    drawBareIndexed();
    EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_FALSE);
}

} // namespace
} // namespace tessarin::gl
