#pragma once
#include "runtime/core/Component.h"

namespace quarn {

// The console host the start-up component calls after the script host; it has nothing to do on this product.
class QuarnConsole : public rt::Component {
    QUARN_OBJECT(QuarnConsole, rt::Component)
public:
    static void go() {}
    void onApplicationQuit() override {}
};

}  // namespace quarn
