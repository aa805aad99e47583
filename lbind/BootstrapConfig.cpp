/*
 * Reads the bootstrap XML into a BootstrapConfig and refuses unknown elements and malformed
 * values. load checks the config name, finds and reads the file, parses it, then walks the root's
 * attributes and child elements in document order, checking each value before storing it. Errors
 * leave as std::runtime_error; once the file is read, Reader builds them from its path, a line
 * number and a reason. Since the result is a local object returned at the very end, a caller gets
 * either a complete configuration or an exception, never part of one.
 */
#include "lbind/BootstrapConfig.h"

#include "lbind/GameFolders.h"

#include <pugixml.hpp>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quarn::lbind {
namespace {

constexpr const char* kDefaultSearchDirectory = "scripts";

// A letter or underscore first, then letters, digits or underscores: "_t1" passes, "1t" and an
// empty part do not.
bool isIdentifier(std::string_view text) {
    if (text.empty()) return false;
    if (!(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// "Game.Tick", "tick": identifiers joined by single dots.
bool isDottedName(std::string_view text) {
    // For "Game.Tick" the dot is at 4, so "Game" is checked and start becomes 5; the second search
    // finds no dot, "Tick" is checked and the loop ends. For "Game." start equals the length,
    // substr gives an empty part and isIdentifier rejects it, as it does for the middle of "a..b".
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!isIdentifier(part)) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// Module names as `require` takes them: "game.config", "ui/list", "lib-x"; never empty or with "..".
bool isModuleName(std::string_view text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    if (text.find("..") != std::string_view::npos) return false;
    if (text.front() == '/' || text.front() == '\\') return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == '/'))
            return false;
    return true;
}

// Holds the file's path and text so that a failure anywhere in the parsing can name its place.
// Both overloads of fail throw and do not return, which lets callers go on without an else.
class Reader {
public:
    Reader(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}

    [[noreturn]] void fail(std::ptrdiff_t offset, const std::string& reason) const {
        std::string message = path_;
        // pugixml reports -1 when it has no offset for a node; the message then carries the path
        // without a line.
        if (offset >= 0) message += ":" + std::to_string(lineOf(offset));
        message += ": " + reason;
        throw std::runtime_error(message);
    }
    [[noreturn]] void fail(const pugi::xml_node& node, const std::string& reason) const {
        fail(node.offset_debug(), reason);
    }

    const std::string& text() const { return text_; }

private:
    int lineOf(std::ptrdiff_t offset) const {
        int line = 1;
        for (std::ptrdiff_t i = 0; i < offset && i < static_cast<std::ptrdiff_t>(text_.size()); ++i)
            if (text_[static_cast<std::size_t>(i)] == '\n') ++line;
        return line;
    }

    std::string path_;
    std::string text_;
};

// Tells an absent attribute from an empty one: path="" passes here and is left to the caller's own
// check. The pointer belongs to the document, so the callers copy it into a std::string.
const char* requiredAttribute(const Reader& reader, const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) reader.fail(node, std::string("<") + node.name() + "> needs a \"" + name + "\" attribute");
    return attribute.value();
}

std::string joinTried(const std::vector<std::string>& tried) {
    std::string result;
    for (const std::string& path : tried) {
        if (!result.empty()) result += ", ";
        result += path;
    }
    return result;
}

}  // namespace

BootstrapConfig BootstrapConfig::load(const GameFolders& folders, std::string_view configName) {
    std::string nameText(configName);
    if (std::string reason = GameFolders::refusalReason(configName); !reason.empty())
        throw std::runtime_error("bootstrap config \"" + nameText + "\" is refused: " + reason +
                                 "; give a file name relative to the game folders, like \"bootstrap.xml\"");

    std::vector<std::string> tried;
    std::string path = folders.find(configName, GameFolders::Order::ReadonlyFirst, tried);
    if (path.empty())
        throw std::runtime_error("bootstrap config \"" + nameText + "\" not found (looked at " + joinTried(tried) + ")");

    // Binary mode keeps the bytes as they are, so the offsets pugixml reports fit the text that
    // lineOf counts through.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("bootstrap config " + path + " cannot be opened: " + std::strerror(errno));
    Reader reader(path, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));

    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(reader.text().data(), reader.text().size());
    if (!parsed) reader.fail(parsed.offset, std::string("malformed XML: ") + parsed.description());

    pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "bootstrap") != 0)
        reader.fail(root, std::string("the root element is <") + root.name() + ">, expected <bootstrap>");

    BootstrapConfig config;
    config.sourcePath_ = path;
    for (pugi::xml_attribute attribute = root.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        std::string_view name = attribute.name();
        if (name != "sandbox")
            reader.fail(root, "unknown attribute \"" + std::string(name) + "\" of <bootstrap>; the one attribute is "
                              "sandbox=\"true\" or \"false\"");
        std::string_view value = attribute.value();
        if (value != "true" && value != "false")
            reader.fail(root, "sandbox=\"" + std::string(value) + "\" must be \"true\" or \"false\"");
        // Without the attribute sandbox_ keeps its default, false.
        config.sandbox_ = value == "true";
    }
    bool sawTick = false;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        // Text between elements is a node as well; it is skipped without an error, here and inside
        // the scripts element.
        if (child.type() != pugi::node_element) continue;
        std::string_view name = child.name();
        if (name == "search") {
            std::string directory = requiredAttribute(reader, child, "dir");
            if (std::string reason = GameFolders::refusalReason(directory); !reason.empty())
                reader.fail(child, "search dir \"" + directory + "\" is refused: " + reason);
            config.searchDirectories_.push_back(std::move(directory));
        } else if (name == "scripts") {
            // Steps are appended in document order, and a second scripts element adds to the same
            // list.
            for (pugi::xml_node step = child.first_child(); step; step = step.next_sibling()) {
                if (step.type() != pugi::node_element) continue;
                std::string_view stepName = step.name();
                if (stepName == "script") {
                    std::string scriptPath = requiredAttribute(reader, step, "path");
                    if (std::string reason = GameFolders::refusalReason(scriptPath); !reason.empty())
                        reader.fail(step, "script path \"" + scriptPath + "\" is refused: " + reason +
                                              "; give a path relative to the game folder, like \"scripts/main.lua\"");
                    std::vector<std::string> scriptTried;
                    // Scripts are searched with WriteFirst, the config itself with ReadonlyFirst.
                    // The path found is stored with the step, so start-up loads this file without
                    // searching again.
                    std::string file = folders.find(scriptPath, GameFolders::Order::WriteFirst, scriptTried);
                    if (file.empty())
                        reader.fail(step, "script \"" + scriptPath + "\" not found (looked at " +
                                              joinTried(scriptTried) + ")");
                    config.steps_.push_back({BootstrapStep::Kind::Script, std::move(scriptPath), std::move(file)});
                } else if (stepName == "require") {
                    std::string module = requiredAttribute(reader, step, "module");
                    if (!isModuleName(module))
                        reader.fail(step, "module name \"" + module + "\" is not valid (letters, digits, '_', '-', "
                                                                     "'/' and single dots)");
                    // Only the spelling is checked here. The module is looked up when start-up
                    // calls require, so a missing one shows up then, after the earlier steps have
                    // run.
                    config.steps_.push_back({BootstrapStep::Kind::Require, std::move(module), {}});
                } else {
                    reader.fail(step, "unknown element <" + std::string(stepName) +
                                          "> in <scripts>; expected <script path=\"...\"/> or <require module=\"...\"/>");
                }
            }
        } else if (name == "tick") {
            if (sawTick) reader.fail(child, "more than one <tick> element");
            sawTick = true;
            std::string function = requiredAttribute(reader, child, "function");
            if (!isDottedName(function))
                reader.fail(child, "tick function \"" + function +
                                       "\" is not a dotted global name like \"Game.Tick\"");
            config.tickFunction_ = std::move(function);
        } else {
            reader.fail(child, "unknown element <" + std::string(name) +
                                   "> in <bootstrap>; expected <search>, <scripts> or <tick>");
        }
    }
    // The default applies only when there is no search element: naming "lua" alone searches "lua"
    // and not "scripts" as well.
    if (config.searchDirectories_.empty()) config.searchDirectories_.push_back(kDefaultSearchDirectory);
    return config;
}

}  // namespace quarn::lbind
