#pragma once
// The game's two folders, the writable one (downloaded updates) and the read-only one (what shipped), and the
// rules for naming files inside them: relative paths only, never leaving the folders.
#include <string>
#include <string_view>
#include <vector>

namespace quarn::lbind {

class GameFolders {
public:
    enum class Order { WriteFirst, ReadonlyFirst };

    GameFolders(std::string_view writeRoot, std::string_view readonlyRoot);

    // Roots always end with '/'; an empty root means the current directory ("./").
    const std::string& writeRoot() const { return writeRoot_; }
    const std::string& readonlyRoot() const { return readonlyRoot_; }

    static std::string normaliseRoot(std::string_view root);

    // Why `path` may not name a file inside the game folders, or an empty string when it may.
    static std::string refusalReason(std::string_view path);

    // The first regular file `relative` names under the roots in `order`, or an empty string. Every candidate
    // looked at is appended to `tried` so a failure can say where it looked.
    std::string find(std::string_view relative, Order order, std::vector<std::string>& tried) const;

    // package.path: for each root (writable first), for each directory, "<root><dir>/?.lua;<root><dir>/?/init.lua".
    std::string luaSearchPath(const std::vector<std::string>& directories) const;
    // package.cpath: "<write>lib/?.<ext>;<readonly>lib/?.<ext>".
    std::string nativeSearchPath() const;

private:
    std::string writeRoot_;
    std::string readonlyRoot_;
};

}  // namespace quarn::lbind
