// A stand-in for the GL library: the fixed-function calls do nothing, the buffer calls keep what
// the units upload, and names are handed out as a driver would.
#include "tests/encoding/gl_recorder.h"

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace tessarin::test {
namespace {

struct Recorder {
    GLuint nextName = 1;
    std::set<GLuint> vertexArrays;
    std::map<GLenum, GLuint> bound;
    std::map<GLuint, RecordedBuffer> buffers;
    std::vector<GLuint> filled;
    GLuint vertexArray = 0;
    std::map<GLuint, GLuint> indexBuffers; // of each vertex array
    std::vector<RecordedDraw> draws;
    std::vector<float> color{1, 1, 1, 1};
};

Recorder& recorder() {
    static Recorder instance;
    return instance;
}

std::size_t indexSize(GLenum type) {
    return type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4;
}

void recordDraw(RecordedDraw draw, const void* indices) {
    Recorder& r = recorder();
    if (draw.indexed) {
        const std::size_t size = static_cast<std::size_t>(draw.count) * indexSize(draw.indexType);
        const GLuint buffer = r.indexBuffers[r.vertexArray];
        if (buffer != 0) {
            // An offset into the index buffer; indices outside it are left out, and the
            // comparison sees fewer bytes.
            const std::vector<unsigned char>& bytes = r.buffers[buffer].bytes;
            const auto at = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(indices));
            if (at <= bytes.size()) {
                const std::size_t end = std::min(bytes.size(), at + size);
                draw.indices.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(end));
            }
        } else {
            const auto* bytes = static_cast<const unsigned char*>(indices);
            draw.indices.assign(bytes, bytes + size);
        }
    }
    draw.color = r.color;
    r.draws.push_back(std::move(draw));
}

} // namespace

std::vector<RecordedDraw> takeRecordedDraws() {
    std::vector<RecordedDraw> taken;
    taken.swap(recorder().draws);
    recorder().color = {1, 1, 1, 1};
    return taken;
}

std::vector<RecordedBuffer> takeRecordedBuffers() {
    Recorder& r = recorder();
    std::vector<RecordedBuffer> taken;
    for (const GLuint name : r.filled) {
        taken.push_back(r.buffers[name]);
    }
    r.filled.clear();
    return taken;
}

} // namespace tessarin::test

using tessarin::test::recordDraw;
using tessarin::test::recorder;

extern "C" {

// The fixed-function calls of the legacy units.
void glPushClientAttrib(GLbitfield /*mask*/) {}
void glPopClientAttrib() {}
void glEnableClientState(GLenum /*array*/) {}
void glDisableClientState(GLenum /*array*/) {}
void glVertexPointer(GLint /*size*/, GLenum /*type*/, GLsizei /*stride*/, const void* /*p*/) {}
void glNormalPointer(GLenum /*type*/, GLsizei /*stride*/, const void* /*pointer*/) {}
void glTexCoordPointer(GLint /*size*/, GLenum /*type*/, GLsizei /*stride*/, const void* /*p*/) {}
void glColorPointer(GLint /*size*/, GLenum /*type*/, GLsizei /*stride*/, const void* /*p*/) {}
void glDrawArrays(GLenum /*mode*/, GLint first, GLsizei count) {
    recordDraw({false, first, count, 0, {}, {}}, nullptr);
}
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    recorder().color = {r, g, b, a};
}
void glDrawElements(GLenum /*mode*/, GLsizei count, GLenum type, const void* indices) {
    recordDraw({true, 0, count, type, {}, {}}, indices);
}

// The calls of the gl33 and gles3 units.
void glGetIntegerv(GLenum /*name*/, GLint* data) {
    *data = 0;
}
void glGenVertexArrays(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = recorder().nextName++;
        recorder().vertexArrays.insert(names[i]);
    }
}
GLboolean glIsVertexArray(GLuint name) {
    return recorder().vertexArrays.count(name) != 0 ? GL_TRUE : GL_FALSE;
}
void glBindVertexArray(GLuint name) {
    recorder().vertexArray = name;
}
void glDeleteVertexArrays(GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        recorder().vertexArrays.erase(names[i]);
    }
}
void glGenBuffers(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = recorder().nextName++;
    }
}
void glDeleteBuffers(GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        recorder().buffers.erase(names[i]);
    }
}
void glBindBuffer(GLenum target, GLuint name) {
    recorder().bound[target] = name;
    // The index buffer binding belongs to the bound vertex array.
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        recorder().indexBuffers[recorder().vertexArray] = name;
    }
}
void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum /*usage*/) {
    const GLuint name = recorder().bound[target];
    tessarin::test::RecordedBuffer& buffer = recorder().buffers[name];
    buffer.target = target;
    buffer.bytes.assign(static_cast<std::size_t>(size), 0);
    if (data != nullptr) {
        std::memcpy(buffer.bytes.data(), data, buffer.bytes.size());
    }
    recorder().filled.push_back(name);
}
void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    std::vector<unsigned char>& bytes = recorder().buffers[recorder().bound[target]].bytes;
    const auto at = static_cast<std::size_t>(offset);
    const auto count = static_cast<std::size_t>(size);
    // Bytes outside the buffer's storage are an error a driver reports; here they are dropped,
    // and the comparison sees the buffer without them.
    if (at <= bytes.size() && count <= bytes.size() - at) {
        std::memcpy(bytes.data() + at, data, count);
    }
}
void glEnableVertexAttribArray(GLuint /*index*/) {}
void glVertexAttribPointer(GLuint /*index*/, GLint /*size*/, GLenum /*type*/,
                           GLboolean /*normalized*/, GLsizei /*stride*/, const void* /*p*/) {}
// A material's colour at location 3, set before each face group of a scene object without
// vertex colours; the constants of the other attributes an object lacks are not recorded.
void glVertexAttrib4f(GLuint index, GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    if (index == 3) {
        recorder().color = {r, g, b, a};
    }
}
void glVertexAttrib3f(GLuint /*index*/, GLfloat /*x*/, GLfloat /*y*/, GLfloat /*z*/) {}

} // extern "C"
