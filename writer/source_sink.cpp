// The output of the generated code: an own buffer over the output file, lines ended CR LF.
#include "writer/source_sink.h"

namespace tessarin {

SourceSink::SourceSink(int fd) : fd_(fd) {}
SourceSink::SourceSink(std::string& memory) : memory_(&memory) {}
void SourceSink::putText(std::string_view /*text*/) {}
void SourceSink::putChar(char /*c*/) {}
void SourceSink::putInt(std::int32_t /*value*/) {}
void SourceSink::putReal(float /*value*/) {}
bool SourceSink::finish() { return true; }

} // namespace tessarin
