#pragma once
// Reading the skeleton and model files: type-checked access to JSON values that fails with AnimFileError naming
// the file, the element and the reason.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/math/Vector2.h"

namespace quarn::rt::detail {

using Json = nlohmann::json;

class AnimJson {
public:
    explicit AnimJson(std::string file) : file_(std::move(file)) {}

    const std::string& file() const noexcept { return file_; }

    // The document's top-level object, whose "format" must be `format`.
    Json parse(std::string_view text, const char* format) const;

    [[noreturn]] void fail(const std::string& element, const std::string& reason) const;
    // Refuses keys other than `keys`, naming the ones allowed.
    void allowKeys(const Json& object, const std::string& element, std::initializer_list<std::string_view> keys) const;

    const Json* find(const Json& object, const char* key) const;
    // An array under `key` (an empty one when the key is missing and not required).
    const Json& array(const Json& object, const char* key, const std::string& element, bool required) const;
    // An object under `key` (an empty one when the key is missing and not required).
    const Json& object(const Json& object, const char* key, const std::string& element, bool required) const;
    std::string string(const Json& object, const char* key, const std::string& element,
                       std::optional<std::string> fallback = std::nullopt) const;
    float number(const Json& object, const char* key, const std::string& element,
                 std::optional<float> fallback = std::nullopt) const;
    // A whole number of at least `min`.
    int integer(const Json& object, const char* key, const std::string& element, int min,
                std::optional<int> fallback = std::nullopt) const;
    bool boolean(const Json& object, const char* key, const std::string& element, bool fallback) const;
    // A flat array of numbers read as pairs (x0, y0, x1, y1, ...).
    std::vector<Vector2> points(const Json& object, const char* key, const std::string& element) const;
    // A flat array of indices into `vertexCount` vertices, three per triangle, at least one triangle.
    std::vector<std::uint32_t> triangles(const Json& object, const char* key, const std::string& element,
                                         int vertexCount) const;

    static std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
    static const char* typeName(const Json& value) noexcept;

private:
    std::string file_;
};

}  // namespace quarn::rt::detail
