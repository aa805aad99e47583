#pragma once
// A fault in an input script, with the source name and 1-based line number in the message and as fields.

#include <stdexcept>
#include <string>

namespace quarn::rt {

class InputScriptError : public std::runtime_error {
public:
    // The message reads "<source>:<line>: <problem>".
    InputScriptError(std::string source, int line, const std::string& problem);

    const std::string& source() const noexcept { return source_; }
    int line() const noexcept { return line_; }

private:
    std::string source_;
    int line_;
};

}  // namespace quarn::rt
