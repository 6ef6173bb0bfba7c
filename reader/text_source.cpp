// The input as the reader sees it: bytes in large blocks, in text mode.
#include "reader/text_source.h"

namespace tessarin {

TextSource::TextSource(int /*fd*/, std::size_t /*chunkSize*/) {}
TextSource::TextSource(std::string_view /*bytes*/, std::size_t /*chunkSize*/) {}

} // namespace tessarin
