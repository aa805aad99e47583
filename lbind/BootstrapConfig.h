#pragma once
// The contents of the bootstrap file: which scripts to run and modules to require at start-up, in order,
// where `require` looks for modules, and the per-frame tick function. Format in docs/bootstrap.md.
#include <string>
#include <string_view>
#include <vector>

namespace quarn::lbind {

class GameFolders;

struct BootstrapStep {
    enum class Kind { Script, Require };
    Kind kind;
    std::string name;  // the script path as written, or the module name
    std::string file;  // Script only: the file found for it
};

class BootstrapConfig {
public:
    // Finds `configName` under the read-only root, then the writable root, and reads it. Every script path is
    // checked and located here, so a bad bootstrap fails before any Lua runs. Throws std::runtime_error with
    // the file, line and reason.
    static BootstrapConfig load(const GameFolders& folders, std::string_view configName);

    const std::string& sourcePath() const { return sourcePath_; }
    const std::vector<std::string>& searchDirectories() const { return searchDirectories_; }
    const std::vector<BootstrapStep>& steps() const { return steps_; }
    // Dotted global path such as "Game.Tick"; empty when the bootstrap names none.
    const std::string& tickFunction() const { return tickFunction_; }
    // <bootstrap sandbox="true">: the VM starts without the libraries that reach the machine (io, os, ffi,
    // debug, native modules, bytecode); for content that is not the game's own.
    bool sandbox() const { return sandbox_; }

private:
    std::string sourcePath_;
    std::vector<std::string> searchDirectories_;
    std::vector<BootstrapStep> steps_;
    std::string tickFunction_;
    bool sandbox_ = false;
};

}  // namespace quarn::lbind
