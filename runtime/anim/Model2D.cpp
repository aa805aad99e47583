/*
 * Turns model data into drawables that the component owns, at once in setModelData and otherwise
 * on first need. Const accessors can trigger the build, which is why build() is const and the
 * fields it fills are mutable.
 */
#include "runtime/anim/Model2D.h"

#include "runtime/anim/ModelData.h"
#include "runtime/anim/ModelDrawable.h"

namespace quarn::rt {

ModelData* Model2D::modelData() const { return modelData_.get(); }

Model2D::Model2D() = default;
// Copies only the reference to the data; the copy builds its own drawables, so the two models
// share none.
Model2D::Model2D(const Model2D& other) : Component(other), modelData_(other.modelData_) {}
Model2D::~Model2D() = default;

void Model2D::setModelData(ModelData* data) {
    modelData_ = data;
    build();
}

void Model2D::build() const {
    // Set even when there is no data, so an empty model is not rebuilt on each query.
    built_ = true;
    drawables_->clear();
    const ModelData* data = modelData_.get();
    if (!data) return;
    drawables_->reserve(data->drawables().size());
    for (const ModelData::DrawableSetup& setup : data->drawables()) {
        auto d = std::make_unique<ModelDrawable>();
        d->setName(setup.name);
        d->setShape(setup.vertices, setup.uvs, setup.triangles);
        d->visible = setup.visible;
        drawables_->push_back(std::move(d));
    }
}

int Model2D::drawableCount() const {
    if (!built_) build();
    return static_cast<int>(drawables_->size());
}

ModelDrawable* Model2D::drawable(int index) const {
    if (index < 0 || index >= drawableCount()) return nullptr;
    return drawables_.value[static_cast<std::size_t>(index)].get();
}

ModelDrawable* Model2D::findDrawable(std::string_view name) const {
    for (int i = 0, n = drawableCount(); i < n; ++i) {
        if (drawables_.value[static_cast<std::size_t>(i)]->name() == name) return drawable(i);
    }
    return nullptr;
}

void Model2D::onCreate() {
    if (!built_) build();
}

}  // namespace quarn::rt
