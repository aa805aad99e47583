// PNG decoding: any bytes give a texture of the declared size or a std::runtime_error.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "runtime/ui/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto t = quarn::rt::Texture::decodePng(data, size);
        if (t && t->pixels().size() != static_cast<std::size_t>(t->width()) * t->height() * 4) std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
