// The products of one input, made and published together: the code, its header, the picture and
// the viewer page, both-or-neither. Each is written unnamed and appears under its name only when
// every one of them is complete; when one fails, none is kept.
#pragma once

#include "converter/messages.h"
#include "converter/output_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessarin {

class OutputSet {
public:
    OutputSet() = default;
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // The path of each product; an empty path: that product is not made.
    struct Paths {
        std::string code;
        std::string header;
        std::string picture;
        std::string page;
    };

    // Names the products and how an existing file is met. Creates nothing yet.
    void name(Paths paths, OutputFile::Existing existing);

    // Makes the unpublished files in the order code, header, picture, page; false, reported,
    // when one cannot be made (those made before are dropped then).
    bool prepare(const Messages& messages);

    OutputFile* code() { return code_ ? &*code_ : nullptr; }
    OutputFile* header() { return header_ ? &*header_ : nullptr; }
    OutputFile* picture() { return picture_ ? &*picture_ : nullptr; }
    OutputFile* page() { return page_ ? &*page_ : nullptr; }

    // Writes the picture's bytes whole; false, reported, when not every byte reached it (every
    // product is dropped then).
    bool writePicture(const std::vector<std::uint8_t>& png, const Messages& messages);

    // Gives every product its name, code first; false, reported, when one cannot be published
    // (every product is dropped or removed then).
    bool publish(const Messages& messages);

    // Drops the unpublished products, or removes the published ones.
    void discard();

private:
    OutputFile::Existing existing_ = OutputFile::Existing::Keep;
    std::optional<OutputFile> code_;
    std::optional<OutputFile> header_;
    std::optional<OutputFile> picture_;
    std::optional<OutputFile> page_;

    std::array<std::optional<OutputFile>*, 4> products() {
        return {&code_, &header_, &picture_, &page_};
    }
};

} // namespace tessarin
