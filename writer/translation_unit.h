// The frame of a complete translation unit around a layout: header, GL include, function.
#pragma once

#include "mesh/placement.h"
#include "writer/source_sink.h"
#include "writer/writer_options.h"

#include <string_view>

namespace tessarin {

// Where a wrapped layout's arrays begin at namespace scope; a fragment's are locals, indented.
// The includes that make the fixed-function GL names known: windows.h defines what the Windows GL
// header needs; macOS keeps its header elsewhere.
inline constexpr std::string_view kLegacyGlIncludes = "#ifdef _WIN32\n"
                                                      "#include <windows.h>\n"
                                                      "#endif\n"
                                                      "#ifdef __APPLE__\n"
                                                      "#include <OpenGL/gl.h>\n"
                                                      "#else\n"
                                                      "#include <GL/gl.h>\n"
                                                      "#endif\n"
                                                      "\n";

inline constexpr std::string_view kWrappedDeclaration = "static const ";
inline constexpr std::string_view kFragmentDeclaration = "\t";

inline std::string_view declarationStart(const LayoutOptions& options) {
    return options.wrapped() ? kWrappedDeclaration : kFragmentDeclaration;
}

// The opening comment, the includes that make the GL names known, and the function's
// declaration, each followed by an empty line.
void putUnitStart(SourceSink& sink, const LayoutOptions& options);

// "void NAME()" and the opening brace; the drawing calls follow, indented by one tab.
void putFunctionStart(SourceSink& sink, const LayoutOptions& options);

// The first and the last call of a function that binds client arrays: the client vertex-array
// state (which arrays are enabled, and their pointers) is saved and then put back, so the caller
// finds it as it was, whatever the function enabled.
void putClientStateSave(SourceSink& sink);
void putClientStateRestore(SourceSink& sink);

// After the function of a unit whose mesh was placed (--center, --fit): the box the mesh fills
// and the placement applied, as constants with external linkage named after the function.
void putPlacementConstants(SourceSink& sink, std::string_view wrapName, const Placement& placement);

// The closing brace of the drawing function, which ends the unit.
void putFunctionEnd(SourceSink& sink);

} // namespace tessarin
