/*
 * Joins relative names to two root folders and builds the Lua search paths from the same roots.
 * The constructor normalises both roots once, so the other methods can join by plain appending.
 * refusalReason judges only the text of a name, while find goes to the disk and does not check the
 * name itself, so a caller asks refusalReason first.
 */
#include "lbind/GameFolders.h"

#include <cctype>
#include <sys/stat.h>

namespace quarn::lbind {
namespace {

#if defined(_WIN32)
constexpr const char* kNativeModuleExtension = "dll";
#else
constexpr const char* kNativeModuleExtension = "so";
#endif

// stat follows symbolic links, so a link to a regular file counts. A directory or a failing stat
// gives false.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

GameFolders::GameFolders(std::string_view writeRoot, std::string_view readonlyRoot)
    : writeRoot_(normaliseRoot(writeRoot)), readonlyRoot_(normaliseRoot(readonlyRoot)) {}

// "data" becomes "data/", while a root that already ends in either kind of slash is kept.
std::string GameFolders::normaliseRoot(std::string_view root) {
    if (root.empty()) return "./";
    std::string result(root);
    if (result.back() != '/' && result.back() != '\\') result.push_back('/');
    return result;
}

std::string GameFolders::refusalReason(std::string_view path) {
    if (path.empty()) return "the path is empty";
    // stat takes a C string and would stop at the NUL, testing a shorter name than the one given.
    if (path.find('\0') != std::string_view::npos) return "the path contains a NUL character";
    if (path.front() == '/' || path.front() == '\\') return "absolute paths are not allowed";
    // "C:x" is refused as well as "C:/x". The cast matters because isalpha is undefined for
    // negative char values.
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
        return "absolute paths are not allowed";
    std::size_t start = 0;
    // Whole components are compared, so "a..b" passes and "a/../b" does not. After the last
    // component start becomes size + 1, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return "'..' would leave the game folders";
        start = end + 1;
    }
    return {};
}

std::string GameFolders::find(std::string_view relative, Order order, std::vector<std::string>& tried) const {
    const std::string* roots[2] = {&writeRoot_, &readonlyRoot_};
    if (order == Order::ReadonlyFirst) std::swap(roots[0], roots[1]);
    for (const std::string* root : roots) {
        std::string candidate = *root;
        candidate.append(relative);
        // Recorded before the test, so on success the last entry is the file found.
        tried.push_back(candidate);
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

std::string GameFolders::luaSearchPath(const std::vector<std::string>& directories) const {
    std::string result;
    for (const std::string* root : {&writeRoot_, &readonlyRoot_}) {
        for (const std::string& directory : directories) {
            std::string base = *root;
            // Both "" and "." mean the root itself. With root "w/" and directory "src", base
            // becomes "w/src/".
            if (!directory.empty() && directory != ".") {
                base += directory;
                if (base.back() != '/') base.push_back('/');
            }
            if (!result.empty()) result.push_back(';');
            result += base + "?.lua;" + base + "?/init.lua";
        }
    }
    return result;
}

std::string GameFolders::nativeSearchPath() const {
    std::string ext = kNativeModuleExtension;
    return writeRoot_ + "lib/?." + ext + ";" + readonlyRoot_ + "lib/?." + ext;
}

}  // namespace quarn::lbind
