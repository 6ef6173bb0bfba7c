// The console dialogue: banner, the two prompts, the conversion, the closing key wait.
#include "app/dialogue.h"

#include "app/console_input.h"
#include "app/key_wait.h"
#include "converter/ase_converter.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace tessarin {
namespace {

constexpr std::string_view kBannerStart = "Tessarin v";
constexpr std::string_view kBannerEnd = " takes a ASE file and creates a CPP file";
constexpr std::string_view kBannerSecond = "with the code in OpenGL of the 3D object that was in ";
constexpr std::string_view kBannerThird =
    "the ASE file. (Make sur you only have ONE object per ASE file)";
constexpr std::string_view kAuthorLine = "Programmer : Tessarin developers";
constexpr std::string_view kContactLine = "Email : tessarin@example.org";
constexpr std::string_view kNamePrompt = "Enter the name of the file\n";
constexpr std::string_view kKindMenu =
    "\nEnter \n1)To create a Dispay List \n2)To create a Vertex Array\n";
constexpr std::string_view kKindMenuLast = "3)To create Indexed Vertex Array\n";
constexpr std::string_view kClosingPrompt = "Press any key to exit";

// Text as it is: a "\n" inside moves to a new line but does not flush.
void putText(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// The end-of-line operation: a line end, then everything so far is on the screen.
void endLine() {
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printLine(std::string_view text) {
    putText(text);
    endLine();
}

void printBanner(std::string_view edition) {
    putText(kBannerStart);
    putText(edition);
    printLine(kBannerEnd);
    printLine(kBannerSecond);
    printLine(kBannerThird);
    endLine();
    printLine(kAuthorLine);
    printLine(kContactLine);
    endLine();
}

} // namespace

int runDialogue(std::string_view edition) {
    // Flushing is the dialogue's own business (the line ends and the reads do it), also when
    // standard output is a terminal, which would otherwise flush at every "\n".
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    // A file size limit then makes the write fail, which is reported, instead of killing the
    // program and leaving a partial output file behind.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    printBanner(edition);
    ConsoleInput input(stdin, stdout);
    putText(kNamePrompt);
    const std::string name = input.readWord();
    putText(kKindMenu);
    putText(kKindMenuLast);
    const std::int32_t kind = input.readInteger();

    AseConverter converter(name, kind, stdout);
    converter.run();
    printLine(kClosingPrompt);
    waitForKeyPress();
    return 0;
}

} // namespace tessarin
