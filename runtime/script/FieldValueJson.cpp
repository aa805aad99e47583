/*
 * Converts a parsed JSON value into a FieldValue tree by recursion, and offers a setField() that
 * does so before passing the tree to the FieldValue overload.
 */
#include "runtime/script/FieldValueJson.h"

#include <nlohmann/json.hpp>

namespace quarn::rt {

FieldValue fieldValueFromJson(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::null:
        // A discarded value, the library's mark for a failed parse, becomes Null like a real null.
        case nlohmann::json::value_t::discarded: return FieldValue();
        case nlohmann::json::value_t::boolean: return FieldValue(json.get<bool>());
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        // Every number becomes a double, so integers beyond 2^53 may be rounded: 9007199254740993
        // turns into 9007199254740992.
        case nlohmann::json::value_t::number_float: return FieldValue(json.get<double>());
        case nlohmann::json::value_t::string: return FieldValue(json.get<std::string>());
        case nlohmann::json::value_t::array: {
            std::vector<FieldValue> items;
            items.reserve(json.size());
            for (const auto& e : json) items.push_back(fieldValueFromJson(e));
            return FieldValue::array(std::move(items));
        }
        case nlohmann::json::value_t::object: {
            std::vector<std::string> keys;
            std::vector<FieldValue> values;
            // Keys and values are appended in step, which pairs them by index. Their order is the
            // library's iteration order, not necessarily the file's.
            for (auto it = json.begin(); it != json.end(); ++it) {
                keys.push_back(it.key());
                values.push_back(fieldValueFromJson(it.value()));
            }
            return FieldValue::map(std::move(keys), std::move(values));
        }
        case nlohmann::json::value_t::binary: return FieldValue();
    }
    return FieldValue();
}

bool setField(Object& target, const ClassInfo& cls, std::string_view field, const nlohmann::json& value,
              std::string& error) {
    return setField(target, cls, field, fieldValueFromJson(value), error);
}

}  // namespace quarn::rt
