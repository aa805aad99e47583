/*
 * Builds the error texts for references that are empty or whose object is gone: a none id reads as
 * never set, any other id as destroyed, with the object's last name from ObjectTable added when
 * there is one.
 */
#include "runtime/core/Errors.h"

#include "runtime/core/ObjectTable.h"
#include "runtime/core/Ref.h"
#include "runtime/core/TypeInfo.h"

namespace quarn::rt {

// With no id to inspect, the two cases can't be told apart, so the text names both.
DestroyedObjectError::DestroyedObjectError(const std::string& typeName)
    : std::runtime_error("the " + typeName + " has been destroyed or was never set") {}

DestroyedObjectError::DestroyedObjectError(const TypeInfo& type) : DestroyedObjectError(std::string(type.name)) {}

DestroyedObjectError::DestroyedObjectError(const TypeInfo& type, ObjectId id)
    : std::runtime_error(id.isNone() ? "the " + std::string(type.name) + " was never set"
                                     : destroyedObjectText(type.name, id)) {}

DestroyedObjectError::DestroyedObjectError(Text message) : std::runtime_error(std::move(message.text)) {}

std::string destroyedObjectText(std::string_view typeName, ObjectId id) {
    const std::string_view last = ObjectTable::lastName(id);
    std::string out = "the " + std::string(typeName);
    // An empty last name drops the quotes too, leaving "the Counter has been destroyed".
    if (!last.empty()) out += " '" + std::string(last) + "'";
    return out + " has been destroyed";
}

void throwMissingReference(std::string_view ownerType, std::string_view field, const TypeInfo& type, ObjectId id) {
    std::string text = std::string(ownerType);
    if (id.isNone()) {
        text += " has no " + std::string(field);
    } else {
        const std::string_view last = ObjectTable::lastName(id);
        text += "'s " + std::string(field);
        if (!last.empty()) text += " '" + std::string(last) + "'";
        text += " (" + std::string(type.name) + ") has been destroyed";
    }
    // The Text wrapper selects the constructor that keeps the message as it is; a bare string
    // would be taken for a type name and wrapped in a second sentence.
    throw DestroyedObjectError(DestroyedObjectError::Text{std::move(text)});
}

void throwDestroyed(const TypeInfo& type) { throw DestroyedObjectError(type); }
void throwDestroyed(const TypeInfo& type, ObjectId id) { throw DestroyedObjectError(type, id); }

}  // namespace quarn::rt
