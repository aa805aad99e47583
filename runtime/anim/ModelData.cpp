/*
 * Reads a model file and checks it, part by part, into setup records. load() fetches the bytes and
 * parse() does the checking. The result stays in a local unique_ptr until the end, so an error
 * midway discards the parts already read.
 */
#include "runtime/anim/ModelData.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runtime/anim/AnimFileError.h"
#include "runtime/anim/internal/AnimJson.h"

namespace quarn::rt {

using detail::AnimJson;
using detail::Json;

std::unique_ptr<ModelData> ModelData::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AnimFileError(path, "document", std::string("cannot read the file: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

std::unique_ptr<ModelData> ModelData::parse(std::string_view text, const std::string& fileName) {
    AnimJson json(fileName);
    Json doc = json.parse(text, kFormat);
    json.allowKeys(doc, "document", {"format", "drawables"});
    auto data = std::make_unique<ModelData>();
    const Json& drawables = json.array(doc, "drawables", "document", true);
    for (std::size_t i = 0; i < drawables.size(); ++i) {
        const Json& d = drawables[i];
        // Peeks at the name before it is checked, just to make messages clearer: the third part,
        // named hat, is reported as drawables[2] followed by its quoted name. is_object() is
        // tested first because the key lookup needs an object.
        auto name = d.is_object() && d.contains("name") && d["name"].is_string() ? d["name"].get<std::string>() : "";
        const std::string element = "drawables[" + std::to_string(i) + "]" + (name.empty() ? "" : " " + AnimJson::quoted(name));
        if (!d.is_object()) json.fail(element, std::string("must be an object, not ") + AnimJson::typeName(d));
        json.allowKeys(d, element, {"name", "vertices", "uvs", "triangles", "visible"});
        DrawableSetup setup;
        setup.name = json.string(d, "name", element);
        if (setup.name.empty()) json.fail(element, "\"name\" must not be empty");
        // Names must be unique because Model2D::findDrawable returns the first match, which would
        // hide a later part of the same name.
        for (const DrawableSetup& before : data->drawables_) {
            if (before.name == setup.name) json.fail(element, "the name " + AnimJson::quoted(setup.name) + " is used twice");
        }
        setup.vertices = json.points(d, "vertices", element);
        if (setup.vertices.size() < 3) json.fail(element, "a drawable needs at least 3 vertices");
        // Without "uvs" the list stays empty, which ModelDrawable::setShape accepts.
        if (json.find(d, "uvs")) {
            setup.uvs = json.points(d, "uvs", element);
            if (setup.uvs.size() != setup.vertices.size())
                json.fail(element, "\"uvs\" must give one texture coordinate per vertex (" +
                                       std::to_string(setup.vertices.size()) + "), not " + std::to_string(setup.uvs.size()));
        }
        // The vertex count is passed along, so the vertices have to be read first.
        setup.triangles = json.triangles(d, "triangles", element, static_cast<int>(setup.vertices.size()));
        setup.visible = json.boolean(d, "visible", element, true);
        data->drawables_.push_back(std::move(setup));
    }
    return data;
}

}  // namespace quarn::rt
