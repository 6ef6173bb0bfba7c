// What the program does first on every system: its arguments as UTF-8, standard streams that
// pass bytes as they are.
#include "app/program_start.h"

#ifdef _WIN32
#include "platform/windows_text.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs the declarations of windows.h before it.
#include <shellapi.h>
#endif

namespace tessarin {

#ifdef _WIN32
std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {argv, argv + argc};
    }
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.push_back(narrowed(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

void useBinaryStandardStreams() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

namespace {

// The pages found at the start; 0 where the program did not change one.
UINT gSavedInputPage = 0;
UINT gSavedOutputPage = 0;

bool isConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(standardHandle), &mode) != 0;
}

void restoreCodePages() {
    if (gSavedInputPage != 0) {
        ::SetConsoleCP(gSavedInputPage);
    }
    if (gSavedOutputPage != 0) {
        ::SetConsoleOutputCP(gSavedOutputPage);
    }
}

BOOL WINAPI restoreCodePagesOnControl(DWORD /*event*/) {
    restoreCodePages();
    return FALSE; // the system's handler then ends the program as usual
}

} // namespace

Utf8Console::Utf8Console() {
    if (isConsole(STD_INPUT_HANDLE)) {
        gSavedInputPage = ::GetConsoleCP();
        ::SetConsoleCP(CP_UTF8);
    }
    if (isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE)) {
        gSavedOutputPage = ::GetConsoleOutputCP();
        ::SetConsoleOutputCP(CP_UTF8);
    }
    if (gSavedInputPage != 0 || gSavedOutputPage != 0) {
        ::SetConsoleCtrlHandler(restoreCodePagesOnControl, TRUE);
    }
}

Utf8Console::~Utf8Console() {
    restoreCodePages();
}
#else
std::vector<std::string> programArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

void useBinaryStandardStreams() {}
#endif

} // namespace tessarin
