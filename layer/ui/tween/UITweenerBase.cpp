/*
 * Turns a tweener's easeType code into an easing, adding the class and field name to a rejected
 * code's error.
 */
#include "layer/ui/tween/UITweenerBase.h"

#include <stdexcept>
#include <string>


namespace quarn {

rt::Ease UITweenerBase::ease() const {
    try {
        return rt::Easing::fromCode(easeType);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(std::string(type().name) + ".easeType: " + e.what());
    }
}

}  // namespace quarn
