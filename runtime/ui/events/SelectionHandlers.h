#pragma once
// Handler interfaces for the event system's current selection (the object that submit goes to). The pointer
// handlers live with the other engine handlers; these two belong to the UI event system alone.

namespace quarn::rt {

class PointerEvent;

struct SelectHandler { virtual ~SelectHandler() = default; virtual void onSelect(PointerEvent& e) = 0; };
struct DeselectHandler { virtual ~DeselectHandler() = default; virtual void onDeselect(PointerEvent& e) = 0; };

}  // namespace quarn::rt
