#pragma once
// nlohmann::json for the scene-file loader: JSON -> FieldValue, and setField straight from JSON.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

#include "runtime/script/FieldValue.h"

namespace quarn::rt {

// Objects become Maps, arrays Arrays; numbers, strings, booleans and null map directly. JSON has no object
// references: the loader resolves those itself and builds FieldValue::object() values.
FieldValue fieldValueFromJson(const nlohmann::json& json);

// setField(target, cls, field, fieldValueFromJson(value), error).
bool setField(Object& target, const ClassInfo& cls, std::string_view field, const nlohmann::json& value,
              std::string& error);

}  // namespace quarn::rt
