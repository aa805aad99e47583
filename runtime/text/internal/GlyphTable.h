#pragma once
// Open-addressing hash table from a packed (character, size, style) key to a glyph. Lookups touch two flat
// arrays and never allocate; the table only grows when new glyphs are prepared. The metrics themselves never move
// (a deque), so references to them stay valid while more glyphs are prepared.

#include "runtime/text/Font.h"
#include "runtime/text/FontStyle.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace quarn::rt::text_internal {

// Zero never occurs as a key because size >= 1 occupies the top bits, so it marks empty slots.
constexpr std::uint64_t glyphKey(char32_t ch, int size, FontStyle style) {
  return static_cast<std::uint64_t>(ch & 0x1FFFFFu) | (static_cast<std::uint64_t>(style) << 21) |
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) << 23);
}

class GlyphTable {
public:
  GlyphTable() { rehash(256); }

  const GlyphEntry* find(std::uint64_t key) const {
    std::size_t i = slotOf(key);
    while (true) {
      std::uint64_t k = keys_[i];
      if (k == key) return values_[i];
      if (k == 0) return nullptr;
      i = (i + 1) & mask_;
    }
  }

  // The key must not be present yet.
  const GlyphEntry& insert(std::uint64_t key, const GlyphEntry& value) {
    if ((count_ + 1) * 2 > keys_.size()) rehash(keys_.size() * 2);
    std::size_t i = slotOf(key);
    while (keys_[i] != 0) i = (i + 1) & mask_;
    keys_[i] = key;
    store_.push_back(value);
    values_[i] = &store_.back();
    ++count_;
    return store_.back();
  }

  std::size_t size() const { return count_; }
  // Every glyph, for refreshing their quads when the glyph texture grows.
  std::deque<GlyphEntry>& entries() { return store_; }

private:
  std::size_t slotOf(std::uint64_t key) const {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key) & mask_;
  }

  void rehash(std::size_t capacity) {
    std::vector<std::uint64_t> oldKeys(capacity, 0);
    std::vector<const GlyphEntry*> oldValues(capacity);
    oldKeys.swap(keys_);
    oldValues.swap(values_);
    mask_ = capacity - 1;
    count_ = 0;
    for (std::size_t j = 0; j < oldKeys.size(); ++j) {
      if (oldKeys[j] == 0) continue;
      std::size_t i = slotOf(oldKeys[j]);
      while (keys_[i] != 0) i = (i + 1) & mask_;
      keys_[i] = oldKeys[j];
      values_[i] = oldValues[j];
      ++count_;
    }
  }

  std::vector<std::uint64_t> keys_;
  std::vector<const GlyphEntry*> values_;
  std::deque<GlyphEntry> store_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace quarn::rt::text_internal
