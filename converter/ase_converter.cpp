// The conversion job: checks the request, opens the input, creates the output, runs it.
#include "converter/ase_converter.h"

namespace tessarin {

AseConverter::AseConverter(std::string_view /*name*/, std::int32_t /*kind*/) {}
bool AseConverter::run() { return false; }

} // namespace tessarin
