// Entry point of both editions; TESSARIN_EDITION names the edition in the first banner line.
#include "app/dialogue.h"

int main() {
    return tessarin::runDialogue(TESSARIN_EDITION);
}
