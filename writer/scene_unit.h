// The frame a scene's code puts around its objects' layouts: the object blocks of a fragment,
// and a unit's per-object functions and the function that draws them all.
#pragma once

#include "writer/source_sink.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// The identifier of each object, in their order: an identifier made from the object's name
// (other characters than ASCII letters, digits and '_' become '_', runs of '_' one, '_' at
// either end dropped, an empty name "object", a leading digit led by "object_"), numbered "_2",
// "_3", and so on where an earlier object took it. Never one of reserved, nor one that followed
// by a suffix of derived is a name another identifier or reserved word takes (and the other way
// round); an identifier accepted() refuses is numbered on. Many objects of one name are numbered
// in linear time.
std::vector<std::string>
numberedIdentifiers(std::span<const std::string> objectNames, std::span<const std::string> reserved,
                    std::span<const std::string_view> derived,
                    const std::function<bool(const std::string&)>& accepted);

// The namespace of the arrays of the index-th object (from 0) of a scene unit.
std::string sceneArraysScope(std::string_view wrapName, std::size_t index);

// The unit's opening comment, includes and the declarations of every function it defines; with
// a header sink the declarations go there (after the comment) and the unit includes the header
// by headerName.
void putSceneUnitStart(SourceSink& sink, std::string_view wrapName,
                       std::span<const std::string> functionNames, SourceSink* header = nullptr,
                       std::string_view headerName = {});

// void wrapName() calling every object's function in order, the client arrays disabled after
// each; the unit's end.
void putSceneFunction(SourceSink& sink, std::string_view wrapName,
                      std::span<const std::string> functionNames);

// A fragment's object: a comment naming it (control characters and backslashes shown as '?',
// so the name cannot end the comment, and every '?' written "\?", as string literals write it,
// so that no "??/" trigraph can splice the next line into the comment) and the opening brace;
// then the closing brace.
void putObjectBlockStart(SourceSink& sink, std::string_view objectName);
void putObjectBlockEnd(SourceSink& sink);

// What a fragment's block holds for an object without faces to draw, in place of its layout:
// a comment saying so, and no arrays (an array without elements does not compile everywhere).
void putEmptyObjectNote(SourceSink& sink);

} // namespace tessarin
