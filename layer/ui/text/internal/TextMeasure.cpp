/*
 * Walks UTF-8 texts one code point at a time, with decodeUtf8 moving the byte index forward, and
 * counts in UTF-16 units so that widths, lengths and cuts agree. Measuring first asks the font for
 * the glyphs and then adds up their advances. The helpers keep no state between calls.
 */
#include "layer/ui/text/internal/TextMeasure.h"

#include <climits>
#include <cmath>
#include <string>

#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/text/CharacterInfo.h"
#include "runtime/text/Font.h"
#include "runtime/text/Utf.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn::detail {

namespace {

long long advanceOf(const rt::Font& font, char16_t unit, int size, rt::FontStyle style) {
    rt::CharacterInfo info;
    return font.getCharacterInfo(unit, info, size, style) ? info.advance : 0;
}

}  // namespace

int sumOfAdvances(rt::Font& font, std::string_view utf8, int size, rt::FontStyle style) {
    font.requestCharactersInTexture(utf8, size, style);
    long long sum = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = rt::decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here; its upper ten bits give the unit 0xD83D and its lower
            // ten give 0xDE00.
            cp -= 0x10000;
            sum += advanceOf(font, static_cast<char16_t>(0xD800 + (cp >> 10)), size, style);
            sum += advanceOf(font, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)), size, style);
        } else {
            sum += advanceOf(font, static_cast<char16_t>(cp), size, style);
        }
        // Checked after each character, so the cast below never meets a sum above the int range.
        if (sum >= INT_MAX) return INT_MAX;
    }
    return static_cast<int>(sum);
}

int measureWithLabel(const rt::TextLabel& label, std::string_view utf8) {
    std::shared_ptr<rt::Font> font = label.fontForRendering();
    return sumOfAdvances(*font, utf8, label.fontSize(), label.fontStyle());
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) units += rt::decodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
    return units;
}

std::size_t utf8BytesForUnits(std::string_view utf8, std::size_t units) {
    std::size_t i = 0;
    std::size_t counted = 0;
    while (i < utf8.size()) {
        // Decoding moves a copy, so i still marks the end of the last whole character that fits:
        // with units 2, "a" followed by U+1F600 stops at byte 1.
        std::size_t next = i;
        const std::size_t width = rt::decodeUtf8(utf8, next) >= 0x10000 ? 2 : 1;
        if (counted + width > units) break;
        counted += width;
        i = next;
    }
    return i;
}

std::size_t firstCharacterBytes(std::string_view utf8) {
    if (utf8.empty()) return 0;
    std::size_t i = 0;
    rt::decodeUtf8(utf8, i);
    return i;
}

int truncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2147483648 is exact as a float, while INT_MAX would round up to it; casting a float outside
    // the int range is undefined.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

rt::UiRect& rectOf(const rt::Component& component, const char* role) {
    rt::SceneObject* o = component.sceneObject();
    rt::UiRect* r = o ? o->getComponent<rt::UiRect>() : nullptr;
    if (!r) {
        throw rt::EngineError(std::string(role) + " \"" + (o ? o->name() : std::string("?")) +
                              "\" has no UiRect; text widgets work on UI objects");
    }
    return *r;
}

}  // namespace quarn::detail
