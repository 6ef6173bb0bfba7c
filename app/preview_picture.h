// The preview picture of the command line: a PNG file created new, written whole or removed.
#pragma once

#include "converter/output_file.h"
#include "preview/image.h"

#include <cstdio>
#include <string>

namespace tessarin {

// One PNG destination: a file that is created new, never replacing anything, or standard output.
// Problems are printed to the message stream in the words the converter uses for its code
// output, each line followed by a flush. Never throws but what allocation throws.
class PreviewPicture {
public:
    // name: the file to create, or kStandardOutputName for standard output.
    // messages: where problems are printed (not owned).
    PreviewPicture(std::string name, std::FILE* messages);

    // Creates the file, so that nothing can take its name before the picture is written.
    // False, reported, when the name is taken or the file cannot be created: nothing is changed
    // then. Standard output needs no creation.
    bool create();

    // Encodes image as PNG and writes it whole, after create() succeeded, then closes the file.
    // False, reported, when not every byte reached its destination; the file is then removed.
    bool write(const Image& image);

    // Removes the created file, written or not, while its name still denotes that very file.
    void discard() { file_.removeCreated(); }

private:
    bool toStandardOutput() const;
    void printLine(const std::string& text) const;

    std::string name_;
    std::FILE* messages_;
    OutputFile file_;
};

} // namespace tessarin
