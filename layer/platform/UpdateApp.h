#pragma once
// Installing a downloaded app package, for scripts: a component class whose one operation is static.
#include <string>

#include "runtime/core/Component.h"

namespace quarn {

class UpdateApp : public rt::Component {
    QUARN_OBJECT(UpdateApp, rt::Component)
public:
    static void installApk(const std::string& downloadApk);
};

}  // namespace quarn
