/*
 * Turns the JSON text of a scene or prefab into live objects. A load parses and checks the text,
 * creates every object under inactive roots with its components, and only then sets the component
 * fields, so that a reference can point to something further down the file. If building fails,
 * what was made is destroyed and the error passed on. Activation comes last, and with it the
 * hooks. The steps must run in the order parse, build, then attach or discard, because building
 * works through pointers into the parsed document.
 */
#include "runtime/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Resources.h"
#include "runtime/core/Scene.h"
#include "runtime/core/SceneObject.h"
#include "runtime/scene/SceneFileError.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/FieldValue.h"

namespace quarn::rt {

using Json = nlohmann::json;

namespace {

// Worded with articles to finish messages such as "must be a string, not an array". Signed,
// unsigned and floating numbers all take the default, so -1, 1 and 1.5 are each "a number".
const char* jsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        case Json::value_t::discarded: return "nothing";
        default: return "a number";
    }
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Line and column (1-based) of a byte offset, for syntax errors.
std::string lineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as stored, so the parser's byte offsets fit the file. An empty
    // file gives an empty string, which the parser then rejects.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneFileError(path + ": cannot read the scene file: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only the last dot starts the extension: "scenes/menu.scene.json" gives "menu.scene". A leading
// dot does not count, so ".json" stays whole.
std::string fileStem(const std::string& fileName) {
    std::size_t slash = fileName.find_last_of('/');
    std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    std::size_t dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// The engine object type a field (or list element, or optional value) of this description refers to.
const TypeInfo* objectTypeOf(const ClassRegistry& registry, const TypeDesc* desc) {
    // Follows element through wrappers such as an optional value. The limit of four steps keeps a
    // description that leads back to itself from looping here.
    for (int depth = 0; desc && depth < 4; ++depth) {
        if (desc->kind == ValueKind::Object) {
            const ClassInfo* cls = registry.findBySlot(desc->slot);
            return cls ? cls->objectType() : nullptr;
        }
        // A list as a whole refers to no single object type. Its elements are converted one by one
        // with the list's element description, and those get an answer here.
        if (desc->kind == ValueKind::List) return nullptr;
        desc = desc->element;
    }
    return nullptr;
}

// Finds the nearest list behind any wrappers and returns what it holds, one level at a time: for a
// list of lists the result is the inner list, which convert unpacks when it reaches the inner
// array. Null tells convert to try a value class instead.
const TypeDesc* listElementOf(const TypeDesc* desc) {
    for (int depth = 0; desc && depth < 4; ++depth) {
        if (desc->kind == ValueKind::List) return desc->element;
        desc = desc->element;
    }
    return nullptr;
}

// Finds the class whose fields give the types of the parts of a JSON array or object. A list ends
// the search, since its element class describes each element and not the list.
const ClassInfo* valueClassOf(const ClassRegistry& registry, const TypeDesc* desc) {
    for (int depth = 0; desc && depth < 4; ++depth) {
        if (desc->kind == ValueKind::Value) return registry.findBySlot(desc->slot);
        if (desc->kind == ValueKind::List) return nullptr;
        desc = desc->element;
    }
    return nullptr;
}

// Builds the document like the library's own parser and keeps track of where it is, so that an error found
// while reading (bad syntax, a number too large for a double) can name the scene object it is in.
class TrackingDomBuilder {
public:
    // The second argument makes the library's builder throw on an error, which is how a failed
    // parse reaches SceneBuild.
    explicit TrackingDomBuilder(Json& root) : dom_(root, true) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const std::string& text) { return dom_.number_float(v, text); }
    bool string(std::string& v) {
        // A string inside a nested array or object finds that container's frame on top, so only
        // the scene object's direct "name" is taken, not a "name" within a component's fields.
        if (!frames_.empty() && frames_.back().sceneObject && frames_.back().key == "name") frames_.back().name = v;
        return dom_.string(v);
    }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) {
        // opensSceneObject() takes the top frame for the parent, so it has to be evaluated before
        // the new frame is pushed, as it is here as an argument.
        frames_.push_back(Frame{true, opensSceneObject(), false, {}, {}});
        return dom_.start_object(n);
    }
    bool key(std::string& k) {
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        bool objects = false;
        if (!frames_.empty() && frames_.back().isObject) {
            const Frame& parent = frames_.back();
            // One open frame means that the parent is the top-level object, so an "objects" key
            // inside a component's fields is not mistaken for the root list. "children" counts
            // only directly in a scene object.
            objects = (frames_.size() == 1 && parent.key == "objects") || (parent.sceneObject && parent.key == "children");
        }
        frames_.push_back(Frame{false, false, objects, {}, {}});
        return dom_.start_array(n);
    }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        // The frames still open are the containers around the error, outermost first, so this must
        // run before the library throws. An error in "Icon" under the root "Menu" gives
        // "/Menu/Icon". An object whose "name" comes after the error in the file shows as
        // "(unnamed)".
        errorPath_.clear();
        for (const Frame& f : frames_) {
            if (f.sceneObject) errorPath_ += "/" + (f.name.empty() ? std::string("(unnamed)") : f.name);
        }
        errorByte_ = position;
        return dom_.parse_error(position, token, ex);
    }

    // Where the last error was found: the object path ("" outside any object) and the byte offset.
    const std::string& errorPath() const noexcept { return errorPath_; }
    std::size_t errorByte() const noexcept { return errorByte_; }

private:
    struct Frame {
        bool isObject;
        bool sceneObject;       // an object entry of the file (a root, a prefab's object or a child)
        bool holdsSceneObjects; // an array of object entries ("objects" or "children")
        std::string key;        // the last key read in this object
        std::string name;       // a scene object's "name", once read
    };
    bool opensSceneObject() const {
        if (frames_.empty()) return false;
        const Frame& parent = frames_.back();
        // A prefab's root sits directly under the top-level key "object"; every other scene object
        // is an element of an array that start_array has marked.
        if (parent.isObject) return frames_.size() == 1 && parent.key == "object";
        return parent.holdsSceneObjects;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::vector<Frame> frames_;
    std::string errorPath_;
    std::size_t errorByte_ = 0;
};

}  // namespace

// One load: the parsed file, the objects made so far, and where in the file we are for messages.
class SceneBuild {
public:
    SceneBuild(const SceneLoader& loader, std::string fileName) : loader_(loader), fileName_(std::move(fileName)) {}

    // A component already attached to its object and waiting for its fields. The object owns the
    // component, and entry points into document_, which must stay unchanged until the fields are
    // applied.
    struct PendingComponent {
        Component* component;
        const ClassInfo* cls;  // nearest registered class; null when nothing about it is registered
        const Json* entry;
        std::string objectPath;
        std::string className;
    };

    // Parses and checks the top level; returns the object entries in file order.
    std::vector<const Json*> parse(std::string_view text) {
        TrackingDomBuilder builder(document_);
        try {
            Json::sax_parse(text.begin(), text.end(), &builder);
        } catch (const Json::exception& e) {
            // Syntax errors, and numbers a double cannot hold (a 400-digit integer). The library's text starts
            // with "[json.exception.parse_error.101] parse error at line 3, column 7:"; keep the part after the
            // bracket, and give the position ourselves when it has none.
            std::string what = e.what();
            std::size_t bracket = what.find("] ");
            if (bracket != std::string::npos) what = what.substr(bracket + 2);
            if (what.find("line ") == std::string::npos) {
                // The parser's position counts the bytes read, including the one at fault, so the
                // offset is one less: position 1 is offset 0. Position 0 is kept at 0, because
                // subtracting from it would wrap round to a huge unsigned value.
                std::size_t byte = builder.errorByte();
                what = lineAndColumn(text, byte > 0 ? byte - 1 : 0) + ": " + what;
            }
            std::string where = builder.errorPath().empty() ? "" : "object " + inQuotes(builder.errorPath()) + ": ";
            throw SceneFileError(fileName_ + ": " + where + "not valid JSON: " + what);
        }
        if (!document_.is_object())
            fail("", "the file must hold a JSON object with \"objects\" (a scene) or \"object\" (a prefab), not " +
                         std::string(jsonTypeName(document_)));
        for (const auto& [key, value] : document_.items()) {
            if (key != "objects" && key != "object" && key != "name" && key != "format")
                fail("", "unknown key " + inQuotes(key) + " at the top level; the keys are format, name, objects "
                                                         "(a scene) and object (a prefab)");
        }
        if (auto it = document_.find("format"); it != document_.end()) {
            if (!it->is_string() || (*it != "quarn-scene" && *it != "quarn-prefab"))
                fail("", "\"format\" must be \"quarn-scene\" or \"quarn-prefab\"");
        }
        if (auto it = document_.find("name"); it != document_.end() && !it->is_string())
            fail("", "\"name\" must be a string, not " + std::string(jsonTypeName(*it)));
        bool hasObjects = document_.contains("objects");
        bool hasObject = document_.contains("object");
        // Equal flags mean that both keys are there or neither is. Past this check exactly one of
        // them is present, which the choice of roots below relies on.
        if (hasObjects == hasObject)
            fail("", hasObjects ? "give either \"objects\" (a scene) or \"object\" (a prefab), not both"
                                : "the file has no \"objects\" (a scene) and no \"object\" (a prefab)");
        // These pointers lead into document_, so they are valid only while this SceneBuild lives
        // and the document is not modified.
        std::vector<const Json*> roots;
        if (hasObjects) {
            const Json& list = document_["objects"];
            if (!list.is_array()) fail("", "\"objects\" must be an array of objects");
            for (const Json& o : list) roots.push_back(&o);
        } else {
            roots.push_back(&document_["object"]);
        }
        return roots;
    }

    std::string sceneName() const {
        // Needs parse to have run. Without a "name" the file's name serves: "scenes/level1.json"
        // gives the scene "level1".
        auto it = document_.find("name");
        return it != document_.end() && it->is_string() ? it->get<std::string>() : fileStem(fileName_);
    }

    // Builds every root detached and inactive; nothing runs a hook yet.
    void build(const std::vector<const Json*>& roots) {
        try {
            // A SceneFileError thrown by fail is no Json::exception, so it passes this handler
            // with its own message intact. Only the library's exceptions, which know nothing of
            // scene objects, need currentPath_.
            buildRoots(roots);
        } catch (const Json::exception& e) {
            // The checks above should leave the library nothing to complain about; if it does, say where.
            fail(currentPath_, std::string("unexpected value: ") + e.what());
        }
    }

    void buildRoots(const std::vector<const Json*>& roots) {
        std::unordered_set<std::string> rootNames;
        for (const Json* entry : roots) {
            // The parent path is empty, so an entry without a usable name is reported with the
            // file alone.
            std::string name = objectName(*entry, "");
            if (!rootNames.insert(name).second)
                fail("/" + name, "two root objects are named " + inQuotes(name) +
                                     "; paths in references would be ambiguous");
            SceneObject* root = SceneObject::create(name);
            // Inactive from the start, so that no component hook runs before the whole file is applied.
            root->setActive(false);
            created_.push_back(root);  // before building, so that a failure below discards it
            bool active = buildObject(*root, *entry, "/" + name, true, 1);
            // The file's flag is only noted, at the same index as the root in created_. Setting it
            // now could run hooks before the fields are in place.
            rootActive_.push_back(active);
        }
        // An authoring reset reads its neighbours (a sequence collects its tweeners and their isReverse, a
        // move tweener reads its rect), so those must hold their file values first: components without a
        // reset get their fields now; then each one with a reset, children before parents, is reset and
        // then given its own file fields, which win over what the reset chose.
        std::vector<const PendingComponent*> resets;
        // An unexpected error before the first applyFields would otherwise be blamed on the last
        // object built.
        currentPath_.clear();
        for (const PendingComponent& p : components_) {
            const Json* reset = findKey(*p.entry, "reset");
            if (reset && !reset->is_boolean())
                fail(p.objectPath, "component " + inQuotes(p.className) + ": \"reset\" must be true or false");
            if (reset && reset->get<bool>()) {
                // Keeping a pointer to an element is sound because components_ grows only in
                // addComponent, and every object has been built by now.
                resets.push_back(&p);
            } else {
                applyFields(p);
            }
        }
        // The number of slashes is the depth: "/Menu/Icon" has 2 and is reset before "/Menu" with
        // 1. The sort is stable, so components at the same depth, those of one object included,
        // keep the order in which they were added.
        auto depth = [](const PendingComponent* p) { return std::count(p->objectPath.begin(), p->objectPath.end(), '/'); };
        std::stable_sort(resets.begin(), resets.end(),
                         [&](const PendingComponent* a, const PendingComponent* b) { return depth(a) > depth(b); });
        for (const PendingComponent* p : resets) {
            try {
                p->component->reset();
            } catch (const std::exception& e) {
                fail(p->objectPath, "component " + inQuotes(p->className) + ": the authoring reset failed: " + e.what());
            }
            // Stays outside the try block, so that a bad field is reported as such and not as a
            // failed reset.
            applyFields(*p);
        }
    }

    // Attaches the roots under `parent` and activates them; hooks run from here on.
    std::vector<SceneObject*> attach(SceneObject* parent) {
        std::vector<SceneObject*> roots;
        // All roots are placed under the parent before the next loop activates the first one, so a
        // hook run by that activation finds its sibling roots in place.
        for (std::size_t i = 0; i < created_.size(); ++i) {
            SceneObject* root = created_[i].get();
            if (!root) continue;
            if (parent) root->setParent(parent, false);
            roots.push_back(root);
        }
        for (std::size_t i = 0; i < created_.size(); ++i) {
            // A root whose "active" is false in the file stays inactive. The reference is read
            // again because activating an earlier root may have run hooks since the first loop.
            if (SceneObject* root = created_[i].get()) root->setActive(rootActive_[i]);
        }
        created_.clear();
        return roots;
    }

    // Destroys what was built (nothing had a hook run, so nothing runs now either).
    void discard() noexcept {
        // Runs while a build error is on its way to the caller, so an exception from destroying an
        // object is swallowed and the first error survives. Roots go in reverse order of creation.
        // With no current engine the references are merely dropped.
        Engine* engine = Engine::tryCurrent();
        for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
            if (SceneObject* o = it->get(); o && engine) {
                try {
                    engine->destroyNow(o);
                } catch (...) {
                }
            }
        }
        created_.clear();
    }

private:
    // An empty object path leaves the object part out, as for errors at the top level. Being
    // noreturn, it lets callers use a pointer or value right after the check that would have
    // failed, and lets convert end its default case without a return.
    [[noreturn]] void fail(const std::string& objectPath, const std::string& message) const {
        std::string text = fileName_ + ": ";
        if (!objectPath.empty()) text += "object " + inQuotes(objectPath) + ": ";
        throw SceneFileError(text + message);
    }

    static const Json* findKey(const Json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    std::string objectName(const Json& entry, const std::string& parentPath) const {
        // These errors give the parent's path, since the object itself has no usable name yet.
        if (!entry.is_object())
            fail(parentPath, "each object must be a JSON object, not " + std::string(jsonTypeName(entry)));
        const Json* name = findKey(entry, "name");
        if (!name) fail(parentPath, "an object without \"name\"; every object needs one");
        if (!name->is_string() || name->get<std::string>().empty())
            fail(parentPath, "\"name\" must be a non-empty string");
        std::string text = name->get<std::string>();
        // With slashes allowed, a root "A" with a child "B" and a root named "A/B" would both have
        // the path "/A/B".
        if (text.find('/') != std::string::npos)
            fail(parentPath, "the object name " + inQuotes(text) + " contains '/', which separates path parts");
        return text;
    }

    Vector3 vector(const Json& value, const std::string& path, const char* key, float defaultZ) const {
        if (!value.is_array() || value.size() < 2 || value.size() > 3)
            fail(path, inQuotes(key) + " must be an array of 2 or 3 numbers, like [0, 1, 0]");
        // defaultZ stands in for a missing third number: [2, 3] becomes (2, 3, 0) as a position or
        // rotation but (2, 3, 1) as a scale, where 0 would flatten the object.
        float v[3] = {0, 0, defaultZ};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number())
                fail(path, inQuotes(key) + " element " + std::to_string(i) + " must be a number, not " +
                               jsonTypeName(value[i]));
            v[i] = value[i].get<float>();
        }
        return Vector3(v[0], v[1], v[2]);
    }

    // Returns the object's own active flag.
    bool buildObject(SceneObject& object, const Json& entry, const std::string& path, bool isRoot, int depth) {
        currentPath_ = path;
        bool active = true;
        // The library's default object type iterates in key order, not file order, so no branch
        // here may depend on another having run. The three skipped keys are dealt with elsewhere:
        // the name by the caller, components and children below.
        for (const auto& [key, value] : entry.items()) {
            if (key == "name" || key == "children" || key == "components") continue;
            if (key == "id") {
                // The ban on a leading '/' lets reference() tell an id from a path by the first
                // character.
                if (!value.is_string() || value.get<std::string>().empty() || value.get<std::string>()[0] == '/')
                    fail(path, "\"id\" must be a non-empty string that does not start with '/'");
                std::string id = value.get<std::string>();
                // emplace refuses a key that is already there. Ids must be unique in the whole
                // file, while names only have to differ among siblings.
                if (!ids_.emplace(id, &object).second) fail(path, "the id " + inQuotes(id) + " is used twice");
            } else if (key == "active") {
                if (!value.is_boolean()) fail(path, "\"active\" must be true or false");
                active = value.get<bool>();
            } else if (key == "position") {
                object.setLocalPosition(vector(value, path, "position", 0));
            } else if (key == "rotation") {
                object.setLocalEulerAngles(vector(value, path, "rotation", 0));
            } else if (key == "scale") {
                object.setLocalScale(vector(value, path, "scale", 1));
            } else {
                fail(path, "unknown key " + inQuotes(key) +
                               "; objects have name, id, active, position, rotation, scale, components, children");
            }
        }
        // Sibling names are distinct and hold no slash, so no two objects share a path and this
        // never meets an existing entry.
        paths_.emplace(path, &object);
        // A child can take its flag at once because its root is still inactive. A root's flag goes
        // back to buildRoots, to be applied in attach.
        if (!isRoot) object.setActive(active);

        if (const Json* components = findKey(entry, "components")) {
            if (!components->is_array()) fail(path, "\"components\" must be an array");
            for (const Json& c : *components) addComponent(object, c, path);
        }
        if (const Json* children = findKey(entry, "children")) {
            if (!children->is_array()) fail(path, "\"children\" must be an array of objects");
            // Roots have depth 1, so objects can exist down to depth kMaxDepth, and an empty
            // "children" array is still accepted there. The check comes before the next level is
            // created, which also bounds this recursion.
            if (!children->empty() && depth >= SceneLoader::kMaxDepth)
                fail(path, "objects nest more than " + std::to_string(SceneLoader::kMaxDepth) +
                               " levels deep; the engine's tree walks are not made for deeper trees");
            std::unordered_set<std::string> names;
            for (const Json& c : *children) {
                std::string name = objectName(c, path);
                std::string childPath = path + "/" + name;
                if (!names.insert(name).second)
                    fail(childPath, "two children of " + inQuotes(path) + " are named " + inQuotes(name) +
                                        "; paths in references would be ambiguous");
                SceneObject* child = SceneObject::create(name, &object);
                // The returned flag can be ignored, because the call has already set it on the
                // child.
                buildObject(*child, c, childPath, false, depth + 1);
            }
        }
        return active;
    }

    void addComponent(SceneObject& object, const Json& entry, const std::string& path) {
        if (!entry.is_object()) fail(path, "each component must be a JSON object with \"class\"");
        const Json* classKey = findKey(entry, "class");
        if (!classKey || !classKey->is_string())
            fail(path, "a component without \"class\" (the registered class name, like \"quarn.QuarnBehaviour\")");
        std::string className = classKey->get<std::string>();
        for (const auto& [key, value] : entry.items()) {
            if (key != "class" && key != "enabled" && key != "reset" && key != "fields")
                fail(path, "component " + inQuotes(className) + ": unknown key " + inQuotes(key) +
                               "; components have class, enabled, reset, fields");
        }
        const ClassRegistry& registry = loader_.registry_;
        const TypeInfo* type = nullptr;
        const ClassInfo* cls = registry.find(className);
        if (cls) {
            // The registry holds other kinds of classes too, static ones such as Screen among
            // them, so finding the name is not enough.
            if (cls->kind() != ClassKind::Component || !cls->objectType())
                fail(path, inQuotes(className) + " is a " + classKindName(cls->kind()) +
                               " class, not a component class");
            type = cls->objectType();
        } else {
            fail(path, "no component class named " + inQuotes(className) +
                           " (component classes are named as scripts see them, like \"quarn.QuarnBehaviour\")");
        }
        if (!type->create) fail(path, "component " + inQuotes(className) + " cannot be created from a scene file");
        // The unique_ptr frees the new object if the cast fails and fail throws. After release,
        // ownership moves to the scene object through addComponent, and the raw pointer serves for
        // the settings below.
        std::unique_ptr<Object> made(type->create());
        Component* component = objectCast<Component>(made.get());
        if (!component) fail(path, inQuotes(className) + " did not make a component");
        made.release();
        object.addComponent(std::unique_ptr<Component>(component));
        if (const Json* enabled = findKey(entry, "enabled")) {
            if (!enabled->is_boolean())
                fail(path, "component " + inQuotes(className) + ": \"enabled\" must be true or false");
            component->setEnabled(enabled->get<bool>());
        }
        // Fields wait until every object and component exists, so a reference may name one that
        // comes later in the file.
        components_.push_back(PendingComponent{component, cls, &entry, path, className});
    }

    void applyFields(const PendingComponent& p) {
        currentPath_ = p.objectPath;
        const Json* fields = findKey(*p.entry, "fields");
        // A component without "fields" keeps the values that its creation or its reset gave it.
        if (!fields) return;
        std::string where = "component " + inQuotes(p.className) + ": ";
        if (!fields->is_object()) fail(p.objectPath, where + "\"fields\" must be an object of field names and values");
        if (!p.cls && !fields->empty())
            fail(p.objectPath, where + "this class has no fields that a scene file can set");
        // Fields are set in key order, whatever their order in the file: "alpha" comes before
        // "size" even if written after it.
        for (const auto& [name, json] : fields->items()) {
            std::string fieldWhere = where + "field " + inQuotes(name) + ": ";
            const FieldInfo* field = p.cls->findField(name);
            if (!field) fail(p.objectPath, fieldWhere + "no such field on " + p.cls->fullName());
            std::string error;
            // Conversion is outside the try block because its errors already name the file, object
            // and field; catching them here would wrap that text a second time.
            FieldValue value = convert(json, field->type, p.objectPath, fieldWhere);
            bool ok = false;
            try {
                // A field can be refused in two ways, by a false result with the reason in error
                // or by an exception. Both end in the same message below.
                ok = setField(*p.component, *p.cls, name, value, error);
            } catch (const std::exception& e) {
                error = e.what();
            }
            if (!ok) fail(p.objectPath, fieldWhere + error);
        }
    }

    // JSON into a field value; {"ref": ...} and {"resource": ...} become the engine objects they name.
    FieldValue convert(const Json& json, const TypeDesc* desc, const std::string& path, const std::string& where) {
        // Calls itself for nested values, and where grows with each level, as in "element 2: ". A
        // null desc means that the declared type is not known. Plain values are converted all the
        // same; a reference then yields the object itself unless it names a component, and a
        // resource needs its own "type".
        switch (json.type()) {
            case Json::value_t::null: return FieldValue();
            case Json::value_t::boolean: return FieldValue(json.get<bool>());
            case Json::value_t::string: return FieldValue(json.get<std::string>());
            case Json::value_t::number_integer:
            case Json::value_t::number_unsigned:
            // Every number travels as a double, so whole numbers are exact only up to 2^53:
            // 9007199254740993 arrives as 9007199254740992.
            case Json::value_t::number_float: return FieldValue(json.get<double>());
            case Json::value_t::array: {
                const TypeDesc* element = listElementOf(desc);
                const ClassInfo* valueClass = element ? nullptr : valueClassOf(loader_.registry_, desc);
                std::vector<FieldValue> items;
                items.reserve(json.size());
                for (std::size_t i = 0; i < json.size(); ++i) {
                    const TypeDesc* itemDesc = element;
                    // A value class may be written as an array, with its fields by position:
                    // element 0 takes the type of the first field, element 1 that of the second.
                    // Elements past the last field go on without a type.
                    if (valueClass && i < valueClass->allFields().size()) itemDesc = valueClass->allFields()[i]->type;
                    items.push_back(convert(json[i], itemDesc, path, where + "element " + std::to_string(i) + ": "));
                }
                return FieldValue::array(std::move(items));
            }
            case Json::value_t::object: {
                // These keys are tested before the declared type is looked at, so an object with a
                // "ref" or "resource" member is never read as a plain value. If both are present,
                // "ref" is taken and the other is then refused as an unknown key.
                if (json.contains("ref")) return reference(json, desc, path, where);
                if (json.contains("resource")) return resource(json, desc, path, where);
                const ClassInfo* valueClass = valueClassOf(loader_.registry_, desc);
                std::vector<std::string> keys;
                std::vector<FieldValue> values;
                for (const auto& [key, value] : json.items()) {
                    // A key that the value class does not have is still passed on, only without a
                    // type, and setField receives it with the rest.
                    const FieldInfo* member = valueClass ? valueClass->findField(key) : nullptr;
                    keys.push_back(key);
                    values.push_back(convert(value, member ? member->type : nullptr, path, where + key + ": "));
                }
                return FieldValue::map(std::move(keys), std::move(values));
            }
            default: fail(path, where + "a value of an unsupported kind");
        }
    }

    FieldValue reference(const Json& json, const TypeDesc* desc, const std::string& path, const std::string& where) {
        for (const auto& [key, value] : json.items()) {
            if (key != "ref" && key != "component")
                fail(path, where + "unknown key " + inQuotes(key) + " in a reference; references have ref and component");
        }
        const Json& target = json["ref"];
        if (!target.is_string()) fail(path, where + "\"ref\" must be an object id or a path like \"/Root/Child\"");
        std::string text = target.get<std::string>();
        SceneObject* object = nullptr;
        // Both tables hold objects of this file only and are complete before the first field is
        // applied. An empty text goes to the ids, where no empty id can exist, and so ends in the
        // error below.
        if (!text.empty() && text[0] == '/') {
            auto it = paths_.find(text);
            if (it != paths_.end()) object = it->second.get();
        } else if (auto it = ids_.find(text); it != ids_.end()) {
            object = it->second.get();
        }
        if (!object)
            fail(path, where + "the reference " + inQuotes(text) + " names no object of this file" +
                           (text.empty() || text[0] != '/' ? " (no object has this id)" : ""));
        const TypeInfo* wanted = nullptr;
        std::string wantedName;
        if (auto it = json.find("component"); it != json.end()) {
            if (!it->is_string()) fail(path, where + "\"component\" must be a class name");
            wantedName = it->get<std::string>();
            const ClassInfo* cls = loader_.registry_.find(wantedName);
            if (cls) wanted = cls->objectType();
            if (!wanted) fail(path, where + "no component class named " + inQuotes(wantedName));
        } else {
            // Without a "component" key the field's type decides. A field of a component type gets
            // that component of the named object; a field of another type, or of no known one,
            // gets the object itself.
            wanted = objectTypeOf(loader_.registry_, desc);
            if (wanted && !wanted->isA(Component::staticType())) wanted = nullptr;  // the object itself
            if (wanted) wantedName = wanted->name;
        }
        if (!wanted) return FieldValue::object(object);
        Component* component = object->getComponent(*wanted);
        if (!component)
            fail(path, where + "the object " + inQuotes(object->path()) + " has no " + wantedName + " component");
        return FieldValue::object(component);
    }

    FieldValue resource(const Json& json, const TypeDesc* desc, const std::string& path, const std::string& where) {
        for (const auto& [key, value] : json.items()) {
            if (key != "resource" && key != "type")
                fail(path, where + "unknown key " + inQuotes(key) + " in a resource; resources have resource and type");
        }
        const Json& pathJson = json["resource"];
        if (!pathJson.is_string() || pathJson.get<std::string>().empty())
            fail(path, where + "\"resource\" must be a path under the resource folder");
        std::string resourcePath = pathJson.get<std::string>();
        if (!Resources::isSafeRelativePath(resourcePath))
            fail(path, where + "the resource path " + inQuotes(resourcePath) +
                           " is refused: give a relative path inside the resource folder, without \"..\"");
        const TypeInfo* type = objectTypeOf(loader_.registry_, desc);
        // A "type" in the file replaces the type taken from the field. It is required where the
        // field's description leads to no object class.
        if (auto it = json.find("type"); it != json.end()) {
            const ClassInfo* cls = it->is_string() ? loader_.registry_.find(it->get<std::string>()) : nullptr;
            if (!cls || !cls->objectType()) fail(path, where + "\"type\" must name a registered asset class");
            type = cls->objectType();
        }
        if (!type) fail(path, where + "the asset type of " + inQuotes(resourcePath) + " is unknown; add \"type\"");
        Resources& resources = Engine::current().resources();
        std::string reason;
        // A failed load need not fail the file: a placeholder is used if there is one, and only
        // without it does the error stop the build.
        Object* asset = resources.tryLoad(resourcePath, *type, reason);
        if (!asset) asset = resources.placeholderFor(resourcePath, *type, reason);  // logs the reason once
        if (!asset) {
            Log::warning("resource '" + resourcePath + "' (" + type->name + "): " + reason);
            fail(path, where + "the resource " + inQuotes(resourcePath) + " (" + type->name +
                           ") could not be loaded: " + reason);
        }
        return FieldValue::object(asset);
    }

    const SceneLoader& loader_;
    std::string fileName_;
    Json document_;
    // Roots only, in file order; rootActive_ runs parallel to it once building has succeeded.
    std::vector<Ref<SceneObject>> created_;
    std::vector<bool> rootActive_;
    std::vector<PendingComponent> components_;
    std::unordered_map<std::string, Ref<SceneObject>> ids_;
    std::unordered_map<std::string, Ref<SceneObject>> paths_;
    std::string currentPath_;  // the object being built or given its fields, for unexpected errors
};

SceneLoader::SceneLoader(const ClassRegistry& registry) : registry_(registry) {}

std::vector<SceneObject*> SceneLoader::instantiate(const std::string& filePath, SceneObject* parent) {
    return instantiateText(readFile(filePath), filePath, parent);
}

std::vector<SceneObject*> SceneLoader::instantiateText(std::string_view text, const std::string& fileName,
                                                       SceneObject* parent) {
    SceneBuild build(*this, fileName);
    // Parsing creates no objects, so it can stay outside the try block: there is nothing to
    // discard if it throws.
    std::vector<const Json*> roots = build.parse(text);
    try {
        build.build(roots);
    } catch (...) {
        build.discard();
        throw;
    }
    return build.attach(parent);
}

Scene& SceneLoader::loadScene(const std::string& filePath) { return loadSceneText(readFile(filePath), filePath); }

Scene& SceneLoader::loadSceneText(std::string_view text, const std::string& fileName) {
    Engine& engine = Engine::current();
    SceneBuild build(*this, fileName);
    // Comes before addScene, so a file with bad syntax throws before the engine's scenes are
    // touched.
    std::vector<const Json*> roots = build.parse(text);
    Scene& previous = engine.activeScene();
    // The new scene is built beside the loaded ones, so a failure can drop it and leave them untouched.
    Scene& fresh = engine.addScene(build.sceneName());
    // New roots go into the active scene, so the fresh one must be active before building starts.
    engine.setActiveScene(fresh);
    try {
        build.build(roots);
    } catch (...) {
        // The objects go first, then the former scene becomes active again, and only then is the
        // fresh one unloaded, so that it is not the active scene when it goes.
        build.discard();
        engine.setActiveScene(previous);
        engine.unloadScene(fresh);
        throw;
    }
    // Scenes are gathered first and unloaded afterwards, because unloading inside the loop would
    // disturb the count and the indices it runs on. Persistent scenes stay loaded.
    std::vector<Scene*> old;
    for (int i = 0; i < engine.sceneCount(); ++i) {
        Scene& s = engine.sceneAt(i);
        if (!s.persistent() && &s != &fresh) old.push_back(&s);
    }
    for (Scene* s : old) engine.unloadScene(*s);
    // Activation waits until the old scenes have been unloaded, so the new objects' hooks run
    // after that and not beside them.
    build.attach(nullptr);
    return fresh;
}

}  // namespace quarn::rt
