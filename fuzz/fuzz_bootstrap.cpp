// bootstrap.xml: any file is read into a configuration or refused with std::runtime_error (file, line, reason).
#include <cstdint>
#include <stdexcept>

#include "fuzz/FuzzSupport.h"
#include "lbind/BootstrapConfig.h"
#include "lbind/GameFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The script is the same for every input, so it is written once; only bootstrap.xml changes
    // between runs.
    static const bool made = [] {
        const std::uint8_t script[] = "Game = {}";
        // The array ends with a NUL that must not reach the file: sizeof is 10, so 9 bytes are
        // written.
        quarn::fuzz::writeScratch("game/scripts/main.lua", script, sizeof script - 1);
        return true;
    }();
    (void)made;
    quarn::fuzz::writeScratch("game/bootstrap.xml", data, size);
    std::string root = quarn::fuzz::world().folder + "/game/";
    quarn::lbind::GameFolders folders(root + "write/", root);
    try {
        quarn::lbind::BootstrapConfig::load(folders, "bootstrap.xml");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
