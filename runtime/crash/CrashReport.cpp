/*
 * Turns the text of a saved crash report back into an object and then into readable stack frames.
 * parse() walks the lines once through header, backtrace and maps, keeping the raw addresses and
 * the map text without looking anything up. Symbolising happens on each call of symbolisedFrames()
 * or format(): the kept map goes into a new Symboliser, which finds the modules through libdwfl
 * and describes one address at a time. Missing debug data makes a frame's line shorter but does
 * not fail the call.
 */
#include "runtime/crash/CrashReport.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace quarn::rt {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// __cxa_demangle hands back malloc'd memory, hence std::free as the deleter. A name that is not
// mangled, such as main, gives a non-zero status and is returned unchanged.
std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(name);
}

std::string hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
    return text;
}

// The modules of the crashed process, reported to libdwfl from its memory map.
class Symboliser {
public:
    // A step that fails returns early and leaves dwfl_ null or without modules; describe() then
    // gives just the bare address. The text goes through a FILE because
    // dwfl_linux_proc_maps_report reads from one.
    explicit Symboliser(const std::string& maps) {
        callbacks_.find_elf = dwfl_linux_proc_find_elf;
        callbacks_.find_debuginfo = dwfl_standard_find_debuginfo;
        dwfl_ = dwfl_begin(&callbacks_);
        if (!dwfl_) return;
        FILE* file = ::fmemopen(const_cast<char*>(maps.data()), maps.size(), "r");
        if (!file) return;
        dwfl_report_begin(dwfl_);
        dwfl_linux_proc_maps_report(dwfl_, file);
        dwfl_report_end(dwfl_, nullptr, nullptr);
        std::fclose(file);
    }
    ~Symboliser() {
        if (dwfl_) dwfl_end(dwfl_);
    }
    // The destructor ends the handle and libdwfl keeps the address of callbacks_, so the handle
    // belongs to this one object; a copy would end it twice.
    Symboliser(const Symboliser&) = delete;
    Symboliser& operator=(const Symboliser&) = delete;

    // A return address points after its call; look up the call itself (the first frame is the faulting
    // instruction, exact).
    std::string describe(std::uint64_t address, bool exact) const {
        std::string line = hex(address);
        if (!dwfl_) return line;
        // For a return address 0x401136 in a function that starts at 0x401120, the lookup uses
        // 0x401135 and finds offset 0x15; the 1 added back below prints 0x16, which matches the
        // printed address. Without the step back, a call that is the last instruction of its
        // function would be credited to whatever follows it.
        Dwarf_Addr lookup = exact ? address : address - 1;
        Dwfl_Module* module = dwfl_addrmodule(dwfl_, lookup);
        if (!module) return line;
        GElf_Off offset = 0;
        GElf_Sym symbol;
        const char* name = dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr);
        if (name) line += " in " + demangled(name) + " + " + hex(offset + (exact ? 0 : 1));
        if (Dwfl_Line* source = dwfl_module_getsrc(module, lookup)) {
            int lineNumber = 0;
            const char* file = dwfl_lineinfo(source, nullptr, &lineNumber, nullptr, nullptr, nullptr);
            if (file) line += " at " + std::string(file) + ":" + std::to_string(lineNumber);
        }
        const char* moduleName = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (moduleName) {
            std::string m = moduleName;
            std::size_t slash = m.rfind('/');
            line += " (" + (slash == std::string::npos ? m : m.substr(slash + 1)) + ")";
        }
        return line;
    }

private:
    Dwfl_Callbacks callbacks_{};
    Dwfl* dwfl_ = nullptr;
};

}  // namespace

CrashReport CrashReport::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the crash report " + path);
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

// Only a wrong first line throws. Unknown header lines are skipped and absent ones leave the
// defaults, so a truncated report still yields all that came before the cut, with complete_ left
// false.
CrashReport CrashReport::parse(const std::string& text) {
    CrashReport r;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != "quarn crash report") throw std::runtime_error("not a quarn crash report");
    enum class Section { Header, Backtrace, Maps } section = Section::Header;
    while (std::getline(in, line)) {
        switch (section) {
            case Section::Header:
                if (startsWith(line, "app id: ")) r.appId_ = line.substr(8);
                else if (startsWith(line, "user id: ")) r.userId_ = line.substr(9);
                else if (startsWith(line, "reason: ")) r.reason_ = line.substr(8);
                else if (startsWith(line, "pid: ")) r.pid_ = std::atoll(line.c_str() + 5);
                else if (startsWith(line, "time: ")) r.time_ = std::atoll(line.c_str() + 6);
                else if (line == "backtrace:") section = Section::Backtrace;
                break;
            case Section::Backtrace:
                if (line == "end of backtrace") {
                    continue;
                } else if (line == "maps:") {
                    section = Section::Maps;
                } else if (startsWith(line, "0x")) {
                    r.addresses_.push_back(std::strtoull(line.c_str(), nullptr, 16));
                }
                break;
            case Section::Maps:
                if (line == "end of report") {
                    r.complete_ = true;
                } else {
                    // getline drops the line end; it is put back because the map is later read as
                    // one mapping per line.
                    r.maps_ += line;
                    r.maps_ += '\n';
                }
                break;
        }
    }
    return r;
}

std::vector<std::string> CrashReport::symbolisedFrames() const {
    Symboliser symboliser(maps_);
    std::vector<std::string> frames;
    for (std::size_t i = 0; i < addresses_.size(); ++i) {
        frames.push_back("#" + std::to_string(i) + " " + symboliser.describe(addresses_[i], i == 0));
    }
    return frames;
}

std::string CrashReport::format() const {
    std::string out;
    out += "app id: " + appId_ + "\n";
    out += "user id: " + userId_ + "\n";
    out += "reason: " + reason_ + "\n";
    out += "pid: " + std::to_string(pid_) + "\n";
    out += "time: " + std::to_string(time_) + "\n";
    out += "backtrace:\n";
    for (const std::string& f : symbolisedFrames()) out += "  " + f + "\n";
    if (addresses_.empty()) out += "  (none captured)\n";
    if (!complete_) out += "(the report was cut short)\n";
    return out;
}

}  // namespace quarn::rt
