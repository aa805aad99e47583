#pragma once
// A linear layout group that lays its children out left to right.

#include "runtime/ui/LinearLayoutGroup.h"

namespace quarn::rt {

class HorizontalLayoutGroup final : public LinearLayoutGroup {
    QUARN_OBJECT(HorizontalLayoutGroup, LinearLayoutGroup)
public:
    HorizontalLayoutGroup();
    HorizontalLayoutGroup(const HorizontalLayoutGroup& other) = default;
};

}  // namespace quarn::rt
