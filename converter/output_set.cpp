// The products of one input, published together.
#include "converter/output_set.h"

#include <cstdio>

namespace tessarin {

// Drives up to four output files as one through naming, preparation, writing and publication. The
// steps walk the same array of pointers to the optional files, so they share the order code,
// header, picture, page, and an optional that holds no file is passed over. Callers name the files
// first, then prepare them, write into them and publish. A failure in any step after the naming
// discards the whole set before false is returned.
void OutputSet::name(Paths paths, OutputFile::Existing existing) {
    existing_ = existing;
    const std::array<std::string*, 4> named{&paths.code, &paths.header, &paths.picture,
                                            &paths.page};
    const std::array<std::optional<OutputFile>*, 4> made = products();
    for (std::size_t i = 0; i < named.size(); ++i) {
        if (!named[i]->empty()) {
            made[i]->emplace(std::move(*named[i]), OutputFile::Staging::Best, existing);
        }
    }
}

bool OutputSet::prepare(const Messages& messages) {
    for (std::optional<OutputFile>* product : products()) {
        if (*product && !(*product)->report((*product)->prepare(), messages)) {
            discard();
            return false;
        }
    }
    return true;
}

bool OutputSet::writePicture(const std::vector<std::uint8_t>& png, const Messages& messages) {
    if (!picture_) {
        return true;
    }
    if (picture_->toStandardOutput()) {
        // Whatever the program put into the stream before comes first.
        std::fflush(stdout);
    }
    if (png.empty() || !picture_->writeAll(png.data(), png.size())) {
        // The error number is taken before discard() acts on this same file, so the message tells
        // of the write and not of the clean-up.
        const int error = picture_->lastError();
        discard();
        messages.cannotWrite(picture_->displayName(), error);
        return false;
    }
    return true;
}

bool OutputSet::publish(const Messages& messages) {
    for (std::optional<OutputFile>* product : products()) {
        if (*product && !(*product)->report((*product)->publish(), messages)) {
            discard();
            return false;
        }
    }
    return true;
}

void OutputSet::discard() {
    for (std::optional<OutputFile>* product : products()) {
        if (*product) {
            (*product)->discard();
        }
    }
}

} // namespace tessarin
