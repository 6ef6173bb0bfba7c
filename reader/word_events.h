// The words of a scene text that its reading acts on, found in one pass over the text on several
// threads: the object keywords and braces that mark where each object's block lies, and the
// keywords of the records beside the meshes. Reading then goes to those places only, instead of
// cutting every word of the text again.
#pragma once

#include "reader/raw_text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarin {

enum class WordKind : std::uint8_t {
    OpenBrace,   // "{"
    CloseBrace,  // "}"
    Geometry,    // "*GEOMOBJECT"
    OtherObject, // "*HELPEROBJECT", "*SHAPEOBJECT", "*LIGHTOBJECT", "*CAMERAOBJECT", "*GROUP"
    NodeName,    // "*NODE_NAME"
    MaterialRef, // "*MATERIAL_REF"
    NodeTm,      // "*NODE_TM"
    MeshRecord,  // a vertex colour or colour face keyword
    Wireframe,   // "*WIREFRAME_COLOR"
    MaterialList // "*MATERIAL_LIST"
};

// A word of the text: where it starts, and how many "*MESH_MTLID" words stand between the word
// before it and it. A face material id is on every face line, so those are counted, not listed:
// their values are taken from the face list's reading, or read from the text where they are.
struct WordEvent {
    std::uint64_t offset = 0;
    std::uint32_t materialIdsBefore = 0; // UINT32_MAX: that many or more
    WordKind kind = WordKind::OpenBrace;
};

// What one pass found: the words in text order, which 64 KiB pages of the text hold a CR, and
// whether the text could be read to its end.
struct WordEvents {
    std::vector<WordEvent> words;
    std::vector<bool> pagesWithCr;
    bool readFailed = false;
    // Where the text ends: its size, or the offset of its first Ctrl-Z (byte 26), which ends a
    // text as the text source reads it; no word is found past it.
    std::uint64_t textEnd = 0;
    // The "*MESH_MTLID" words after the last word listed (UINT32_MAX: that many or more).
    std::uint32_t materialIdsAtEnd = 0;

    static constexpr unsigned kPageShift = 16;
};

// Cuts the text (up to its first Ctrl-Z) into words as the token reader does (blanks are space,
// tab, LF and the CR of a CR LF pair; a double quote runs to the closing quote or to the line's
// end) and keeps those listed above, counting the "*MESH_MTLID" words between them. Every line
// starts outside any word, so the text is cut at line starts into slices that threads (up to
// threads, where the text allows concurrent reads) take each alone.
WordEvents findWordEvents(const RawText& text, int threads);

// A "*MESH_MTLID" word of the text: where it starts, and its value when the value word follows
// on the same line without a quote (valueEnd, where that word ends; 0: read the value from the
// text).
struct MaterialIdWord {
    std::uint64_t offset = 0;
    std::uint64_t valueEnd = 0;
    std::int32_t value = 0;
};

struct MaterialIds {
    std::vector<MaterialIdWord> words;
    bool readFailed = false;
};

// The "*MESH_MTLID" words of the part [begin, end) of the text, in text order, cut as
// findWordEvents cuts them; begin is a word's start outside any quote (a word findWordEvents
// found, or a line start), end a word's start or the text's end.
MaterialIds findMaterialIds(const RawText& text, std::uint64_t begin, std::uint64_t end,
                            int threads);

// True when the part [begin, end) of the text holds a CR (or cannot be read), from the pages the
// pass marked and a look at the two pages the part only partly covers.
bool holdsCr(const RawText& text, const WordEvents& events, std::uint64_t begin, std::uint64_t end);

} // namespace tessarin
