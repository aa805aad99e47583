#pragma once
// Marks a cell of a recycling list; the pool list of EndlessScrollView holds these. It adds nothing to the
// engine component: scripts keep their own per-cell state beside it.

#include "runtime/core/Component.h"

namespace quarn {

class ItemBase : public rt::Component {
    QUARN_OBJECT(ItemBase, rt::Component)
public:
    ItemBase() = default;
};

}  // namespace quarn
