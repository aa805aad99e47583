/*
 * Reads typed values out of parsed JSON and turns a failed check into an AnimFileError through
 * fail(). parse() comes first and yields the document; the typed readers then look a key up with
 * find(), settle a missing key by fallback or failure, and check the type before converting. The
 * element argument serves only to say in the message where the value stood.
 */
#include "runtime/anim/internal/AnimJson.h"

#include <cmath>
#include <limits>

#include "runtime/anim/AnimFileError.h"

namespace quarn::rt::detail {

namespace {
// A static object, because array() returns a reference and a temporary would be gone by the time
// the caller read it. emptyObject() does the same for object().
const Json& emptyArray() {
    static const Json a = Json::array();
    return a;
}
const Json& emptyObject() {
    static const Json o = Json::object();
    return o;
}
}  // namespace

Json AnimJson::parse(std::string_view text, const char* format) const {
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " tag; the position and the reason stay.
        if (std::size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        fail("document", "not valid JSON, or cut short: " + what);
    }
    if (!doc.is_object()) fail("document", std::string("the file must hold a JSON object, not ") + typeName(doc));
    const Json* f = find(doc, "format");
    // The type is tested before get<std::string>(), which would otherwise throw the library's own
    // type error for something like "format": 3.
    if (!f || !f->is_string() || f->get<std::string>() != format)
        fail("document", std::string("\"format\" must be \"") + format + "\"");
    return doc;
}

void AnimJson::fail(const std::string& element, const std::string& reason) const {
    throw AnimFileError(file_, element, reason);
}

// Stops at the first unknown key, so a file with several of them reports one at a time.
void AnimJson::allowKeys(const Json& object, const std::string& element,
                         std::initializer_list<std::string_view> keys) const {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view k : keys) known |= key == k;
        if (known) continue;
        std::string list;
        for (std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
        fail(element, "unknown key " + quoted(key) + "; the keys here are " + list);
    }
}

// A key holding JSON null is found, not missing. The typed readers therefore refuse null with a
// type message, even where a fallback exists. The pointer leads into the caller's object and lives
// no longer than it.
const Json* AnimJson::find(const Json& object, const char* key) const {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The result refers to the value inside the caller's object, or to the shared empty array, so the
// document must outlive its use.
const Json& AnimJson::array(const Json& object, const char* key, const std::string& element, bool required) const {
    const Json* v = find(object, key);
    if (!v) {
        if (required) fail(element, quoted(key) + " is missing");
        return emptyArray();
    }
    if (!v->is_array()) fail(element, quoted(key) + " must be an array, not " + typeName(*v));
    return *v;
}

const Json& AnimJson::object(const Json& object, const char* key, const std::string& element, bool required) const {
    const Json* v = find(object, key);
    if (!v) {
        if (required) fail(element, quoted(key) + " is missing");
        return emptyObject();
    }
    if (!v->is_object()) fail(element, quoted(key) + " must be an object, not " + typeName(*v));
    return *v;
}

std::string AnimJson::string(const Json& object, const char* key, const std::string& element,
                             std::optional<std::string> fallback) const {
    const Json* v = find(object, key);
    if (!v) {
        if (!fallback) fail(element, quoted(key) + " is missing");
        return *fallback;
    }
    if (!v->is_string()) fail(element, quoted(key) + " must be a string, not " + typeName(*v));
    return v->get<std::string>();
}

float AnimJson::number(const Json& object, const char* key, const std::string& element,
                       std::optional<float> fallback) const {
    const Json* v = find(object, key);
    if (!v) {
        if (!fallback) fail(element, quoted(key) + " is missing");
        return *fallback;
    }
    if (!v->is_number()) fail(element, quoted(key) + " must be a number, not " + typeName(*v));
    const double d = v->get<double>();
    // Checked after narrowing, because a value can be finite as a double and still overflow a
    // float: 1e39 is refused here. A tiny value such as 1e-50 passes and becomes 0.
    if (!std::isfinite(static_cast<float>(d))) fail(element, quoted(key) + " is too large for a float");
    return static_cast<float>(d);
}

// Judges the value, not how it is written: 3.0 is accepted as 3, while 2.5 is refused. The
// fallback is returned as given, without being compared with min, so a caller may use one below
// min to mean absent.
int AnimJson::integer(const Json& object, const char* key, const std::string& element, int min,
                      std::optional<int> fallback) const {
    const Json* v = find(object, key);
    if (!v) {
        if (!fallback) fail(element, quoted(key) + " is missing");
        return *fallback;
    }
    // 0.5 stands in for a value that is not a number, so that d is defined; the test below refuses
    // it either way.
    const double d = v->is_number() ? v->get<double>() : 0.5;
    if (!v->is_number() || d != std::floor(d) || d < min || d > std::numeric_limits<int>::max())
        fail(element, quoted(key) + " must be a whole number of at least " + std::to_string(min));
    return static_cast<int>(d);
}

// A missing key is never an error here, and the numbers 0 and 1 are not taken for booleans.
bool AnimJson::boolean(const Json& object, const char* key, const std::string& element, bool fallback) const {
    const Json* v = find(object, key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(element, quoted(key) + " must be true or false, not " + typeName(*v));
    return v->get<bool>();
}

// Reads [1, 2, 3, 4] as (1, 2) and (3, 4). An empty array passes and gives no points, so a caller
// that needs some must check. The inner loop tests both halves of a pair before either is stored,
// and names the exact element that failed.
std::vector<Vector2> AnimJson::points(const Json& object, const char* key, const std::string& element) const {
    const Json& a = array(object, key, element, true);
    if (a.size() % 2 != 0) fail(element, quoted(key) + " must hold x, y pairs: an even count of numbers");
    std::vector<Vector2> out;
    out.reserve(a.size() / 2);
    for (std::size_t i = 0; i < a.size(); i += 2) {
        for (std::size_t j = i; j < i + 2; ++j) {
            if (!a[j].is_number() || !std::isfinite(a[j].get<float>()))
                fail(element, quoted(key) + " element " + std::to_string(j) + " must be a number");
        }
        out.emplace_back(a[i].get<float>(), a[i + 1].get<float>());
    }
    return out;
}

std::vector<std::uint32_t> AnimJson::triangles(const Json& object, const char* key, const std::string& element,
                                               int vertexCount) const {
    const Json& a = array(object, key, element, true);
    if (a.empty() || a.size() % 3 != 0) fail(element, quoted(key) + " must hold three indices per triangle");
    std::vector<std::uint32_t> out;
    out.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A value that is not a number becomes -1, which the range test then refuses with the same
        // message. With a vertexCount of 4, indices 0 to 3 pass and 4 fails, so the result can
        // index the vertices without further checks.
        const double d = a[i].is_number() ? a[i].get<double>() : -1.0;
        if (d != std::floor(d) || d < 0 || d >= vertexCount)
            fail(element, quoted(key) + " element " + std::to_string(i) + " must be a vertex index from 0 to " +
                              std::to_string(vertexCount - 1));
        out.push_back(static_cast<std::uint32_t>(d));
    }
    return out;
}

// The texts carry their article because they end messages of the form "must be an array, not a
// string". The default case covers the library's three number types: signed, unsigned and floating
// point.
const char* AnimJson::typeName(const Json& value) noexcept {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::binary: return "binary data";
        case Json::value_t::discarded: return "nothing";
        default: return "a number";
    }
}

}  // namespace quarn::rt::detail
