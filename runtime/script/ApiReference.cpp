#include "runtime/script/ApiReference.h"

#include <map>
#include <ostream>
#include <set>
#include <string>

#include "runtime/core/Errors.h"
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

class Writer {
public:
    explicit Writer(const ClassRegistry& r) : reg_(r) {}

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
        out << "\n";
        for (const auto& [module, list] : byModule) {
            for (const ClassInfo* c : list) classMarkdown(out, *c);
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
        for (const std::string& m : modules) {
            if (!classPaths.count(m)) out << modulePath(m) << " = " << modulePath(m) << " or {}\n";
        }
        if (!modules.empty()) out << "\n";
        for (const ClassInfo* c : reg_.classes()) {
            if (!c->sceneOnly()) classLuals(out, *c);
        }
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
            out << c.name() << " = {}\n\n";  // a global class: the table itself
        } else {
            out << "local " << local << " = {}\n";
            out << member(modulePath(c.module()), c.name()) << " = " << local << "\n\n";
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
        if (!m.doc.empty()) out << "---" << m.doc << "\n";
        const bool raw = m.params.empty() && !m.signatureDoc.empty();
        if (raw) out << "---Signature: " << m.signatureDoc << "\n";
        std::string params;
        for (std::size_t i = 0; i < m.params.size(); ++i) {
            std::string t = luaType(m.params[i]);
            std::string name = m.paramNames[i];
            bool optional = !t.empty() && t.back() == '?';
            if (optional) t.pop_back();
            out << "---@param " << name << (optional ? "?" : "") << " " << t << "\n";
            params += (i ? ", " : "") + name;
        }
        if (raw) params = "...";
        if (m.kind == MemberKind::Constructor) {
            out << "---@return " << className << "\n";
        } else if (m.result && m.result->kind != ValueKind::Void) {
            out << "---@return " << luaType(m.result) << "\n";
        }
        out << "function " << local << (isStatic ? "." : ":") << m.name << "(" << params << ") end\n\n";
    }

private:
    const ClassRegistry& reg_;
};

}  // namespace

void writeApiReference(const ClassRegistry& registry, std::ostream& markdown, std::ostream& luaAnnotations) {
    if (!registry.finalized()) {
        throw EngineError("writeApiReference: the class registry must be finalized first (ClassRegistry::finalize())");
    }
    Writer w(registry);
    w.markdown(markdown);
    w.luals(luaAnnotations);
}

}  // namespace quarn::rt
