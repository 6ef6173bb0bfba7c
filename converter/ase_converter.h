// The conversion job: checks the request, opens the input, creates the output, runs it.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessarin {

class AseConverter {
public:
    AseConverter(std::string_view name, std::int32_t kind);
    virtual ~AseConverter() = default;

    AseConverter(const AseConverter&) = delete;
    AseConverter& operator=(const AseConverter&) = delete;

    bool run();
};

} // namespace tessarin
