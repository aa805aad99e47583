#pragma once
// A linear layout group that lays its children out top to bottom.

#include "runtime/ui/LinearLayoutGroup.h"

namespace quarn::rt {

class VerticalLayoutGroup final : public LinearLayoutGroup {
    QUARN_OBJECT(VerticalLayoutGroup, LinearLayoutGroup)
public:
    VerticalLayoutGroup();
    VerticalLayoutGroup(const VerticalLayoutGroup& other) = default;
};

}  // namespace quarn::rt
