#pragma once
// Cuts a text that does not fit the rect of the label on its own object and ends it with "...". The label's own
// settings decide what fits: with wrapping, whatever falls on lines below the rect is cut; without wrapping a
// line may run past the rect's side (the label lets it), so only lines below the rect are cut. A cut right
// after a line break drops that break, so the "..." ends the last line shown. The "..." is not measured again
// and may itself run over the edge.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/core/Component.h"
#include "runtime/core/Transient.h"

namespace quarn::rt {
class TextGenerator;
}

namespace quarn {

class BeyondBoxEllipsis : public rt::Component {
    QUARN_OBJECT(BeyondBoxEllipsis, rt::Component)
public:
    static constexpr std::string_view kEllipsis = "...";

    BeyondBoxEllipsis();
    BeyondBoxEllipsis(const BeyondBoxEllipsis& other);
    ~BeyondBoxEllipsis() override;

    // Lays `value` out once with the label's settings for its rect's size; when fewer UTF-16 code units are
    // visible than the text has, keeps that many (never half a surrogate pair) and appends "...". Sets the
    // label's text either way. Throws when the object has no TextLabel.
    void setTextWithEllipsis(std::string_view value);

private:
    // Kept between calls so that once warm a call allocates nothing; a template copy starts without them.
    rt::Transient<std::unique_ptr<rt::TextGenerator>> generator_;
    rt::Transient<std::string> shortened_;
};

}  // namespace quarn
