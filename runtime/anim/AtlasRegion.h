#pragma once
// A picture cut from an atlas page. Sizes are pixels. The packed picture (width x height) may have had empty
// borders stripped from an original of originalWidth x originalHeight, offsetX / offsetY being the stripped
// amounts on the left and the bottom. A rotated region is stored in the page turned 90 degrees clockwise.
//
// Texture rectangle: (u, v) is the texture coordinate of the stored rectangle's top-left corner and (u2, v2)
// of its bottom-right corner, texture coordinates having (0, 0) at the page's bottom-left. The defaults
// (0, 1) - (1, 0) span the whole page.

#include <memory>
#include <string>

namespace quarn::rt {

class AtlasPage;

class AtlasRegion {
public:
    std::string name;
    std::shared_ptr<AtlasPage> page;
    int x = 0;  // stored rectangle's left edge, pixels from the page's left
    int y = 0;  // stored rectangle's top edge, pixels from the page's top
    int width = 0;
    int height = 0;
    int originalWidth = 0;
    int originalHeight = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    bool rotated = false;
    float u = 0.0f, v = 1.0f, u2 = 1.0f, v2 = 0.0f;

    // Sets u, v, u2, v2 from x, y, the size and the rotation against the page's size (nothing without a page
    // or for an empty page).
    void updateTextureRect();
};

}  // namespace quarn::rt
