#pragma once
// A touch-reactive 2D model on a scene object: the drawable parts of its model data, in draw order, lying in the
// object's local x-y plane in model units. The drawables are made when model data is set, and for a copy of a
// template when it is first created or its drawables are first asked for. Drawing them waits for a renderer;
// their shapes are real and are what rays hit.

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"

namespace quarn::rt {

class ModelData;
class ModelDrawable;

class Model2D final : public Component {
    QUARN_OBJECT(Model2D, Component)
public:
    Model2D();
    Model2D(const Model2D& other);
    ~Model2D() override;

    ModelData* modelData() const;
    // Makes the drawables anew from `data` (none for null); references to the old ones read empty.
    void setModelData(ModelData* data);

    int drawableCount() const;
    // Drawable `index` in draw order; null outside 0..drawableCount()-1.
    ModelDrawable* drawable(int index) const;
    ModelDrawable* findDrawable(std::string_view name) const;

    void onCreate() override;

private:
    void build() const;

    Ref<ModelData> modelData_;
    mutable Transient<std::vector<std::unique_ptr<ModelDrawable>>> drawables_;
    mutable Transient<bool> built_;
};

}  // namespace quarn::rt
