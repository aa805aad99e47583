#include "runtime/ui/UiResourceLoaders.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "runtime/core/Resources.h"
#include "runtime/text/Font.h"
#include "runtime/ui/FontAsset.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"

namespace quarn::rt {

namespace {
// Three numbers mean an opaque colour: [1, 0.5, 0] gives alpha 1, while [1, 0.5, 0, 0.25] keeps
// 0.25. Values are stored as read, without clamping.
Color parseColor(const nlohmann::json& j, const std::string& file) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) {
        throw std::runtime_error("material '" + file + "': \"color\" must be an array of 3 or 4 numbers");
    }
    Color c;
    c.r = j[0].get<float>();
    c.g = j[1].get<float>();
    c.b = j[2].get<float>();
    c.a = j.size() == 4 ? j[3].get<float>() : 1.0f;
    return c;
}
// A sprite's settings that a PNG cannot hold sit beside it: "button.png" reads "button.sprite.json" when there
// is one, {"border": [left, bottom, right, top]} in texels.
void readSpriteSettings(const std::string& pngPath, Sprite& sprite) {
    std::string path = pngPath;
    // The comparison is case-sensitive: "a.png" becomes "a.sprite.json", but "a.PNG" keeps its
    // ending and looks for "a.PNG.sprite.json".
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) path.resize(path.size() - 4);
    path += ".sprite.json";
    std::ifstream in(path, std::ios::binary);
    // The settings are optional, so a file that cannot be opened leaves the sprite's border as
    // constructed. Once opened, bad JSON or a malformed border fails the whole sprite load.
    if (!in) return;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        throw std::runtime_error("sprite settings '" + path + "': " + e.what());
    }
    if (j.contains("border")) {
        const nlohmann::json& b = j["border"];
        if (!b.is_array() || b.size() != 4 || !b[0].is_number() || !b[1].is_number() || !b[2].is_number() ||
            !b[3].is_number())
            throw std::runtime_error("sprite settings '" + path + "': \"border\" needs four numbers [left, bottom, right, top]");
        sprite.setBorder(Vector4(b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()));
    }
}

}  // namespace

void registerUiResourceLoaders(Resources& resources) {
    // Texture and Sprite both claim ".png"; the type given at registration tells them apart. The
    // sprite loader decodes the picture itself and hands that texture to the sprite, without going
    // through resources.load.
    resources.registerLoader(Texture::staticType(), {".png"}, [](const std::string& full) -> std::unique_ptr<Object> {
        return Texture::loadPng(full);
    });
    resources.registerLoader(Sprite::staticType(), {".png"}, [](const std::string& full) -> std::unique_ptr<Object> {
        auto sprite = std::make_unique<Sprite>(Texture::loadPng(full));
        readSpriteSettings(full, *sprite);
        return sprite;
    });
    // Missing pictures in scene files show as a magenta and black checker, impossible to overlook.
    auto checker = [] {
        auto t = std::make_unique<Texture>(8, 8);
        // Halving the coordinates makes squares two pixels wide: (0,0) and (2,2) give even sums
        // and are black, (2,0) gives 1 and is magenta.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                t->setPixel(x, y, ((x / 2 + y / 2) % 2) ? Color32(255, 0, 255, 255) : Color32(0, 0, 0, 255));
        t->setName("Missing texture");
        return t;
    };
    // The lambda is captured by value because the placeholders are called after this function has
    // returned.
    resources.registerPlaceholder(Texture::staticType(), [checker]() -> std::unique_ptr<Object> { return checker(); });
    resources.registerPlaceholder(Sprite::staticType(), [checker]() -> std::unique_ptr<Object> {
        auto s = std::make_unique<Sprite>(checker());
        s->setName("Missing sprite");
        return s;
    });
    // The material loader also runs later and needs these resources for its texture, so the
    // Resources object must outlive the registered loader.
    Resources* res = &resources;
    resources.registerLoader(
        Material::staticType(), {".mat"}, [res](const std::string& full) -> std::unique_ptr<Object> {
            std::ifstream in(full, std::ios::binary);
            if (!in) throw std::runtime_error("cannot open material file '" + full + "'");
            std::stringstream text;
            text << in.rdbuf();
            nlohmann::json j;
            try {
                j = nlohmann::json::parse(text.str());
            } catch (const nlohmann::json::exception& e) {
                throw std::runtime_error("material '" + full + "' is not valid JSON: " + e.what());
            }
            if (!j.is_object()) throw std::runtime_error("material '" + full + "' must be a JSON object");
            auto m = std::make_unique<Material>();
            // Keys are optional: an absent one leaves what Material's constructor set, while a
            // present one of the wrong type throws.
            if (auto it = j.find("shader"); it != j.end()) {
                if (!it->is_string()) throw std::runtime_error("material '" + full + "': \"shader\" must be a string");
                m->setShaderName(it->get<std::string>());
            }
            if (auto it = j.find("color"); it != j.end()) m->setColor(parseColor(*it, full));
            if (auto it = j.find("texture"); it != j.end()) {
                if (!it->is_string()) throw std::runtime_error("material '" + full + "': \"texture\" must be a path");
                std::string path = it->get<std::string>();
                // The path goes to the resources as written in the JSON; it is not joined to the
                // material's folder. A null result becomes an error naming both files, so no
                // material is returned without the texture it asked for.
                Texture* t = res->load<Texture>(path);
                if (!t) throw std::runtime_error("material '" + full + "': texture '" + path + "' was not found");
                m->setTexture(t);
            }
            return m;
        });
    resources.registerLoader(FontAsset::staticType(), {".ttf", ".otf"},
                             [](const std::string& full) -> std::unique_ptr<Object> {
                                 return std::make_unique<FontAsset>(Font::load(full));
                             });
}

}  // namespace quarn::rt
