#pragma once
// What a graphic is drawn with: a shader named by string, a tint colour and an optional texture.
// Material files (".mat") are JSON: {"shader": "UI/Default", "color": [r, g, b, a], "texture": "path"}, the
// texture being a resource path of a PNG.

#include <string>

#include "runtime/core/Object.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Color.h"

namespace quarn::rt {

class Texture;

class Material final : public Object {
    QUARN_OBJECT(Material, Object)
public:
    static constexpr const char* kDefaultShader = "UI/Default";

    Material() = default;
    explicit Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}

    const std::string& shaderName() const noexcept { return shaderName_; }
    void setShaderName(std::string name) { shaderName_ = std::move(name); }
    const Color& color() const noexcept { return color_; }
    void setColor(const Color& c) { color_ = c; }
    Texture* texture() const;
    void setTexture(Texture* t);

private:
    std::string shaderName_ = kDefaultShader;
    Color color_ = Color::white();
    Ref<Texture> texture_;
};

}  // namespace quarn::rt
