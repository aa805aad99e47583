#pragma once
// A skeleton or model file that cannot be loaded. The message reads "<file>: <element>: <reason>", the element
// being where in the file the problem is (`skin "armor", slot "cape", attachment "cape"`, `drawables[2] "Head"`,
// or `document` for a file that is not JSON at all, such as a truncated one).

#include <string>

#include "runtime/core/Errors.h"

namespace quarn::rt {

class AnimFileError : public EngineError {
public:
    AnimFileError(std::string file, std::string element, const std::string& reason);

    const std::string& file() const noexcept { return file_; }
    const std::string& element() const noexcept { return element_; }

private:
    std::string file_;
    std::string element_;
};

}  // namespace quarn::rt
