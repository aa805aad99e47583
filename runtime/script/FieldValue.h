#pragma once
// A value for a field that comes from outside scripts (scene and prefab files): a JSON-like tree whose leaves
// may also be engine objects that the loader has already resolved (references to other objects of the file
// or to resources). setField() writes one through the registry, by field name, whatever the field's access
// (scene-only fields included). It knows nothing of Lua, so the scene loader needs no binding headers; the
// conversions into C++ fields live with the registration templates (FieldValueConvert.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {

class ClassInfo;
class ClassRegistry;

class FieldValue {
public:
    enum class Type : std::uint8_t { Null, Boolean, Number, String, Array, Map, Object };

    FieldValue() = default;
    FieldValue(std::nullptr_t) {}
    FieldValue(bool b) : type_(Type::Boolean), boolean_(b) {}
    FieldValue(double n) : type_(Type::Number), number_(n) {}
    FieldValue(int n) : type_(Type::Number), number_(n) {}
    FieldValue(std::string s) : type_(Type::String), string_(std::move(s)) {}
    FieldValue(const char* s) : type_(Type::String), string_(s ? s : "") {}
    static FieldValue array(std::vector<FieldValue> items);
    // Members keep their order (value classes may be given positionally as arrays instead).
    static FieldValue map(std::vector<std::string> keys, std::vector<FieldValue> values);
    // An engine object reference; null is a Null value.
    static FieldValue object(Object* object);

    Type type() const noexcept { return type_; }
    bool isNull() const noexcept { return type_ == Type::Null; }
    bool boolean() const noexcept { return boolean_; }
    double number() const noexcept { return number_; }
    const std::string& string() const noexcept { return string_; }
    const std::vector<FieldValue>& items() const noexcept { return items_; }  // Array elements, Map values
    const std::vector<std::string>& keys() const noexcept { return keys_; }   // Map keys
    Object* object() const noexcept { return object_.get(); }
    const FieldValue* find(std::string_view key) const noexcept;
    // "a number", "a string", "an object reference" ... for messages.
    const char* describe() const noexcept;

private:
    Type type_ = Type::Null;
    bool boolean_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<FieldValue> items_;
    std::vector<std::string> keys_;
    Ref<Object> object_;
};

// Sets `field` of `target` (looked up on `cls`, inherited fields included, scene-only ones too). Returns false
// with `error` naming the field and the problem when there is no such field, it cannot be set, or the value
// does not fit. `cls` must be the target's class or one of its bases.
bool setField(Object& target, const ClassInfo& cls, std::string_view field, const FieldValue& value,
              std::string& error);
// As above, with the class found from the object's runtime type.
bool setField(Object& target, const ClassRegistry& registry, std::string_view field, const FieldValue& value,
              std::string& error);

}  // namespace quarn::rt
