// The closing key wait at the Windows console: the console's own input (CONIN$, whatever
// standard input is), so the key comes from the keyboard also when the answers came from a file.
#include "app/key_wait.h"

#include <array>
#include <windows.h>

namespace tessarin {
namespace {

// The console input whose mode the control handler puts back, and that mode.
HANDLE gConsoleInput = INVALID_HANDLE_VALUE;
DWORD gSavedMode = 0;

// Ctrl-C, Ctrl-Break and the console's closing come on a thread of their own: the mode is put
// back, and the next handler, in the end the system's, ends the program as usual.
BOOL WINAPI restoreModeOnControl(DWORD /*event*/) {
    ::SetConsoleMode(gConsoleInput, gSavedMode);
    return FALSE;
}

// Shift, Ctrl, Alt and the lock keys alone are not a key press: they type nothing.
bool isModifierOnly(WORD virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return true;
    default:
        return false;
    }
}

bool isKeyPress(const INPUT_RECORD& record) {
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0 &&
           !isModifierOnly(record.Event.KeyEvent.wVirtualKeyCode);
}

// Takes what is pending off the console without waiting, so the rest of the key (its release,
// a repeat) does not reach the shell's next prompt.
void consumePendingInput(HANDLE input) {
    std::array<INPUT_RECORD, 64> records{};
    DWORD pending = 0;
    while (::GetNumberOfConsoleInputEvents(input, &pending) != 0 && pending > 0) {
        DWORD taken = 0;
        if (::ReadConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()),
                                &taken) == 0 ||
            taken == 0) {
            return;
        }
    }
}

// Sleeps until the console has input, then reads its records one by one until a key press,
// which a key typed earlier and still pending is too; releases, mouse and focus events are
// taken and passed over.
void waitForKeyRecord(HANDLE input) {
    for (;;) {
        if (::WaitForSingleObject(input, INFINITE) != WAIT_OBJECT_0) {
            return;
        }
        INPUT_RECORD record{};
        DWORD taken = 0;
        if (::ReadConsoleInputW(input, &record, 1, &taken) == 0) {
            return;
        }
        if (taken == 1 && isKeyPress(record)) {
            return;
        }
    }
}

} // namespace

void waitForKeyPress() {
    const HANDLE input =
        ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        return; // no console: no keyboard to wait for
    }
    DWORD saved = 0;
    if (::GetConsoleMode(input, &saved) != 0) {
        gConsoleInput = input;
        gSavedMode = saved;
        ::SetConsoleCtrlHandler(restoreModeOnControl, TRUE);
        // Keys as they come, unechoed; Ctrl-C still ends the program through the handler.
        const DWORD waiting = (saved | ENABLE_PROCESSED_INPUT) &
                              ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                  ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT);
        if (::SetConsoleMode(input, waiting) != 0) {
            waitForKeyRecord(input);
            consumePendingInput(input);
        }
        ::SetConsoleMode(input, saved);
        ::SetConsoleCtrlHandler(restoreModeOnControl, FALSE);
    }
    ::CloseHandle(input);
}

} // namespace tessarin
