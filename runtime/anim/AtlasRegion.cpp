/*
 * Turns a region's pixel rectangle, measured from the page's top, into texture coordinates
 * measured from its bottom.
 */
#include "runtime/anim/AtlasRegion.h"

#include "runtime/anim/AtlasPage.h"

namespace quarn::rt {

void AtlasRegion::updateTextureRect() {
    if (!page || page->width <= 0 || page->height <= 0) return;
    const float pw = static_cast<float>(page->width);
    const float ph = static_cast<float>(page->height);
    // A rotated picture is stored height-wide and width-high.
    const int storedWidth = rotated ? height : width;
    const int storedHeight = rotated ? width : height;
    u = static_cast<float>(x) / pw;
    u2 = static_cast<float>(x + storedWidth) / pw;
    // On a page 100 high, y 25 with a stored height of 50 gives v 0.75 and v2 0.25.
    v = 1.0f - static_cast<float>(y) / ph;
    v2 = 1.0f - static_cast<float>(y + storedHeight) / ph;
}

}  // namespace quarn::rt
