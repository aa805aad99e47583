/*
 * Builds a game on disk under the system's temporary folder and gives tests short ways to read
 * what the core logged and what scripts left in Lua globals. Each TestGame owns one directory with
 * the subfolders write and readonly, fills them through write, and deletes the directory when it
 * goes. The log is independent of that: captureCoreLog appends to one list shared by the whole
 * process, so messages from an earlier test stay until someone clears coreLog().
 */
#include "tests/lbind/TestGame.h"

extern "C" {
#include <lua.h>
}

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace quarn::test {

TestGame::TestGame() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string;
    // afterwards it holds the path really created.
    std::string pattern = (std::filesystem::temp_directory_path() / "quarn-lbind-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
    directory_ = pattern;
    std::filesystem::create_directories(directory_ / "write");
    std::filesystem::create_directories(directory_ / "readonly");
}

TestGame::~TestGame() {
    // The overload taking an error code reports a failed removal there instead of throwing, which
    // in a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

void TestGame::write(Root root, const std::string& relativePath, const std::string& text) const {
    std::filesystem::path file = directory_ / (root == Root::Write ? "write" : "readonly") / relativePath;
    // The relative path may contain folders of its own, as scripts/main.lua does, and ofstream
    // does not create them.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Catches a file that could not be opened as well, because the stream stays failed through the
    // output above.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void TestGame::writeSimple(const std::string& mainScript, const std::string& tick) const {
    write(Root::Readonly, "scripts/main.lua", mainScript);
    write(Root::Readonly, "bootstrap.xml",
          "<bootstrap>\n  <scripts>\n    <script path=\"scripts/main.lua\"/>\n  </scripts>\n  <tick function=\"" + tick +
              "\"/>\n</bootstrap>\n");
}

std::string TestGame::writeRoot() const { return (directory_ / "write").string() + "/"; }
std::string TestGame::readonlyRoot() const { return (directory_ / "readonly").string() + "/"; }

std::vector<LoggedMessage>& coreLog() {
    static std::vector<LoggedMessage> messages;
    return messages;
}

void captureCoreLog(int level, const char* message) { coreLog().push_back({level, message}); }

bool coreLogged(int level, const std::string& part) {
    for (const LoggedMessage& message : coreLog())
        if (message.level == level && message.text.find(part) != std::string::npos) return true;
    return false;
}

std::string coreLogText() {
    std::string text;
    for (const LoggedMessage& message : coreLog()) {
        text += '[';
        text += std::to_string(message.level);
        text += "] ";
        text += message.text;
        text += '\n';
    }
    return text;
}

double globalNumber(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    // Lua also counts a numeric string as a number, so "12" reads as 12. The fallback is -1, which
    // a global really holding -1 cannot be told from.
    double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1.0;
    lua_pop(L, 1);
    return value;
}

std::string globalString(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    // The text is copied before the pop, since Lua guarantees the pointer only while the value is
    // on the stack. A number passes lua_isstring too and comes back as its text.
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not a string>";
    lua_pop(L, 1);
    return value;
}

bool globalIsNil(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    bool isNil = lua_isnil(L, -1);
    lua_pop(L, 1);
    return isNil;
}

}  // namespace quarn::test
