#pragma once
// An editable text: single-line or multi-line input shown through a text label, with a caret, a selection, a
// placeholder shown while the text is empty, a character limit and a content type (standard, integer, decimal or
// password, which shows one mask character per character and keeps the text itself as the value).
//
// Focus: a press on the field (or activate()) selects it in the event system and focuses it; a press elsewhere,
// deactivate() or disabling ends it. While focused the field reads this frame's typed text and editing keys
// from the input service in the order they came (InputService::frameEvents). The caret goes where the pointer
// pressed, by the label's laid-out character positions; a drag, or shift with a press or the arrow keys, extends
// the selection; a double click selects the word under the pointer. The caret blinks on the real-time clock.
//
// Characters are what the user sees as one: a code point (a surrogate pair such as U+1F600 is one character).
// Caret positions, the limit and backspace count them; the label's UTF-16 indices are mapped through a table
// kept with the text.
//
// Keys: Left/Right move by a character (with Shift they extend the selection), Up/Down by a line in a
// multi-line field, Home/End to the line's (single-line: the text's) start and end, Backspace/Delete remove the
// selection or one character, Enter submits a single-line field and starts a new line in a multi-line one,
// Escape ends the editing. Typing replaces the selection. Text that does not fit the content type is refused
// character by character; text past the limit is cut off at a character boundary.
//
// Events: onValueChanged (the new text) once per frame in which editing changed the text, and when a script
// sets a different text; onSubmit (the text) when Enter submits a single-line field, which also ends the
// editing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/EventHandlers.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"
#include "runtime/input/Key.h"
#include "runtime/math/Color.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/script/ScriptEvent.h"
#include "runtime/ui/controls/Selectable.h"

namespace quarn::rt {

class Camera;
class TextFieldCaret;
class TextLabel;

enum class TextFieldContentType {
    Standard = 0,  // any text
    Integer = 1,   // digits, with one leading minus sign
    Decimal = 2,   // digits and one decimal point, with one leading minus sign
    Password = 3,  // any text, shown masked
};

class TextField : public Selectable,
                  public PointerClickHandler,
                  public InitializePotentialDragHandler,
                  public BeginDragHandler,
                  public DragHandler,
                  public EndDragHandler {
    QUARN_OBJECT(TextField, Selectable)
public:
    using ValueEvent = ScriptEvent<std::string>;

    TextField();
    // Copies the settings and the text; the copy is not focused and has no caret object of its own yet.
    TextField(const TextField& other);
    ~TextField() override;

    // --- the value
    // The text, UTF-8.
    const std::string& text() const noexcept { return utf8_; }
    // Sets the text (cut to the character limit; the content type is not applied to it), moves the caret to its
    // end when it was past it, and raises onValueChanged when the text changed.
    void setText(std::string_view utf8);
    // Length of the text in characters.
    int characterCount() const noexcept { return static_cast<int>(chars_.size()); }

    // --- what shows it
    // The label that shows the text (rich text is switched off on it, so typed markup shows as typed).
    TextLabel* textComponent() const;
    void setTextComponent(TextLabel* label);
    // Shown (enabled) while the text is empty, hidden otherwise; usually a label with a hint.
    Graphic* placeholder() const;
    void setPlaceholder(Graphic* graphic);

    // --- rules
    // Most characters the text may hold; 0 is no limit. Throws std::invalid_argument for a negative value. A
    // lower limit cuts the text at once.
    int characterLimit() const noexcept { return characterLimit_; }
    void setCharacterLimit(int limit);
    TextFieldContentType contentType() const noexcept { return contentType_; }
    // Throws std::invalid_argument for a value that is not one of the four types.
    void setContentType(TextFieldContentType type);
    bool multiLine() const noexcept { return multiLine_; }
    void setMultiLine(bool multiLine);
    // The character a password field shows for each character (one character, UTF-8). Throws
    // std::invalid_argument for anything but exactly one printable character.
    std::string asteriskChar() const;
    void setAsteriskChar(std::string_view utf8);

    // --- caret and selection, in characters (0..characterCount())
    int caretPosition() const noexcept { return focus_; }
    // Moves the caret there (clamped) and collapses the selection.
    void setCaretPosition(int position);
    // The selection runs from the anchor (where it began) to the focus (where the caret is).
    int selectionAnchorPosition() const noexcept { return anchor_; }
    void setSelectionAnchorPosition(int position);
    int selectionFocusPosition() const noexcept { return focus_; }
    void setSelectionFocusPosition(int position);
    bool hasSelectedText() const noexcept { return anchor_ != focus_; }
    std::string selectedText() const;
    // Blinks per second of the caret (0: always shown). Throws std::invalid_argument for a negative or
    // non-finite value.
    float caretBlinkRate() const noexcept { return caretBlinkRate_; }
    void setCaretBlinkRate(float rate);
    float caretWidth() const noexcept { return caretWidth_; }
    // Throws std::invalid_argument for a width that is not a finite number from 0.
    void setCaretWidth(float width);
    const Color& caretColor() const noexcept { return caretColor_; }
    void setCaretColor(const Color& c);
    const Color& selectionColor() const noexcept { return selectionColor_; }
    void setSelectionColor(const Color& c);
    // The caret is drawn this frame (focused, no selection, in the shown half of its blink).
    bool caretVisible() const noexcept { return caretShown_.value; }

    // --- focus
    bool isFocused() const noexcept { return focused_.value; }
    // Selects the field in the event system and starts editing with the caret at the end of the text. Does
    // nothing when the field is not interactable or not active and enabled.
    void activate();
    // Ends the editing (and the selection in the event system).
    void deactivate();

    // --- editing, as typing does it (for the window back end and tests)
    // Inserts text at the caret, replacing the selection, filtered by the content type and the limit. Returns
    // whether the text changed; raises no event (the frame's processing does).
    bool insert(std::u32string_view text);

    ValueEvent& onValueChanged() noexcept { return onValueChanged_; }
    ValueEvent& onSubmit() noexcept { return onSubmit_; }

    // --- handlers
    void onPointerDown(PointerEvent& e) override;
    // The second click of a double click selects the word under the pointer.
    void onPointerClick(PointerEvent& e) override;
    void onInitializePotentialDrag(PointerEvent& e) override;
    void onBeginDrag(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;
    void onEndDrag(PointerEvent& e) override;
    void onSelect(PointerEvent& e) override;
    void onDeselect(PointerEvent& e) override;

    void onUpdate() override;
    void onLateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

    // The character index nearest to a point in the label's local units (where a press there puts the caret).
    int characterIndexAt(Vector2 labelLocal);
    // The caret's rectangle for a character index, in the label's local units.
    Rect caretRectAt(int index);

private:
    // Returns whether the text changed.
    bool handleKey(Key key);
    // Whether `c` may go in at `at` once the characters [gapFrom, gapTo) are gone.
    bool acceptsAt(char32_t c, int at, int gapFrom, int gapTo) const;
    void eraseRange(int from, int to);
    bool deleteSelection();
    void select(int anchor, int focus);
    void moveCaret(int to, bool extend);
    void selectWordAt(int index);
    int lineStart(int index);
    int lineEnd(int index);
    int verticalMove(int index, int lines);
    int indexAtScreen(Vector2 screen, const Camera* cam);
    void endEditing();
    void textChanged();
    void applyLimit();
    void refreshLabel();
    void refreshCaret();
    void restartBlink();
    TextFieldCaret* ensureCaret();
    int unitOf(int index) const;
    int indexOfUnit(int unit) const;
    float lineLeft(const TextLabel& label) const;

    // Settings (copied)
    std::u32string chars_;
    std::string utf8_;
    Ref<TextLabel> textComponent_;
    Ref<Graphic> placeholder_;
    int characterLimit_ = 0;
    TextFieldContentType contentType_ = TextFieldContentType::Standard;
    bool multiLine_ = false;
    char32_t asterisk_ = U'*';
    float caretBlinkRate_ = 0.85f;
    float caretWidth_ = 1.0f;
    Color caretColor_{0.196f, 0.196f, 0.196f, 1.0f};
    Color selectionColor_{0.659f, 0.808f, 1.0f, 0.753f};
    ValueEvent onValueChanged_;
    ValueEvent onSubmit_;

    // Editing state
    int anchor_ = 0;
    int focus_ = 0;
    Ref<TextFieldCaret> caret_;
    Transient<bool> focused_;
    Transient<bool> shiftHeld_;
    Transient<bool> dragging_;
    Transient<bool> caretShown_;
    Transient<bool> caretDirty_;
    Transient<double> blinkStart_;
    // The UTF-16 index, in the label's text, of each character and of the end (characterCount() + 1 entries).
    std::vector<int> units_;
    std::string display_;  // what the label shows (the text, or its mask)
};

}  // namespace quarn::rt
