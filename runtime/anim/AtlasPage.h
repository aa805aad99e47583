#pragma once
// One texture page of a skeleton's atlas: its name, its size in pixels, how texture coordinates outside 0..1
// wrap, and the material that draws what is cut from it (the page's renderer object). A page owns its material;
// references to the material read empty once the page is gone.

#include <memory>
#include <string>

#include "runtime/core/Ref.h"

namespace quarn::rt {

class Material;

enum class TextureWrap { ClampToEdge, Repeat, MirroredRepeat };

class AtlasPage {
public:
    AtlasPage();
    ~AtlasPage();
    AtlasPage(const AtlasPage&) = delete;
    AtlasPage& operator=(const AtlasPage&) = delete;

    std::string name;
    int width = 0;   // pixels
    int height = 0;
    TextureWrap uWrap = TextureWrap::ClampToEdge;  // horizontal
    TextureWrap vWrap = TextureWrap::ClampToEdge;  // vertical

    // The material to draw with, or null.
    Material* rendererObject() const;
    void setRendererObject(std::unique_ptr<Material> material);

private:
    std::unique_ptr<Material> material_;
};

}  // namespace quarn::rt
