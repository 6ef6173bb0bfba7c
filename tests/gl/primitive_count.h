// Counting the triangles a drawing submits, with a GL_PRIMITIVES_GENERATED query of the current
// OSMesa context (counted before clipping, so every triangle counts wherever it lies).
#pragma once

#include <GL/osmesa.h>

#include <functional>

namespace tessarin::gl {

// The triangles draw() submits, or -1 when the context has no such query.
inline long countPrimitives(const std::function<void()>& draw) {
    using GenQueries = void (*)(GLsizei, GLuint*);
    using QueryTarget = void (*)(GLenum, GLuint);
    using EndQuery = void (*)(GLenum);
    using QueryResult = void (*)(GLuint, GLenum, GLuint*);
    using DeleteQueries = void (*)(GLsizei, const GLuint*);
    const auto genQueries = reinterpret_cast<GenQueries>(OSMesaGetProcAddress("glGenQueries"));
    const auto beginQuery = reinterpret_cast<QueryTarget>(OSMesaGetProcAddress("glBeginQuery"));
    const auto endQuery = reinterpret_cast<EndQuery>(OSMesaGetProcAddress("glEndQuery"));
    const auto queryResult =
        reinterpret_cast<QueryResult>(OSMesaGetProcAddress("glGetQueryObjectuiv"));
    const auto deleteQueries =
        reinterpret_cast<DeleteQueries>(OSMesaGetProcAddress("glDeleteQueries"));
    if (genQueries == nullptr || beginQuery == nullptr || endQuery == nullptr ||
        queryResult == nullptr || deleteQueries == nullptr) {
        return -1;
    }
    constexpr GLenum kPrimitivesGenerated = 0x8C87;
    constexpr GLenum kQueryResult = 0x8866;
    GLuint query = 0;
    genQueries(1, &query);
    beginQuery(kPrimitivesGenerated, query);
    draw();
    endQuery(kPrimitivesGenerated);
    GLuint primitives = 0;
    queryResult(query, kQueryResult, &primitives);
    deleteQueries(1, &query);
    return glGetError() == GL_NO_ERROR ? static_cast<long>(primitives) : -1;
}

} // namespace tessarin::gl
