#pragma once
#include <stdexcept>
#include <string>

namespace quarn::rt {

// A Java bridge failure that reaches the caller (and, through the binding, the calling script): no Java VM,
// a missing class, method or field, a value of the wrong type, or an exception the Java side threw.
class JavaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quarn::rt
