/*
 * Holds the declared script classes and turns them into a linked, searchable set. createClass()
 * appends a record and indexes it by C++ type slot at once, while names and object types are
 * indexed only by finalize(), so lookups made earlier scan the class list. finalize() resolves
 * bases, cuts cycles, checks kinds and gathers inherited members, then reports its problems in a
 * single error. Registration has to come before it, because createClass() refuses new classes
 * afterwards.
 */
#include "runtime/script/ClassRegistry.h"

#include <atomic>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "runtime/core/Component.h"
#include "runtime/core/Errors.h"
#include "runtime/core/TypeInfo.h"

namespace quarn::rt {

namespace detail {
// Relaxed order is enough: the counter only has to hand out distinct numbers and publishes no
// other data. Slots follow the order of first use, so they mean nothing outside the running
// process.
int allocateTypeSlot() noexcept {
    static std::atomic<int> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

const char* classKindName(ClassKind kind) noexcept {
    switch (kind) {
        case ClassKind::Component: return "component";
        case ClassKind::Plain: return "plain class";
        case ClassKind::Static: return "static class";
        case ClassKind::Enumeration: return "enumeration";
        case ClassKind::EventType: return "event type";
    }
    return "?";
}

const char* accessName(Access access) noexcept {
    switch (access) {
        case Access::ReadWrite: return "read-write";
        case Access::ReadOnly: return "read-only";
        case Access::SceneOnly: return "scene-only";
        case Access::ScriptOnly: return "script-only";
    }
    return "?";
}

// The index is built from allMethods_, which leaves out constructors and metamethods, so those are
// not found here. Before finalize() has run the index is empty and the result is null.
const MethodInfo* ClassInfo::findMethod(std::string_view name) const noexcept {
    auto it = methodIndex_.find(name);
    return it == methodIndex_.end() ? nullptr : it->second;
}

const FieldInfo* ClassInfo::findField(std::string_view name) const noexcept {
    auto it = fieldIndex_.find(name);
    return it == fieldIndex_.end() ? nullptr : it->second;
}

// When several names share a value, the one declared first is returned.
const EnumValueInfo* ClassInfo::findEnumValue(std::int64_t value) const noexcept {
    for (const EnumValueInfo& v : enumValues_) {
        if (v.value == value) return &v;
    }
    return nullptr;
}

const EnumValueInfo* ClassInfo::findEnumValue(std::string_view name) const noexcept {
    for (const EnumValueInfo& v : enumValues_) {
        if (v.name == name) return &v;
    }
    return nullptr;
}

// Classes sit in a deque because appending to it leaves existing elements where they are; the
// maps, classList_ and the base pointers all keep raw addresses of them.
struct ClassRegistry::Impl {
    std::deque<ClassInfo> classes;
    std::unordered_map<std::string, const ClassInfo*> byName;
    std::vector<const ClassInfo*> bySlot;
    std::unordered_map<const TypeInfo*, const ClassInfo*> byObjectType;
};

ClassRegistry::ClassRegistry() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, since unique_ptr needs the full type to delete it.
ClassRegistry::~ClassRegistry() = default;

// The checks run before anything is stored, so a refused class leaves no trace. A repeated script
// name passes here and is reported by finalize().
ClassInfo& ClassRegistry::createClass(std::string scriptName, int slot, const TypeInfo* objectType) {
    if (finalized_) {
        throw EngineError("class " + scriptName + " is registered after the registry was finalized");
    }
    if (scriptName.empty()) throw EngineError("a class needs a script name");
    if (slot >= 0 && static_cast<std::size_t>(slot) < impl_->bySlot.size() && impl_->bySlot[slot]) {
        throw EngineError("the C++ type of " + scriptName + " is already registered as " +
                          impl_->bySlot[slot]->fullName());
    }
    ClassInfo& c = impl_->classes.emplace_back();
    // The name is copied first and moved on the next line; swapping the two would leave name_ with
    // a moved-from string.
    c.name_ = scriptName;
    c.fullName_ = std::move(scriptName);
    c.slot_ = slot;
    c.objectType_ = objectType;
    c.registry_ = this;
    c.index_ = static_cast<int>(impl_->classes.size()) - 1;
    if (slot >= 0) {
        // Slots arrive in any order, so the table may get null gaps: slot 5 in an empty table
        // makes six entries, with 0 to 4 null.
        if (impl_->bySlot.size() <= static_cast<std::size_t>(slot)) impl_->bySlot.resize(slot + 1, nullptr);
        impl_->bySlot[slot] = &c;
    }
    classList_.push_back(&c);
    return c;
}

const ClassInfo* ClassRegistry::find(std::string_view fullName) const noexcept {
    if (finalized_) {
        auto it = impl_->byName.find(std::string(fullName));
        return it == impl_->byName.end() ? nullptr : it->second;
    }
    for (const ClassInfo* c : classList_) {
        if (c->fullName() == fullName) return c;
    }
    return nullptr;
}

const ClassInfo* ClassRegistry::findBySlot(int slot) const noexcept {
    if (slot < 0 || static_cast<std::size_t>(slot) >= impl_->bySlot.size()) return nullptr;
    return impl_->bySlot[slot];
}

const ClassInfo* ClassRegistry::findForType(const TypeInfo& type) const noexcept {
    // The walk starts at the type itself and goes towards the root, so the first hit is the
    // nearest registered class.
    for (const TypeInfo* t = &type; t; t = t->base) {
        if (finalized_) {
            auto it = impl_->byObjectType.find(t);
            if (it != impl_->byObjectType.end()) return it->second;
        } else {
            for (const ClassInfo* c : classList_) {
                if (c->objectType() == t) return c;
            }
        }
    }
    return nullptr;
}

std::vector<ClassRegistry::Summary> ClassRegistry::summary() const {
    std::vector<Summary> out;
    out.reserve(classList_.size());
    for (const ClassInfo* c : classList_) {
        if (c->sceneOnly()) continue;
        const ClassInfo* base = c->base();
        if (!base && !finalized_) {
            // Not finalized yet: report the base as declared.
            if (!c->baseName_.empty()) {
                out.push_back({c->fullName(), c->module(), c->baseName_, c->kind()});
                continue;
            }
            // A class declared without a base has baseSlot_ -1, for which findBySlot() returns
            // null, and its row gets an empty base.
            base = findBySlot(c->baseSlot_);
        }
        out.push_back({c->fullName(), c->module(), base ? base->fullName() : std::string(), c->kind()});
    }
    return out;
}

void ClassRegistry::finalize() {
    if (finalized_) return;
    std::vector<std::string> problems;
    auto& impl = *impl_;

    // Cleared because a call that threw leaves the names behind, and a second attempt would then
    // report each of them as a duplicate.
    impl.byName.clear();
    for (ClassInfo& c : impl.classes) {
        if (!impl.byName.emplace(c.fullName_, &c).second) problems.push_back("two classes are named " + c.fullName_);
        if (c.objectType_) impl.byObjectType.emplace(c.objectType_, &c);
    }

    // Bases.
    for (ClassInfo& c : impl.classes) {
        // A base given by C++ type takes precedence over one given by name.
        if (c.baseSlot_ >= 0) {
            c.base_ = findBySlot(c.baseSlot_);
            if (!c.base_) problems.push_back(c.fullName_ + ": its C++ base class is not registered");
        } else if (!c.baseName_.empty()) {
            auto it = impl.byName.find(c.baseName_);
            if (it == impl.byName.end()) {
                problems.push_back(c.fullName_ + ": no class is named " + c.baseName_ + " (its base)");
            } else {
                c.base_ = it->second;
            }
        }
    }
    for (ClassInfo& c : impl.classes) {
        int steps = 0;
        for (const ClassInfo* b = c.base_; b; b = b->base_) {
            // The step limit catches a class that leads into a cycle without being part of it.
            // With three classes A -> B -> C -> B, the walk from A never meets A again, but its
            // fourth step exceeds 3 and ends it. Clearing base_ lets later walks along these links
            // terminate.
            if (b == &c || ++steps > static_cast<int>(impl.classes.size())) {
                problems.push_back(c.fullName_ + ": its bases form a cycle");
                c.base_ = nullptr;
                break;
            }
        }
    }

    // Kinds.
    for (ClassInfo& c : impl.classes) {
        if (c.kind_ == ClassKind::Component &&
            !(c.objectType_ && c.objectType_->isA(Component::staticType()))) {
            problems.push_back(c.fullName_ + ": a component class must be a Component subclass");
        }
        if (c.kind_ == ClassKind::Static) {
            for (const MethodInfo& m : c.methods_) {
                if (m.kind == MemberKind::Method) {
                    problems.push_back(c.fullName_ + ": a static class cannot have the instance method " + m.name);
                }
            }
            for (const FieldInfo& f : c.fields_) {
                if (f.kind == MemberKind::Field) {
                    problems.push_back(c.fullName_ + ": a static class cannot have the instance field " + f.name);
                }
            }
        }
    }

    // Inherited members, bases first.
    std::unordered_set<const ClassInfo*> done;
    // Fills in the base before the class itself, whatever the registration order, and `done` keeps
    // each class to one pass. With base methods [A, B] and own methods [B, C], the result is [A,
    // B, C] with the derived B.
    std::function<void(ClassInfo&)> collect = [&](ClassInfo& c) {
        if (done.count(&c)) return;
        done.insert(&c);
        // The cast is valid because base_ points at a non-const element of impl.classes.
        if (c.base_) collect(const_cast<ClassInfo&>(*c.base_));
        std::vector<const MethodInfo*> methods;
        std::vector<const FieldInfo*> fields;
        std::unordered_set<std::string_view> own;
        for (const MethodInfo& m : c.methods_) {
            if (m.kind == MemberKind::Method || m.kind == MemberKind::StaticMethod) own.insert(m.name);
        }
        // Methods and fields share one set of names, so a derived field also hides a base method
        // of the same name, and the reverse.
        for (const FieldInfo& f : c.fields_) own.insert(f.name);
        if (c.base_) {
            for (const MethodInfo* m : c.base_->allMethods_) {
                if (!own.count(m->name)) methods.push_back(m);
            }
            for (const FieldInfo* f : c.base_->allFields_) {
                if (!own.count(f->name)) fields.push_back(f);
            }
        }
        for (const MethodInfo& m : c.methods_) {
            if (m.kind == MemberKind::Method || m.kind == MemberKind::StaticMethod) methods.push_back(&m);
        }
        for (const FieldInfo& f : c.fields_) fields.push_back(&f);
        c.allMethods_ = std::move(methods);
        c.allFields_ = std::move(fields);
        c.methodIndex_.clear();
        c.fieldIndex_.clear();
        // The keys are views into the members' own name strings, so those names must not change or
        // move after this point. If a class declares a name twice, the later declaration wins in
        // the index.
        for (const MethodInfo* m : c.allMethods_) c.methodIndex_[m->name] = m;
        for (const FieldInfo* f : c.allFields_) c.fieldIndex_[f->name] = f;
    };
    for (ClassInfo& c : impl.classes) collect(c);

    if (!problems.empty()) {
        std::string text = "the script class registry has errors:";
        for (const std::string& p : problems) text += "\n  " + p;
        throw EngineError(text);
    }
    // Set last, so a call that throws leaves the registry open for more classes and another
    // attempt.
    finalized_ = true;
}

}  // namespace quarn::rt
