#pragma once
// The shared description of a touch-reactive 2D model, loaded from a model file (format: docs/model-files.md):
// its drawable parts in draw order (later parts drawn over earlier ones), each with a name and a shape of
// triangles in the model's units. Models made from it (Model2D) copy what they need.
//
// Loading checks the whole file; a file that cannot be used throws AnimFileError naming the file, the element and
// the reason, and nothing is made.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/math/Vector2.h"

namespace quarn::rt {

class ModelData final : public Object {
    QUARN_OBJECT(ModelData, Object)
public:
    static constexpr const char* kFormat = "quarn-model";

    struct DrawableSetup {
        std::string name;
        std::vector<Vector2> vertices;  // model units, x right, y up
        std::vector<Vector2> uvs;       // one per vertex, or none
        std::vector<std::uint32_t> triangles;
        bool visible = true;
    };

    ModelData() = default;

    static std::unique_ptr<ModelData> load(const std::string& path);
    static std::unique_ptr<ModelData> parse(std::string_view text, const std::string& fileName);

    const std::vector<DrawableSetup>& drawables() const noexcept { return drawables_; }

private:
    std::vector<DrawableSetup> drawables_;
};

}  // namespace quarn::rt
