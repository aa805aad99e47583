#pragma once
// Recognises one rich-text tag at a position of a UTF-16 text: <b> </b> <i> </i> <size=N> </size>
// <color=#RRGGBB> <color=#RRGGBBAA> <color=name> </color>. Names are matched without regard to case, values may be
// quoted. Anything else starting with '<' is not a tag and is drawn as text.

#include "runtime/math/Color.h"

#include <cstddef>
#include <string_view>

namespace quarn::rt::text_internal {

enum class TagKind { None, BoldOpen, BoldClose, ItalicOpen, ItalicClose, SizeOpen, SizeClose, ColorOpen, ColorClose };

struct RichTextTag {
  TagKind kind = TagKind::None;
  std::size_t length = 0;  // code units from '<' to '>' inclusive
  int size = 0;            // SizeOpen: the size in units, 1..kMaxTagSize
  Color color;             // ColorOpen
};

constexpr int kMaxTagSize = 1024;

// `at` indexes a '<'. Returns kind None when the text there is not a well-formed tag.
RichTextTag parseRichTextTag(std::u16string_view text, std::size_t at);

// Colour names understood by <color=name>, e.g. "red" or "orange"; false if unknown.
bool namedColor(std::u16string_view name, Color& out);

}  // namespace quarn::rt::text_internal
