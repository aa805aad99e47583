// Input scripts for headless runs: any text parses or fails with std::runtime_error naming the line.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "runtime/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        quarn::rt::InputScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
