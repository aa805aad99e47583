/*
 * Holds an editable string as code points in chars_, with utf8_, the label's display text and a
 * character-to-UTF-16 table derived from it. Pointer handlers and the event system give the field
 * focus and place anchor_ and focus_, the two ends of the selection. While focused, onUpdate()
 * replays the frame's input events in order through insert() and handleKey(), which edit chars_
 * and call textChanged() to rebuild what is derived. Anything that alters the caret's look sets
 * caretDirty_, and onLateUpdate() then redraws the caret or selection quads from the label's
 * generated text layout.
 */
#include "runtime/ui/controls/TextField.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/text/TextGenerator.h"
#include "runtime/text/Utf.h"
#include "runtime/ui/RectUtility.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/core/Utf8.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/controls/TextFieldCaret.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn::rt {

namespace {

constexpr const char* kCaretObjectName = "TextField Caret";

// decodeUtf8() moves i past the bytes it consumed, so the loop has no increment of its own.
void decodeInto(std::string_view utf8, std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) out.push_back(decodeUtf8(utf8, i));
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Letters, digits and everything else that is neither space nor ASCII punctuation belong to a word.
bool isWordChar(char32_t c) {
    // 0x3000 is the ideographic space, the one non-ASCII character that separates words here.
    if (c == U' ' || c == U'\t' || c == U'\n' || c == 0x3000) return false;
    // std::isalnum() is defined for unsigned char values and EOF, so it is asked about ASCII
    // alone. Everything above counts as a word character, so an unbroken run of Chinese or
    // Japanese text is one word.
    if (c < 0x80) return std::isalnum(static_cast<int>(c)) || c == U'_';
    return true;
}

// Refuses the control ranges below 0x20 and from 0x7F to 0x9F, surrogates, and values past the end
// of Unicode. Tab and new line fail here too; acceptsAt() lets the new line in separately.
bool isPrintable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !isSurrogate(c) && c <= 0x10FFFF; }

}  // namespace

// units_ holds one entry more than there are characters, so an empty field still needs its closing
// 0: unitOf() and units_.back() read it before any text is set.
TextField::TextField() { units_.push_back(0); }

// Focus, drag, Shift and blink state are not in the list, so a copy does not start out being
// edited.
TextField::TextField(const TextField& other)
    : Selectable(other),
      chars_(other.chars_),
      utf8_(other.utf8_),
      textComponent_(other.textComponent_),
      placeholder_(other.placeholder_),
      characterLimit_(other.characterLimit_),
      contentType_(other.contentType_),
      multiLine_(other.multiLine_),
      asterisk_(other.asterisk_),
      caretBlinkRate_(other.caretBlinkRate_),
      caretWidth_(other.caretWidth_),
      caretColor_(other.caretColor_),
      selectionColor_(other.selectionColor_),
      onValueChanged_(other.onValueChanged_),
      onSubmit_(other.onSubmit_),
      anchor_(other.anchor_),
      focus_(other.focus_),
      caret_(other.caret_),
      units_(other.units_),
      display_(other.display_) {
    // A caret copied along with the label is the copy's own; the original's caret stays the original's.
    if (caret_.id() == other.caret_.id()) caret_ = nullptr;
}

TextField::~TextField() = default;

// --- value -----------------------------------------------------------------------------------------------------

void TextField::setText(std::string_view utf8) {
    std::u32string next;
    decodeInto(utf8, next);
    // The limit counts code points, not bytes or UTF-16 units. Text set from code is cut to it but
    // does not pass through acceptsAt(), which judges inserted characters.
    if (characterLimit_ > 0 && next.size() > static_cast<std::size_t>(characterLimit_)) next.resize(characterLimit_);
    // Setting an equal text, after the cut, raises no event and leaves the caret alone.
    if (next == chars_) return;
    chars_ = std::move(next);
    anchor_ = std::min(anchor_, characterCount());
    focus_ = std::min(focus_, characterCount());
    textChanged();
    onValueChanged_.invoke(utf8_);
}

// Must follow every change to chars_, since the label, utf8_ and units_ are all derived from it.
// It does not raise onValueChanged_: setText() and applyLimit() do so themselves, and onUpdate()
// does it once for all the edits of a frame.
void TextField::textChanged() {
    utf8_.clear();
    for (char32_t c : chars_) appendUtf8(utf8_, c);
    refreshLabel();
    restartBlink();
}

void TextField::refreshLabel() {
    // The label's text and the table from characters to its UTF-16 indices.
    display_.clear();
    units_.clear();
    int unit = 0;
    const bool masked = contentType_ == TextFieldContentType::Password;
    for (char32_t c : chars_) {
        units_.push_back(unit);
        // Units are counted from the character shown, not the one stored, because layout indices
        // refer to the label's text. A stored character that needs two units takes one when it is
        // masked by "*".
        const char32_t shown = masked ? asterisk_ : c;
        appendUtf8(display_, shown);
        unit += shown >= 0x10000 ? 2 : 1;
    }
    // The closing entry is the total length: "a", a two-unit emoji and "b" give 0, 1, 3, 4.
    units_.push_back(unit);
    if (TextLabel* label = textComponent_.get()) {
        if (label->text() != display_) label->setText(display_);
    }
    if (Graphic* p = placeholder_.get()) p->setEnabled(chars_.empty());
    caretDirty_ = true;
}

// Covers the half-open range between the two ends, whichever comes first; equal ends give an empty
// string.
std::string TextField::selectedText() const {
    std::string out;
    const int a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
    for (int i = a; i < b; ++i) appendUtf8(out, chars_[i]);
    return out;
}

// --- settings --------------------------------------------------------------------------------------------------

TextLabel* TextField::textComponent() const { return textComponent_.get(); }

void TextField::setTextComponent(TextLabel* label) {
    if (textComponent_.get() == label) return;
    // The caret object is a child of the old label, so it goes when the label is replaced.
    // ensureCaret() builds another under the new label when it is next needed.
    if (TextFieldCaret* c = caret_.get()) {
        Engine* engine = Engine::tryCurrent();
        if (engine && c->sceneObject()) engine->destroy(c->sceneObject());
        caret_ = nullptr;
    }
    textComponent_ = label;
    // With markup interpreted, the laid-out characters would no longer match display_ one for one,
    // and the index table would point at the wrong places.
    if (label) label->setRichText(false);
    refreshLabel();
}

Graphic* TextField::placeholder() const { return placeholder_.get(); }

void TextField::setPlaceholder(Graphic* graphic) {
    if (placeholder_.get() == graphic) return;
    placeholder_ = graphic;
    if (graphic) graphic->setEnabled(chars_.empty());
}

void TextField::setCharacterLimit(int limit) {
    if (limit < 0) throw std::invalid_argument("the limit " + std::to_string(limit) + " is negative; 0 is no limit");
    characterLimit_ = limit;
    applyLimit();
}

// A limit of 0 means none. Otherwise the tail is cut and both selection ends are pulled back
// inside the text before anything reads them as indices.
void TextField::applyLimit() {
    if (characterLimit_ == 0 || characterCount() <= characterLimit_) return;
    chars_.resize(characterLimit_);
    anchor_ = std::min(anchor_, characterLimit_);
    focus_ = std::min(focus_, characterLimit_);
    textChanged();
    onValueChanged_.invoke(utf8_);
}

void TextField::setContentType(TextFieldContentType type) {
    if (int(type) < 0 || int(type) > int(TextFieldContentType::Password)) {
        throw std::invalid_argument("content type " + std::to_string(int(type)) +
                                    " is not Standard, Integer, Decimal or Password");
    }
    if (contentType_ == type) return;
    // Text already in the field is kept as it is; the type decides what insert() accepts from now
    // on and whether the label is masked.
    contentType_ = type;
    refreshLabel();
}

void TextField::setMultiLine(bool multiLine) { multiLine_ = multiLine; }

std::string TextField::asteriskChar() const {
    std::string out;
    appendUtf8(out, asterisk_);
    return out;
}

void TextField::setAsteriskChar(std::string_view utf8) {
    std::u32string cs;
    decodeInto(utf8, cs);
    // U+FFFD, the Unicode replacement character, counts as printable, so it needs a refusal of its
    // own.
    if (cs.size() != 1 || !isPrintable(cs[0]) || cs[0] == 0xFFFD) {
        throw std::invalid_argument("\"" + std::string(utf8) + "\" is not one printable character");
    }
    if (asterisk_ == cs[0]) return;
    asterisk_ = cs[0];
    refreshLabel();
}

void TextField::setCaretBlinkRate(float rate) {
    // Written as a negated comparison so that NaN, for which every ordered comparison is false, is
    // refused as well.
    if (!(rate >= 0.0f) || !std::isfinite(rate)) {
        throw std::invalid_argument("the blink rate " + std::to_string(rate) + " is not a finite number from 0");
    }
    caretBlinkRate_ = rate;
}

void TextField::setCaretWidth(float width) {
    if (!(width >= 0.0f) || !std::isfinite(width)) {
        throw std::invalid_argument("the caret width " + std::to_string(width) + " is not a finite number from 0");
    }
    caretWidth_ = width;
    caretDirty_ = true;
}

void TextField::setCaretColor(const Color& c) {
    caretColor_ = c;
    caretDirty_ = true;
}

void TextField::setSelectionColor(const Color& c) {
    selectionColor_ = c;
    caretDirty_ = true;
}

// --- caret and selection ---------------------------------------------------------------------------------------

void TextField::select(int anchor, int focus) {
    const int n = characterCount();
    anchor = std::clamp(anchor, 0, n);
    focus = std::clamp(focus, 0, n);
    // An unchanged selection does not restart the blink, so repeating the same position leaves the
    // caret's rhythm alone.
    if (anchor == anchor_ && focus == focus_) return;
    anchor_ = anchor;
    focus_ = focus;
    restartBlink();
    caretDirty_ = true;
}

void TextField::setCaretPosition(int position) { select(position, position); }
void TextField::setSelectionAnchorPosition(int position) { select(position, focus_); }
void TextField::setSelectionFocusPosition(int position) { select(anchor_, position); }

// Extending keeps the anchor and moves the focus end; otherwise both ends meet at the new
// position, which is a plain caret.
void TextField::moveCaret(int to, bool extend) { select(extend ? anchor_ : to, to); }

// Counting from now makes the caret visible right after a move or an edit, since each blink period
// begins with its shown half. Without a current engine the old start time stays.
void TextField::restartBlink() {
    if (Engine* e = Engine::tryCurrent()) blinkStart_ = e->clocks().realtimeSinceStartup();
    caretDirty_ = true;
}

void TextField::selectWordAt(int index) {
    const int n = characterCount();
    // The mask shows no word boundaries, so the whole text is taken.
    if (contentType_ == TextFieldContentType::Password) {
        select(0, n);
        return;
    }
    index = std::clamp(index, 0, n);
    // A press just after a word's last character takes that word.
    int probe = index < n && isWordChar(chars_[index]) ? index : index - 1;
    // Neither side of the index touches a word, or the index is 0 with no word character there:
    // only the caret is placed. In "foo bar", index 3 is the space, so the probe falls back to 2
    // and the selection becomes 0 to 3.
    if (probe < 0 || !isWordChar(chars_[probe])) {
        select(index, index);
        return;
    }
    int a = probe, b = probe + 1;
    while (a > 0 && isWordChar(chars_[a - 1])) --a;
    while (b < n && isWordChar(chars_[b])) ++b;
    select(a, b);
}

// --- editing ---------------------------------------------------------------------------------------------------

bool TextField::acceptsAt(char32_t c, int at, int gapFrom, int gapTo) const {
    // A new line passes this test in a multi-line field, yet Integer and Decimal still refuse it
    // further down because it is no digit, minus or point.
    if (!isPrintable(c) && !(c == U'\n' && multiLine_)) return false;
    if (contentType_ == TextFieldContentType::Standard || contentType_ == TextFieldContentType::Password) return true;
    // Integer and decimal: judged against the text as it is once the selection [gapFrom, gapTo) is gone.
    const int n = characterCount();
    // The first character that survives: the one after the gap if the gap starts the text, else
    // the one at 0. With "-12" and the caret at 0 a "5" is refused, but with the minus selected
    // firstAt is 1, so the "5" is accepted and gives "512".
    const int firstAt = gapFrom == 0 ? gapTo : 0;
    const bool minusFirst = firstAt < n && chars_[firstAt] == U'-';
    if (at == 0 && minusFirst) return false;  // nothing goes in front of a minus sign
    if (isDigit(c)) return true;
    if (c == U'-') return at == 0;
    if (c == U'.' && contentType_ == TextFieldContentType::Decimal) {
        // Points inside the gap are skipped because they are about to go, so a selected "." can be
        // replaced by another while a second one elsewhere is refused.
        for (int i = 0; i < n; ++i) {
            if ((i < gapFrom || i >= gapTo) && chars_[i] == U'.') return false;
        }
        return true;
    }
    return false;
}

// Leaves the caret at the start of the gap. It does not refresh anything, so the caller must call
// textChanged() once its edit is complete.
void TextField::eraseRange(int from, int to) {
    if (from >= to) return;
    chars_.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    anchor_ = focus_ = from;
}

bool TextField::deleteSelection() {
    if (anchor_ == focus_) return false;
    eraseRange(std::min(anchor_, focus_), std::max(anchor_, focus_));
    return true;
}

// Characters are judged one at a time against the text as it stands after the previous one.
// Pasting "1.2.3" into an empty Decimal field therefore keeps "1.23". Returns whether anything
// went in; raising onValueChanged_ is left to the caller.
bool TextField::insert(std::u32string_view text) {
    bool changed = false;
    for (char32_t c : text) {
        const int from = std::min(anchor_, focus_), to = std::max(anchor_, focus_);
        // The selected characters do not count, as they would be replaced: with a limit of 5 and a
        // full field, selecting 2 leaves 3, so typing still works.
        if (characterLimit_ > 0 && characterCount() - (to - from) >= characterLimit_) break;
        // A refused character leaves the selection alone; an accepted one replaces it.
        if (!acceptsAt(c, from, from, to)) continue;
        eraseRange(from, to);
        chars_.insert(chars_.begin() + from, c);
        anchor_ = focus_ = from + 1;
        changed = true;
    }
    if (changed) textChanged();
    return changed;
}

// Returns true when the text changed, so that onUpdate() can raise one event for the frame; moves
// of the caret return false.
bool TextField::handleKey(Key key) {
    const int n = characterCount();
    const bool shift = shiftHeld_.value;
    bool changed = false;
    switch (key) {
        case Key::Shift: shiftHeld_ = true; return false;
        case Key::Backspace:
            // With a selection, Backspace removes just that. Only when there was none does it take
            // the character before the caret, and at position 0 it does nothing.
            if (!(changed = deleteSelection()) && focus_ > 0) {
                eraseRange(focus_ - 1, focus_);
                changed = true;
            }
            break;
        case Key::Delete:
            if (!(changed = deleteSelection()) && focus_ < n) {
                eraseRange(focus_, focus_ + 1);
                changed = true;
            }
            break;
        case Key::Left:
            // Without Shift, a selection collapses to its left edge instead of moving one step
            // from the focus end; Right does the same towards its right edge.
            if (!shift && hasSelectedText()) {
                moveCaret(std::min(anchor_, focus_), false);
            } else {
                moveCaret(std::max(0, focus_ - 1), shift);
            }
            return false;
        case Key::Right:
            if (!shift && hasSelectedText()) {
                moveCaret(std::max(anchor_, focus_), false);
            } else {
                moveCaret(std::min(n, focus_ + 1), shift);
            }
            return false;
        case Key::Up:
        case Key::Down:
            if (multiLine_) moveCaret(verticalMove(focus_, key == Key::Up ? -1 : 1), shift);
            return false;
        case Key::Home: moveCaret(multiLine_ ? lineStart(focus_) : 0, shift); return false;
        case Key::End: moveCaret(multiLine_ ? lineEnd(focus_) : n, shift); return false;
        case Key::Enter:
            if (multiLine_) return insert(U"\n");
            // utf8_ is already up to date here, because insert() and the deleting keys refresh it
            // at once. Listeners run while the field is still focused.
            onSubmit_.invoke(utf8_);
            deactivate();
            return false;
        case Key::Escape: deactivate(); return false;
        case Key::Tab:
        case Key::Control: return false;
    }
    if (changed) textChanged();
    return changed;
}

// --- focus -----------------------------------------------------------------------------------------------------

void TextField::activate() {
    // May leave the field unfocused, so callers that go on to use the focus have to check focused_
    // afterwards.
    if (!isActiveAndEnabled() || !isInteractable()) return;
    if (!focused_.value) {
        // Set before the event system is told: if selecting the object leads back here through
        // onSelect(), this block is skipped and the caret is not sent to the end again.
        focused_ = true;
        select(characterCount(), characterCount());
        InputService& in = Engine::current().service<InputService>();
        // Held before this frame; the frame's own key events then replay in order.
        shiftHeld_ = in.getKey(Key::Shift) && !in.getKeyDown(Key::Shift);
        restartBlink();
    }
    if (EventSystem* es = EventSystem::current()) {
        if (es->currentSelected() != sceneObject()) es->setSelected(sceneObject());
    }
}

void TextField::deactivate() {
    // Editing ends first, so an onDeselect() caused by the next step finds focused_ cleared and
    // returns early. The event system's selection is dropped only if it is still this object.
    endEditing();
    EventSystem* es = EventSystem::current();
    if (es && es->currentSelected() == sceneObject()) es->setSelected(nullptr);
}

void TextField::endEditing() {
    if (!focused_.value) return;
    focused_ = false;
    dragging_ = false;
    // The selection collapses but the caret position survives; marking the caret dirty lets
    // refreshCaret() remove its quads.
    anchor_ = focus_;
    caretDirty_ = true;
}

void TextField::onSelect(PointerEvent& e) {
    Selectable::onSelect(e);
    activate();
}

void TextField::onDeselect(PointerEvent& e) {
    Selectable::onDeselect(e);
    // The event system is changing the selection itself: only the editing ends here.
    endEditing();
}

void TextField::onDisable() {
    deactivate();
    // The quads are removed directly instead of waiting for a later refreshCaret(). With
    // caretShown_ reset, the caret counts as newly shown when the field is edited again.
    if (TextFieldCaret* c = caret_.get()) c->clearQuads();
    caretShown_ = false;
    Selectable::onDisable();
}

void TextField::onDestroy() {
    // The caret lives under the label, which need not be below the field.
    TextFieldCaret* c = caret_.get();
    Engine* engine = Engine::tryCurrent();
    // The label may have been destroyed first and taken the caret with it, hence the check that
    // the object is still alive.
    if (c && engine && c->sceneObject() && c->sceneObject()->alive()) engine->destroy(c->sceneObject());
}

// --- pointer ---------------------------------------------------------------------------------------------------

int TextField::indexAtScreen(Vector2 screen, const Camera* cam) {
    TextLabel* label = textComponent_.get();
    // When the point cannot be mapped, the current focus index is returned, so the caret stays
    // where it is.
    if (!label || !label->uiRect()) return focus_;
    Vector2 local;
    if (!RectUtility::screenPointToLocalPointInRectangle(*label->uiRect(), screen, cam, local)) return focus_;
    return characterIndexAt(local);
}

void TextField::onPointerDown(PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (e.button != PointerButton::Left || !isInteractable()) return;
    // Read before activate() changes it. The press that gives focus must not extend a selection,
    // as the anchor would be the end of the text, where activate() has just put it.
    const bool wasFocused = focused_.value;
    activate();
    if (!focused_.value) return;
    const int at = indexAtScreen(e.position, e.pressEventCamera());
    const bool extend = wasFocused && Engine::current().service<InputService>().getKey(Key::Shift);
    moveCaret(at, extend);
}

void TextField::onPointerClick(PointerEvent& e) {
    // The click count is settled once the press went down, so the click (not the press) can tell a double.
    if (e.button != PointerButton::Left || e.clickCount != 2 || !focused_.value) return;
    selectWordAt(indexAtScreen(e.position, e.pressEventCamera()));
}

void TextField::onInitializePotentialDrag(PointerEvent& e) {
    // Selecting by drag follows the pointer from the first pixel.
    e.useDragThreshold = false;
}

void TextField::onBeginDrag(PointerEvent& e) {
    if (e.button != PointerButton::Left || !focused_.value) return;
    dragging_ = true;
    // The first drag event already selects up to the pointer; the anchor is the one that
    // onPointerDown() placed.
    onDrag(e);
}

void TextField::onDrag(PointerEvent& e) {
    // endEditing() clears dragging_, so a drag that is still going on when editing ends stops
    // selecting, even if the field is focused again meanwhile.
    if (!dragging_.value || !focused_.value) return;
    select(anchor_, indexAtScreen(e.position, e.pressEventCamera()));
}

void TextField::onEndDrag(PointerEvent&) { dragging_ = false; }

// --- layout queries --------------------------------------------------------------------------------------------

int TextField::unitOf(int index) const { return units_[std::clamp(index, 0, characterCount())]; }

int TextField::indexOfUnit(int unit) const {
    // The character whose first unit is at or before `unit`: the second half of a pair maps to its character.
    auto it = std::upper_bound(units_.begin(), units_.end(), unit);
    // With the table 0, 1, 3, 4, unit 2 finds the entry 3 at position 2 and gives character 1. A
    // unit past the end gives the character count, which is a valid caret position but not a valid
    // index into chars_.
    return std::max(0, static_cast<int>(it - units_.begin()) - 1);
}

// The x where a line without characters begins, in the label's local units: left edge, centre or
// right edge by alignment.
float TextField::lineLeft(const TextLabel& label) const {
    const Rect r = label.uiRect() ? label.uiRect()->rect() : Rect();
    switch (label.alignment()) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter: return r.x + r.width * 0.5f;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight: return r.x + r.width;
        default: return r.x;
    }
}

namespace {
// The line holding UTF-16 index `unit`: the last one starting at or before it.
int lineOfUnit(std::span<const TextLineInfo> lines, int unit) {
    int li = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].startCharIdx <= unit) li = i;
    }
    return li;
}
}  // namespace

int TextField::characterIndexAt(Vector2 p) {
    TextLabel* label = textComponent_.get();
    if (!label || chars_.empty()) return 0;
    const TextGenerator& g = label->cachedTextGenerator();
    const auto lines = g.lines();
    const auto infos = g.characters();
    if (lines.empty()) return 0;
    // Local y grows upwards, so the first line whose bottom is not above the point is the one. A
    // point above the text takes the first line, and one below every line keeps this default, the
    // last.
    int li = static_cast<int>(lines.size()) - 1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (p.y >= lines[i].topY - lines[i].height) {
            li = i;
            break;
        }
    }
    // The generator may hold fewer characters than the text has units, so both bounds are kept
    // within infos.
    const int total = std::min<int>(units_.back(), static_cast<int>(infos.size()));
    const int start = std::min(lines[li].startCharIdx, total);
    int end = li + 1 < static_cast<int>(lines.size()) ? std::min(lines[li + 1].startCharIdx, total) : total;
    // The caret goes before a line's new-line character, never after it.
    if (end > start && indexOfUnit(end - 1) < characterCount() && chars_[indexOfUnit(end - 1)] == U'\n') --end;
    for (int u = start; u < end; ++u) {
        const TextCharInfo& c = infos[u];
        // Entries without width have no left or right half to hit.
        if (c.charWidth <= 0.0f) continue;
        // The nearer side wins: for a character at x 10 that is 8 wide, 13 is below the middle at
        // 14 and puts the caret before it, while 15 moves on to the next.
        if (p.x < c.cursorPos.x + c.charWidth * 0.5f) return indexOfUnit(u);
    }
    return indexOfUnit(end);
}

Rect TextField::caretRectAt(int index) {
    TextLabel* label = textComponent_.get();
    if (!label) return {};
    const TextGenerator& g = label->cachedTextGenerator();
    const auto lines = g.lines();
    const auto infos = g.characters();
    const float fallbackHeight = static_cast<float>(label->fontSize());
    if (lines.empty()) {
        // No text, so no line: one line of the font's size where the label's alignment would put it.
        const Rect r = label->uiRect() ? label->uiRect()->rect() : Rect();
        // Depends on TextAnchor numbering its values row by row, three to a row.
        const int row = static_cast<int>(label->alignment()) / 3;  // 0 upper, 1 middle, 2 lower
        // y is the bottom edge of the caret. In a rectangle 40 high with a font size of 20, a
        // middle alignment puts it 10 above the rectangle's bottom.
        const float y = row == 0 ? r.y + r.height - fallbackHeight
                                 : row == 1 ? r.y + (r.height - fallbackHeight) * 0.5f : r.y;
        return {lineLeft(*label), y, caretWidth_, fallbackHeight};
    }
    index = std::clamp(index, 0, characterCount());
    const int unit = unitOf(index);
    const int li = lineOfUnit(lines, unit);
    const TextLineInfo& line = lines[li];
    float x;
    // The caret stands at the left edge of the character after it. At the end of the text it uses
    // the right edge of the one before, unless that is a new line: then it belongs at the start of
    // a fresh line.
    if (index < characterCount() && unit < static_cast<int>(infos.size())) {
        x = infos[unit].cursorPos.x;
    } else if (index > 0 && chars_[index - 1] != U'\n' && unitOf(index - 1) < static_cast<int>(infos.size())) {
        const TextCharInfo& prev = infos[unitOf(index - 1)];
        x = prev.cursorPos.x + prev.charWidth;
    } else {
        x = lineLeft(*label);  // an empty line: the text's start, as the label aligns it
    }
    return {x, line.topY - line.height, caretWidth_, line.height};
}

int TextField::lineStart(int index) {
    TextLabel* label = textComponent_.get();
    if (!label) return 0;
    const auto lines = label->cachedTextGenerator().lines();
    if (lines.empty()) return 0;
    // Uses the lines as laid out, so a wrapped line counts as a line of its own.
    return indexOfUnit(lines[lineOfUnit(lines, unitOf(index))].startCharIdx);
}

int TextField::lineEnd(int index) {
    TextLabel* label = textComponent_.get();
    const int n = characterCount();
    if (!label) return n;
    const auto lines = label->cachedTextGenerator().lines();
    if (lines.empty()) return n;
    const int li = lineOfUnit(lines, unitOf(index));
    if (li + 1 >= static_cast<int>(lines.size())) return n;
    int end = indexOfUnit(lines[li + 1].startCharIdx);
    // The position before the new line is still on this line, the one after it is on the next. For
    // "ab\ncd" the second line starts at 3, so the first one ends at 2.
    if (end > 0 && chars_[end - 1] == U'\n') --end;
    return end;
}

int TextField::verticalMove(int index, int by) {
    TextLabel* label = textComponent_.get();
    if (!label) return index;
    const auto lines = label->cachedTextGenerator().lines();
    if (lines.empty()) return index;
    const int li = lineOfUnit(lines, unitOf(index));
    const int target = li + by;
    // Going up from the first line leads to the start of the text, and down from the last line to
    // its end.
    if (target < 0) return 0;
    if (target >= static_cast<int>(lines.size())) return characterCount();
    const Rect here = caretRectAt(index);
    // Aims at the target line's vertical middle, so that characterIndexAt() picks that line, and
    // keeps the caret's present x. No column is remembered between moves, so after passing a short
    // line the caret continues from the x it had there.
    return characterIndexAt({here.x, lines[target].topY - lines[target].height * 0.5f});
}

// --- per frame -------------------------------------------------------------------------------------------------

void TextField::onUpdate() {
    if (!focused_.value) return;
    InputService& in = Engine::current().service<InputService>();
    bool changed = false;
    char32_t one[1];
    // Replaying events in order keeps typing, caret keys and Shift in step within a frame. Shift
    // is tracked from these events, since polling would give one state for the whole frame.
    for (const InputEvent& e : in.frameEvents()) {
        if (!focused_.value) break;  // Enter or Escape ended the editing: the rest is not ours
        switch (e.type) {
            case InputEventType::Text:
                one[0] = e.codePoint();
                // The call stands before the ||, as the short circuit would otherwise skip the
                // insertion once something had changed; the key case below does the same.
                changed = insert(std::u32string_view(one, 1)) || changed;
                break;
            case InputEventType::KeyDown: changed = handleKey(e.key()) || changed; break;
            case InputEventType::KeyUp:
                if (e.key() == Key::Shift) shiftHeld_ = false;
                break;
            default: break;
        }
    }
    if (changed) onValueChanged_.invoke(utf8_);
}

// Created on first need, so a field that has not been edited has no caret object. Returns null
// while there is no label to put it under.
TextFieldCaret* TextField::ensureCaret() {
    if (TextFieldCaret* c = caret_.get()) return c;
    TextLabel* label = textComponent_.get();
    if (!label || !label->sceneObject()) return nullptr;
    SceneObject* o = SceneObject::create(kCaretObjectName, label->sceneObject());
    UiRect& r = UiRect::of(*o);
    // Covers the label exactly, pivot on pivot, so its local units are the label's.
    r.setAnchorMin({0, 0});
    r.setAnchorMax({1, 1});
    r.setSizeDelta({0, 0});
    r.setPivot(label->uiRect() ? label->uiRect()->pivot() : Vector2(0.5f, 0.5f));
    r.setAnchoredPosition({0, 0});
    TextFieldCaret* c = o->addComponent<TextFieldCaret>();
    caret_ = c;
    return c;
}

void TextField::refreshCaret() {
    caretDirty_ = false;
    // An unfocused field does not create a caret; it only clears the quads of one it already has.
    TextFieldCaret* c = focused_.value ? ensureCaret() : caret_.get();
    if (!c) return;
    c->clearQuads();
    if (!focused_.value) return;
    if (hasSelectedText()) {
        c->setColor(selectionColor_);
        TextLabel* label = textComponent_.get();
        const auto lines = label->cachedTextGenerator().lines();
        const int a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
        // One rectangle per line the selection touches, from its first to its last character there.
        int from = a;
        // Selecting 1 to 4 in "ab\ncd" gives two passes: 1 to 3 on the first line, drawn around
        // "b" because the new line is dropped, then 3 to 4 around "c".
        while (from < b) {
            const int li = lines.empty() ? 0 : lineOfUnit(lines, unitOf(from));
            int to = b;
            if (!lines.empty() && li + 1 < static_cast<int>(lines.size())) {
                to = std::min(b, indexOfUnit(lines[li + 1].startCharIdx));
            }
            // Guarantees progress: if the next line's start does not lie beyond from, the loop
            // would otherwise not end.
            if (to <= from) to = from + 1;
            const Rect left = caretRectAt(from);
            int last = to;
            if (last > from && chars_[last - 1] == U'\n') --last;
            float right = left.x;
            if (last > from) {
                // The right edge is the last character's own left edge plus its width. The caret
                // rectangle at the end position would not do, since that position may already be
                // on the next line.
                const Rect r = caretRectAt(last - 1);
                const auto infos = label->cachedTextGenerator().characters();
                const int u = unitOf(last - 1);
                right = r.x + (u < static_cast<int>(infos.size()) ? infos[u].charWidth : 0.0f);
            }
            // A line whose only selected character is its new line has no width and gets no
            // rectangle.
            if (right > left.x) c->addQuad({left.x, left.y, right - left.x, left.height});
            from = to;
        }
        return;
    }
    if (caretShown_.value) {
        c->setColor(caretColor_);
        c->addQuad(caretRectAt(focus_));
    }
}

// Runs after the frame's edits in onUpdate(), so several changes to text, selection or colours
// cost a single redraw.
void TextField::onLateUpdate() {
    Selectable::onLateUpdate();
    bool shown = false;
    if (focused_.value && !hasSelectedText()) {
        shown = true;
        if (caretBlinkRate_ > 0.0f) {
            // The rate is in blinks per second: 2 gives a period of 0.5 s, with the caret shown
            // for the first 0.25 s of each. A rate of 0 skips this and keeps the caret steady.
            const double period = 1.0 / caretBlinkRate_;
            const double t = Engine::current().clocks().realtimeSinceStartup() - blinkStart_.value;
            shown = std::fmod(std::max(0.0, t), period) < period * 0.5;
        }
    }
    // Only a flip between shown and hidden marks the caret dirty, so the quads are not rebuilt
    // every frame while it blinks.
    if (shown != caretShown_.value) {
        caretShown_ = shown;
        caretDirty_ = true;
    }
    if (caretDirty_.value) refreshCaret();
}

}  // namespace quarn::rt
