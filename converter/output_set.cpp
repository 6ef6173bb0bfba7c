// The products of one input, published together.
#include "converter/output_set.h"

#include <cstdio>

namespace tessarin {

void OutputSet::name(std::string codePath, std::string headerPath, std::string picturePath,
                     OutputFile::Existing existing) {
    existing_ = existing;
    if (!codePath.empty()) {
        code_.emplace(std::move(codePath), OutputFile::Staging::Best, existing);
    }
    if (!headerPath.empty()) {
        header_.emplace(std::move(headerPath), OutputFile::Staging::Best, existing);
    }
    if (!picturePath.empty()) {
        picture_.emplace(std::move(picturePath), OutputFile::Staging::Best, existing);
    }
}

bool OutputSet::prepare(const Messages& messages) {
    for (std::optional<OutputFile>* product : {&code_, &header_, &picture_}) {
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
        const int error = picture_->lastError();
        discard();
        messages.cannotWrite(picture_->displayName(), error);
        return false;
    }
    return true;
}

bool OutputSet::publish(const Messages& messages) {
    for (std::optional<OutputFile>* product : {&code_, &header_, &picture_}) {
        if (*product && !(*product)->report((*product)->publish(), messages)) {
            discard();
            return false;
        }
    }
    return true;
}

void OutputSet::discard() {
    for (std::optional<OutputFile>* product : {&code_, &header_, &picture_}) {
        if (*product) {
            (*product)->discard();
        }
    }
}

} // namespace tessarin
