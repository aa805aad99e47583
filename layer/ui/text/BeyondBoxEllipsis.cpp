#include "layer/ui/text/BeyondBoxEllipsis.h"

#include <string>

#include "layer/ui/text/internal/TextMeasure.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/text/TextGenerator.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

BeyondBoxEllipsis::BeyondBoxEllipsis() = default;
BeyondBoxEllipsis::BeyondBoxEllipsis(const BeyondBoxEllipsis& other) = default;
BeyondBoxEllipsis::~BeyondBoxEllipsis() = default;

void BeyondBoxEllipsis::setTextWithEllipsis(std::string_view value) {
    rt::TextLabel* label = getComponent<rt::TextLabel>();
    if (!label) throw rt::EngineError("the object \"" + owner().name() + "\" has no TextLabel to fit the text to");
    rt::UiRect* r = label->uiRect();
    const rt::Vector2 size = r ? r->rect().size() : rt::Vector2::zero();
    std::unique_ptr<rt::TextGenerator>& gen = generator_.value;
    if (!gen) gen = std::make_unique<rt::TextGenerator>();
    gen->populate(value, label->generationSettings(size));
    const int visible = gen->characterCountVisible();
    if (visible >= gen->characterCount()) {
        label->setText(value);
        return;
    }
    // The generator keeps a surrogate pair on one line, so the cut falls between characters; cutting by code
    // point still guards against any count that would split one.
    std::size_t bytes = detail::utf8BytesForUnits(value, static_cast<std::size_t>(visible));
    // A cut at the start of a line keeps the break that ended the last line shown; "..." after it would start
    // the hidden line, so it goes at the end of the shown one instead.
    if (bytes > 0 && value[bytes - 1] == '\n') {
        --bytes;
        if (bytes > 0 && value[bytes - 1] == '\r') --bytes;
    }
    std::string& out = shortened_.value;
    out.assign(value.data(), bytes);
    out.append(kEllipsis);
    label->setText(out);
}

}  // namespace quarn
