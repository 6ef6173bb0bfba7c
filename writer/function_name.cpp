// Whether a name can be the drawing function of a generated translation unit.
#include "writer/function_name.h"

#include <algorithm>
#include <iterator>

namespace tessarin {
namespace {

// The keywords of C++20 and the alternative tokens: words that can never name a function.
constexpr std::string_view kKeywords[] = {
    "alignas",       "alignof",     "and",
    "and_eq",        "asm",         "auto",
    "bitand",        "bitor",       "bool",
    "break",         "case",        "catch",
    "char",          "char8_t",     "char16_t",
    "char32_t",      "class",       "compl",
    "concept",       "const",       "consteval",
    "constexpr",     "constinit",   "const_cast",
    "continue",      "co_await",    "co_return",
    "co_yield",      "decltype",    "default",
    "delete",        "do",          "double",
    "dynamic_cast",  "else",        "enum",
    "explicit",      "export",      "extern",
    "false",         "float",       "for",
    "friend",        "goto",        "if",
    "inline",        "int",         "long",
    "mutable",       "namespace",   "new",
    "noexcept",      "not",         "not_eq",
    "nullptr",       "operator",    "or",
    "or_eq",         "private",     "protected",
    "public",        "register",    "reinterpret_cast",
    "requires",      "return",      "short",
    "signed",        "sizeof",      "static",
    "static_assert", "static_cast", "struct",
    "switch",        "template",    "this",
    "thread_local",  "throw",       "true",
    "try",           "typedef",     "typeid",
    "typename",      "union",       "unsigned",
    "using",         "virtual",     "void",
    "volatile",      "wchar_t",     "while",
    "xor",           "xor_eq",
};

// Names the generated unit declares itself: its arrays, and main, which must return int.
constexpr std::string_view kUnitNames[] = {"Farray",  "Varray", "Narray", "VNarray",
                                           "TCarray", "Carray", "main"};

// The underscore counts as a letter, so a lone _ is an identifier. Plain comparisons do not depend
// on the locale, and bytes outside ASCII fail them.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

bool isIdentifier(std::string_view name) {
    // The empty test must come first, as front() of an empty view is undefined.
    return !name.empty() && isLetter(name.front()) &&
           std::all_of(name.begin(), name.end(), [](char c) { return isLetter(c) || isDigit(c); });
}

// C++ keeps these names for the implementation: a__b and _Draw are refused, _draw passes. The size
// test keeps name[1] in range for a lone underscore.
bool isReserved(std::string_view name) {
    return name.find("__") != std::string_view::npos ||
           (name.size() > 1 && name[0] == '_' && isUpper(name[1]));
}

// The GL header's own names: functions glXxx, types, macros and constants GLxxx and GL_XXX.
bool isGlName(std::string_view name) {
    // The prefix alone decides, so GLow is refused as well, while Glow passes.
    if (name.starts_with("GL")) {
        return true;
    }
    // The third character tells GL functions from ordinary words: glBegin and gl3 are refused,
    // glow and gl pass. The size test guards name[2].
    return name.size() > 2 && name.starts_with("gl") && (isUpper(name[2]) || isDigit(name[2]));
}

// N is deduced from the table, so words can be added without a count to update. The match is exact
// in case: Varray is found, varray is not.
template <std::size_t N> bool isOneOf(std::string_view name, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

} // namespace

// The first test that fails names the problem, so a name with several gets the earliest: glBegin__
// is Reserved, not TakenByUnit. Likewise 2d is NotIdentifier, int is Keyword and main is
// TakenByUnit.
FunctionNameProblem checkFunctionName(std::string_view name) {
    if (!isIdentifier(name)) {
        return FunctionNameProblem::NotIdentifier;
    }
    if (isOneOf(name, kKeywords)) {
        return FunctionNameProblem::Keyword;
    }
    if (isReserved(name)) {
        return FunctionNameProblem::Reserved;
    }
    // The drawing function stands at the same scope as the unit's arrays and the GL declarations,
    // so sharing a name with one of them would clash.
    if (isOneOf(name, kUnitNames) || isGlName(name)) {
        return FunctionNameProblem::TakenByUnit;
    }
    return FunctionNameProblem::None;
}

} // namespace tessarin
