#pragma once
// How the text widgets measure and cut texts. Widths are sums of whole-unit glyph advances taken from the
// label's font at the label's font size and style, one per UTF-16 code unit (a character outside the Basic
// Multilingual Plane counts as its two units, as the font answers for each). Texts arrive as UTF-8 and are
// walked in place, so measuring allocates nothing.

#include <cstddef>
#include <string_view>

#include "runtime/text/FontStyle.h"

namespace quarn::rt {
class Component;
class Font;
class TextLabel;
class UiRect;
}  // namespace quarn::rt

namespace quarn::detail {

// Prepares the glyphs of the whole text, then adds the advance of every UTF-16 code unit; units the font could
// not prepare (a size outside the font's range) add nothing. Saturates at the largest int.
int sumOfAdvances(rt::Font& font, std::string_view utf8, int size, rt::FontStyle style);
// sumOfAdvances with the label's font (or the default font), font size and style.
int measureWithLabel(const rt::TextLabel& label, std::string_view utf8);

// Length of the text in UTF-16 code units (malformed bytes count as the one unit of U+FFFD they become).
std::size_t utf16Length(std::string_view utf8);
// The number of bytes that hold the text's first `units` UTF-16 code units. A count that falls between the two
// units of a surrogate pair leaves the whole pair out: half a pair is not a character.
std::size_t utf8BytesForUnits(std::string_view utf8, std::size_t units);
// Bytes of the first character (code point); 0 for an empty text.
std::size_t firstCharacterBytes(std::string_view utf8);

// Truncates towards zero, saturating at the int range (NaN gives 0).
int truncateToInt(float value);

// The UiRect on the component's object; throws rt::EngineError naming `role` and the object when there is none.
rt::UiRect& rectOf(const rt::Component& component, const char* role);

}  // namespace quarn::detail
