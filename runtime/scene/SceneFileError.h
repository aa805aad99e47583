#pragma once
#include "runtime/core/Errors.h"

namespace quarn::rt {

// A scene or prefab file that cannot be loaded. The message names the file, the object path inside it, the
// component and the field where the problem is, as far as they apply.
class SceneFileError : public EngineError {
public:
    using EngineError::EngineError;
};

}  // namespace quarn::rt
