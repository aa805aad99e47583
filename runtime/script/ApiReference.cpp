#include "runtime/script/ApiReference.h"

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "runtime/core/Errors.h"
#include "runtime/core/Object.h"
#include "runtime/core/TypeInfo.h"
#include "runtime/script/ClassRegistry.h"

namespace quarn::rt {

namespace {

// Scene-only classes are not documented: a member of such a type reads as its nearest script-visible base.
const ClassInfo* visible(const ClassInfo* c) {
    while (c && c->sceneOnly()) c = c->base();
    return c;
}

// A LuaLS-safe identifier for a class ("SingletonComponent<AudioManager>" -> "SingletonComponent_AudioManager").
std::string luaName(const ClassInfo& c) {
    std::string out;
    for (char ch : c.fullName()) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                  ch == '.';
        out += ok ? ch : '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out;
}

bool isIdentifier(const std::string& s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char ch : s) {
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_')) {
            return false;
        }
    }
    return true;
}

// `t.name` or `t["name"]`.
std::string member(const std::string& table, const std::string& name) {
    if (table.empty()) return isIdentifier(name) ? name : "_G[\"" + name + "\"]";
    return isIdentifier(name) ? table + "." + name : table + "[\"" + name + "\"]";
}

std::string modulePath(const std::string& module) {
    // Module names are identifiers joined by dots.
    return module;
}

std::string trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A documented signature "(a: T, b?: U) -> R", taken apart: parameters (name, type, optional) and the result.
struct Signature {
    struct Param {
        std::string name;
        std::string type;
        bool optional = false;
    };
    std::vector<Param> params;
    std::string result;  // empty: nothing
};

Signature parseSignature(const std::string& text) {
    Signature sig;
    const std::size_t open = text.find('(');
    if (open == std::string::npos) return sig;
    int depth = 0;
    std::size_t close = std::string::npos;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close == std::string::npos) return sig;
    // Top-level commas split the parameters (types such as fun(a: T, b: U) hold commas of their own).
    std::vector<std::string> parts;
    std::string current;
    depth = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
        const char ch = text[i];
        if (ch == '(' || ch == '<' || ch == '{') ++depth;
        if (ch == ')' || ch == '>' || ch == '}') --depth;
        if (ch == ',' && depth == 0) {
            parts.push_back(current);
            current.clear();
        } else {
            current += ch;
        }
    }
    if (!trim(current).empty()) parts.push_back(current);
    for (const std::string& part : parts) {
        Signature::Param p;
        const std::size_t colon = part.find(':');
        p.name = trim(part.substr(0, colon));
        p.type = colon == std::string::npos ? "any" : trim(part.substr(colon + 1));
        if (!p.name.empty() && p.name.back() == '?') {
            p.optional = true;
            p.name.pop_back();
        }
        if (p.name == "...") p.type = p.type.empty() ? "any" : p.type;
        sig.params.push_back(p);
    }
    const std::size_t arrow = text.find("->", close);
    if (arrow != std::string::npos) {
        sig.result = trim(text.substr(arrow + 2));
        if (sig.result == "nil") sig.result.clear();
    }
    return sig;
}

// Assignments that make sure every table of `path` ("a.b.c") exists, outermost first.
void declareTables(std::ostream& out, const std::string& path, std::set<std::string>& declared) {
    std::size_t pos = 0;
    while (true) {
        const std::size_t dot = path.find('.', pos);
        const std::string prefix = path.substr(0, dot);
        if (declared.insert(prefix).second) {
            const std::size_t last = prefix.rfind('.');
            const std::string target =
                last == std::string::npos ? member("", prefix) : member(prefix.substr(0, last), prefix.substr(last + 1));
            out << target << " = " << target << " or {}\n";
        }
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
}

class Writer {
public:
    Writer(const ClassRegistry& r, const ApiReferenceOptions& options) : reg_(r), options_(options) {}

    // The LuaLS type of a marshalled type.
    std::string luaType(const TypeDesc* d) const {
        if (!d) return "any";
        std::string t;
        switch (d->kind) {
            case ValueKind::Void: return "nil";
            case ValueKind::Boolean: t = "boolean"; break;
            case ValueKind::Integer: t = "integer"; break;
            case ValueKind::Number: t = "number"; break;
            case ValueKind::String: t = "string"; break;
            case ValueKind::Function: t = "function"; break;
            case ValueKind::ClassRef: t = "table|string"; break;
            case ValueKind::State: return "";
            case ValueKind::List: {
                std::string e = luaType(d->element);
                if (!e.empty() && e.back() == '?') e.pop_back();  // a list holds values, not holes
                t = e + "[]";
                break;
            }
            case ValueKind::Callback: {
                t = "fun(";
                for (int i = 0; i < d->argCount; ++i) {
                    if (i) t += ", ";
                    t += "arg" + std::to_string(i + 1) + ": " + luaType(d->args[i]);
                }
                t += ")";
                break;
            }
            case ValueKind::Object:
            case ValueKind::Value:
            case ValueKind::Enum:
            case ValueKind::Event: {
                const ClassInfo* c = visible(reg_.findBySlot(d->slot));
                t = c ? luaName(*c) : "any";
                break;
            }
        }
        if (d->optional && d->kind != ValueKind::Callback) t += "?";
        if (d->optional && d->kind == ValueKind::Callback) t = "(" + t + ")?";
        return t;
    }

    // The Markdown spelling: script names as scripts see them.
    std::string mdType(const TypeDesc* d) const {
        if (!d) return "any";
        switch (d->kind) {
            case ValueKind::Void: return "nothing";
            case ValueKind::Object:
            case ValueKind::Value:
            case ValueKind::Enum:
            case ValueKind::Event: {
                const ClassInfo* c = visible(reg_.findBySlot(d->slot));
                std::string t = c ? c->fullName() : "any";
                return d->optional ? t + " or nil" : t;
            }
            case ValueKind::List: return "list of " + mdType(d->element);
            case ValueKind::Callback: {
                std::string t = "function(";
                for (int i = 0; i < d->argCount; ++i) t += (i ? ", " : "") + mdType(d->args[i]);
                return t + ")" + (d->optional ? " or nil" : "");
            }
            default: {
                std::string t = luaType(d);
                if (!t.empty() && t.back() == '?') t = t.substr(0, t.size() - 1) + " or nil";
                return t;
            }
        }
    }

    std::string mdSignature(const MethodInfo& m) const {
        if (m.function && m.params.empty() && !m.signatureDoc.empty()) return m.name + m.signatureDoc;
        std::string s = m.name + "(";
        for (std::size_t i = 0; i < m.params.size(); ++i) {
            if (i) s += ", ";
            s += m.paramNames[i] + ": " + mdType(m.params[i]);
        }
        s += ")";
        if (m.result && m.result->kind != ValueKind::Void) s += " -> " + mdType(m.result);
        return s;
    }

    void markdown(std::ostream& out) const {
        out << "# Script API reference\n\n"
               "Generated from the class registry (one declaration per class feeds the Lua binding, the scene "
               "files and this page). Instance members are used with `obj.field` and `obj:Method(...)`; static "
               "ones with `Class.Member`. Lists are Lua sequence tables indexed from 1.\n\n";
        std::map<std::string, std::vector<const ClassInfo*>> byModule;
        for (const ClassInfo* c : reg_.classes()) {
            if (!c->sceneOnly()) byModule[c->module()].push_back(c);
        }
        out << "## Contents\n\n";
        for (const auto& [module, list] : byModule) {
            out << "- " << (module.empty() ? "global" : "`" + module + "`") << ": ";
            for (std::size_t i = 0; i < list.size(); ++i) {
                out << (i ? ", " : "") << "[" << list[i]->fullName() << "](#" << anchor(*list[i]) << ")";
            }
            out << "\n";
        }
        if (!options_.globals.empty()) out << "- [Globals of the script host](#globals-of-the-script-host)\n";
        out << "- [Scene-only classes](#scene-only-classes)\n";
        out << "\n";
        for (const auto& [module, list] : byModule) {
            for (const ClassInfo* c : list) classMarkdown(out, *c);
        }
        if (!options_.globals.empty()) globalsMarkdown(out);
        sceneOnlyMarkdown(out);
    }

    void globalsMarkdown(std::ostream& out) const {
        out << "## Globals of the script host\n\n"
               "Tables and functions that are not classes: the script host and the binding make them, or the "
               "scripts define them for the host to call.\n\n";
        for (const ScriptGlobal& g : options_.globals) {
            out << "### " << g.name << "\n\n";
            if (!g.signature.empty()) out << "`" << g.name << g.signature << "`\n\n";
            if (!g.doc.empty()) out << g.doc << "\n\n";
            if (g.fields.empty() && g.functions.empty()) continue;
            out << "| Member | Type | Description |\n|---|---|---|\n";
            for (const ScriptGlobalField& f : g.fields) {
                out << "| `" << f.name << "` | " << cell(f.type) << " | " << cell(f.doc) << " |\n";
            }
            for (const ScriptGlobalFunction& f : g.functions) {
                out << "| `" << cell(f.name + f.signature) << "` | function | " << cell(f.doc) << " |\n";
            }
            out << "\n";
        }
    }

    // Scene files also place classes that scripts never see; their authors need the fields, types and defaults.
    void sceneOnlyMarkdown(std::ostream& out) const {
        out << "## Scene-only classes\n\n"
               "Classes that scene files place and set up but scripts never see (an object of one reaches scripts "
               "as its nearest visible base). Every field listed can be given in a component's `\"fields\"`; "
               "the default is the value a new component starts with.\n\n";
        for (const ClassInfo* c : reg_.classes()) {
            if (!c->sceneOnly()) continue;
            out << "### " << c->fullName() << "\n\n*" << classKindName(c->kind()) << "*";
            if (c->base()) out << " · base: " << c->base()->fullName();
            out << "\n\n";
            if (!c->doc().empty()) out << c->doc() << "\n\n";
            std::unique_ptr<Object> sample;
            void* self = nullptr;
            if (options_.sceneDefaults && c->objectType() && c->objectType()->create && c->hooks().fromObject) {
                try {
                    sample.reset(c->objectType()->create());
                    if (sample) self = c->hooks().fromObject(sample.get());
                } catch (const std::exception&) {
                    sample.reset();
                }
            }
            bool any = false;
            for (const FieldInfo* f : c->allFields()) {
                if (f->kind != MemberKind::Field || !f->sceneSettable()) continue;
                if (!any) out << "| Field | Type | Default | Description |\n|---|---|---|---|\n";
                any = true;
                std::string value;
                if (self && f->describe) {
                    // A base's field reads the base part of the sample.
                    void* part = self;
                    if (f->owner != c && f->owner) {
                        part = nullptr;
                        if (f->owner->hooks().fromObject) part = f->owner->hooks().fromObject(sample.get());
                    }
                    try {
                        if (part) value = f->describe(*f, part);
                    } catch (const std::exception&) {
                        value.clear();
                    }
                }
                out << "| `" << f->name << "` | " << cell(mdType(f->type)) << " | "
                    << (value.empty() ? std::string() : "`" + cell(value) + "`") << " | " << cell(f->doc) << " |\n";
            }
            if (!any) out << "No fields to set.\n";
            out << "\n";
        }
    }

    static std::string anchor(const ClassInfo& c) {
        std::string a;
        for (char ch : c.fullName()) {
            if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-') {
                a += ch;
            } else if (ch >= 'A' && ch <= 'Z') {
                a += static_cast<char>(ch - 'A' + 'a');
            }
        }
        return a;
    }

    static std::string cell(const std::string& s) {
        std::string out;
        for (char ch : s) out += ch == '|' ? std::string("\\|") : std::string(1, ch);
        return out;
    }

    void classMarkdown(std::ostream& out, const ClassInfo& c) const {
        out << "## " << c.fullName() << "\n\n";
        out << "*" << classKindName(c.kind()) << "*";
        if (c.base()) out << " · base: [" << c.base()->fullName() << "](#" << anchor(*c.base()) << ")";
        out << " · module: " << (c.module().empty() ? "global" : "`" + c.module() + "`") << "\n\n";
        if (!c.doc().empty()) out << c.doc() << "\n\n";
        bool any = false;
        auto header = [&] {
            if (!any) out << "| Member | Kind | Type | Description |\n|---|---|---|---|\n";
            any = true;
        };
        if (c.kind() == ClassKind::Enumeration) {
            for (const EnumValueInfo& v : c.enumValues()) {
                header();
                out << "| `" << v.name << "` | value | " << v.value << " | " << cell(v.doc) << " |\n";
            }
            header();
            out << "| `IntToEnum(n: integer) -> " << c.fullName() << "` | static method | | the value for n |\n";
            out << "| `ToInt() -> integer` | method | | the value's number |\n";
            out << "| `name` | field (read-only) | string or nil | the value's name |\n";
        }
        if (const MethodInfo* ctor = c.constructor()) {
            header();
            out << "| `" << cell(mdSignature(*ctor)) << "` | constructor | " << c.fullName() << " | "
                << cell(ctor->doc) << " |\n";
        }
        for (const FieldInfo& f : c.fields()) {
            if (!f.scriptVisible()) continue;
            header();
            std::string kind = f.kind == MemberKind::StaticField ? "static field" : "field";
            kind += f.scriptWritable() ? "" : " (read-only)";
            out << "| `" << f.name << "` | " << kind << " | " << cell(mdType(f.type)) << " | " << cell(f.doc)
                << " |\n";
        }
        for (const MethodInfo& m : c.methods()) {
            if (m.kind != MemberKind::Method && m.kind != MemberKind::StaticMethod) continue;
            header();
            out << "| `" << cell(mdSignature(m)) << "` | "
                << (m.kind == MemberKind::StaticMethod ? "static method" : "method") << " | | " << cell(m.doc)
                << " |\n";
        }
        std::vector<std::string> sceneOnly;
        for (const FieldInfo& f : c.fields()) {
            if (!f.scriptVisible()) sceneOnly.push_back(f.name);
        }
        if (any) out << "\n";
        if (!sceneOnly.empty()) {
            out << "Set in scene files only:";
            for (const auto& n : sceneOnly) out << " `" << n << "`";
            out << "\n\n";
        }
        if (c.base()) out << "Inherits the members of " << c.base()->fullName() << ".\n\n";
    }

    void luals(std::ostream& out) const {
        out << "---@meta\n-- Quarn script API annotations, generated from the class registry; do not edit.\n\n";
        // Module tables that are not class tables themselves.
        std::set<std::string> classPaths;
        for (const ClassInfo* c : reg_.classes()) classPaths.insert(c->fullName());
        std::set<std::string> modules;
        for (const ClassInfo* c : reg_.classes()) {
            if (c->sceneOnly()) continue;
            const std::string& m = c->module();
            std::size_t pos = 0;
            while (!m.empty()) {
                std::size_t dot = m.find('.', pos);
                modules.insert(m.substr(0, dot));
                if (dot == std::string::npos) break;
                pos = dot + 1;
            }
        }
        // Every module table exists before any class is put into one (a class may come before its module's
        // class in the registry's order).
        std::set<std::string> declared;
        for (const std::string& m : modules) declareTables(out, modulePath(m), declared);
        for (const ClassInfo* c : reg_.classes()) {
            if (!c->sceneOnly() && !c->module().empty()) declareTables(out, modulePath(c->module()), declared);
        }
        if (!declared.empty()) out << "\n";
        for (const ClassInfo* c : reg_.classes()) {
            if (!c->sceneOnly()) classLuals(out, *c);
        }
        for (const ScriptGlobal& g : options_.globals) globalLuals(out, g);
    }

    void globalLuals(std::ostream& out, const ScriptGlobal& g) const {
        if (!g.signature.empty()) {
            functionLuals(out, g.doc, g.signature, g.name, false);
            return;
        }
        if (!g.doc.empty()) out << "---" << g.doc << "\n";
        out << "---@class " << g.name << "\n";
        for (const ScriptGlobalField& f : g.fields) {
            out << "---@field " << f.name << " " << f.type << (f.doc.empty() ? "" : " " + f.doc) << "\n";
        }
        out << g.name << " = " << g.name << " or {}\n\n";
        for (const ScriptGlobalFunction& f : g.functions) functionLuals(out, f.doc, f.signature, g.name + "." + f.name, false);
    }

    // ---@param / ---@return lines and an empty function for a documented signature.
    static void functionLuals(std::ostream& out, const std::string& doc, const std::string& signature,
                              const std::string& target, bool dropSelf) {
        if (!doc.empty()) out << "---" << doc << "\n";
        Signature sig = parseSignature(signature);
        if (dropSelf && !sig.params.empty() && sig.params.front().name == "self") sig.params.erase(sig.params.begin());
        std::string params;
        for (std::size_t i = 0; i < sig.params.size(); ++i) {
            const Signature::Param& p = sig.params[i];
            if (p.name == "...") {
                out << "---@param ... " << p.type << "\n";
            } else {
                out << "---@param " << p.name << (p.optional ? "?" : "") << " " << p.type << "\n";
            }
            params += (i ? ", " : "") + p.name;
        }
        if (!sig.result.empty()) out << "---@return " << sig.result << "\n";
        out << "function " << target << "(" << params << ") end\n\n";
    }

    void classLuals(std::ostream& out, const ClassInfo& c) const {
        const std::string n = luaName(c);
        const std::string local = n.find('.') == std::string::npos ? n : [&] {
            std::string s = n;
            for (char& ch : s) {
                if (ch == '.') ch = '_';
            }
            return s;
        }();
        if (!c.doc().empty()) out << "---" << c.doc() << "\n";
        out << "---@class " << n;
        if (c.base()) out << " : " << luaName(*c.base());
        out << "\n";
        for (const FieldInfo& f : c.fields()) {
            if (!f.scriptVisible()) continue;
            out << "---@field " << f.name << " " << luaType(f.type);
            std::string doc = f.doc;
            if (!f.scriptWritable()) doc += doc.empty() ? "(read-only)" : " (read-only)";
            if (!doc.empty()) out << " " << doc;
            out << "\n";
        }
        if (c.kind() == ClassKind::Enumeration) {
            for (const EnumValueInfo& v : c.enumValues()) out << "---@field " << v.name << " " << n << " = " << v.value << "\n";
            out << "---@field name string? the value's name (read-only)\n";
            out << "---@field value integer the value's number (read-only)\n";
        }
        if (c.module().empty() && isIdentifier(c.name())) {
            out << c.name() << " = " << c.name() << " or {}\n\n";  // a global class: the table itself
        } else {
            const std::string path = member(modulePath(c.module()), c.name());
            out << "local " << local << " = " << path << " or {}\n";
            out << path << " = " << local << "\n\n";
        }
        if (c.kind() == ClassKind::Enumeration) {
            out << "---@param n integer\n---@return " << n << "\nfunction " << local << ".IntToEnum(n) end\n\n";
            out << "---@return integer\nfunction " << local << ":ToInt() end\n\n";
        }
        if (const MethodInfo* ctor = c.constructor()) methodLuals(out, *ctor, local, true, n);
        for (const MethodInfo& m : c.methods()) {
            if (m.kind == MemberKind::Method) methodLuals(out, m, local, false, n);
            if (m.kind == MemberKind::StaticMethod) methodLuals(out, m, local, true, n);
        }
    }

    void methodLuals(std::ostream& out, const MethodInfo& m, const std::string& local, bool isStatic,
                     const std::string& className) const {
        if (m.params.empty() && !m.signatureDoc.empty()) {
            // A hand-written function: its documented signature gives the parameters and the result.
            functionLuals(out, m.doc, m.signatureDoc, local + (isStatic ? "." : ":") + m.name, !isStatic);
            return;
        }
        if (!m.doc.empty()) out << "---" << m.doc << "\n";
        std::string params;
        for (std::size_t i = 0; i < m.params.size(); ++i) {
            std::string t = luaType(m.params[i]);
            std::string name = m.paramNames[i];
            bool optional = !t.empty() && t.back() == '?';
            if (optional) t.pop_back();
            out << "---@param " << name << (optional ? "?" : "") << " " << t << "\n";
            params += (i ? ", " : "") + name;
        }
        if (m.kind == MemberKind::Constructor) {
            out << "---@return " << className << "\n";
        } else if (m.result && m.result->kind != ValueKind::Void) {
            out << "---@return " << luaType(m.result) << "\n";
        }
        out << "function " << local << (isStatic ? "." : ":") << m.name << "(" << params << ") end\n\n";
    }

private:
    const ClassRegistry& reg_;
    const ApiReferenceOptions& options_;
};

}  // namespace

void writeApiReference(const ClassRegistry& registry, std::ostream& markdown, std::ostream& luaAnnotations,
                       const ApiReferenceOptions& options) {
    if (!registry.finalized()) {
        throw EngineError("writeApiReference: the class registry must be finalized first (ClassRegistry::finalize())");
    }
    Writer w(registry, options);
    w.markdown(markdown);
    w.luals(luaAnnotations);
}

void writeLuacheckConfig(const ClassRegistry& registry, std::ostream& out, const ApiReferenceOptions& options) {
    if (!registry.finalized()) {
        throw EngineError("writeLuacheckConfig: the class registry must be finalized first (ClassRegistry::finalize())");
    }
    // The top-level names scripts reach: global class tables and the first part of every module path.
    std::set<std::string> readOnly, writable;
    for (const ClassInfo* c : registry.classes()) {
        if (c->sceneOnly()) continue;
        const std::string& m = c->module();
        readOnly.insert(m.empty() ? c->name() : m.substr(0, m.find('.')));
    }
    for (const ScriptGlobal& g : options.globals) (g.scriptsAssign ? writable : readOnly).insert(g.name);
    for (const std::string& w : writable) readOnly.erase(w);
    out << "-- luacheck configuration for game scripts, generated from the class registry; do not edit.\n"
           "std = \"luajit\"\n"
           "-- A game keeps its own tables in globals defined at the top of its scripts (Game = {}).\n"
           "allow_defined_top = true\n"
           "max_line_length = 120\n";
    auto list = [&](const char* key, const std::set<std::string>& names) {
        out << key << " = {\n";
        for (const std::string& n : names) {
            if (!isIdentifier(n)) continue;  // not reachable as a plain name
            out << "  \"" << n << "\",\n";
        }
        out << "}\n";
    };
    list("read_globals", readOnly);
    list("globals", writable);
    // Functions the host calls: a script defines them and never calls them itself, which is their use.
    out << "ignore = {\n";
    for (const ScriptGlobal& g : options.globals) {
        if (!g.signature.empty() && g.scriptsAssign && isIdentifier(g.name)) out << "  \"131/" << g.name << "\",\n";
    }
    out << "}\n";
}

}  // namespace quarn::rt
