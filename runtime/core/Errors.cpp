#include "runtime/core/Errors.h"

#include "runtime/core/Ref.h"
#include "runtime/core/TypeInfo.h"

namespace quarn::rt {

DestroyedObjectError::DestroyedObjectError(const std::string& typeName)
    : std::runtime_error("the " + typeName + " has been destroyed or was never set") {}

DestroyedObjectError::DestroyedObjectError(const TypeInfo& type) : DestroyedObjectError(std::string(type.name)) {}

void throwDestroyed(const TypeInfo& type) { throw DestroyedObjectError(type); }

}  // namespace quarn::rt
