// The closing key wait on the controlling terminal.
#pragma once

namespace tessarin {

// Blocks, without using the processor, until a key press is pending on the controlling
// terminal, then reads that key and whatever else is pending (the rest of a multi-byte key), so
// nothing of it reaches the shell. Keys typed earlier and still pending end the wait at once.
// The terminal is put into non-canonical mode without echo for the wait and its settings are
// restored on every way out, SIGINT, SIGTERM, SIGHUP and SIGQUIT included (after restoring, the
// signal takes its usual course). A stop (Ctrl-Z, SIGTSTP) restores the settings before the
// program stops, and SIGCONT puts the waiting mode back when the program is in the foreground.
// Returns at once when there is no controlling terminal.
// On Windows the wait is the console's (key_wait_windows.cpp): its input (CONIN$) without line
// input and echo, a key press read as a console event and whatever is pending after it taken
// too, the mode restored on Ctrl-C, Ctrl-Break and the console's closing; no console, no wait.
void waitForKeyPress();

} // namespace tessarin
