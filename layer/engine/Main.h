#pragma once
#include "runtime/core/Component.h"

namespace quarn {

// The start-up component of the first scene: before its first frame it starts the script host, then the console.
class Main : public rt::Component {
    QUARN_OBJECT(Main, rt::Component)
public:
    void onFirstFrame() override;
};

}  // namespace quarn
