/*
 * Writes a text report when the process dies from a fatal signal or an unhandled exception, and
 * hands the reports of earlier runs back to the program. initialize() must come first: it fixes
 * the folder and lists the old reports; enableUnhandledExceptionReporting() then loads the
 * unwinder and installs the handlers. Both handlers put a reason into g_reserved and go through
 * writeReport(), which captures the frames, builds the path and writes the body with plain system
 * calls. g_reporting lets only the first of them write, after which the process ends as it would
 * have before. CrashReport reads the files again in takePreviousReport().
 */
#include "runtime/crash/CrashReporter.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <typeinfo>

#include "runtime/crash/CrashReport.h"

namespace quarn::rt {

namespace {

namespace fs = std::filesystem;

// --- memory reserved before any crash ------------------------------------------------------------------------

constexpr std::size_t kIdSize = 256;
constexpr std::size_t kPathSize = 4096;
constexpr std::size_t kReasonSize = 1024;
constexpr int kMaxFrames = 128;
constexpr std::size_t kAltStackSize = 64 * 1024;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A text that one thread sets while a handler may read it: the writer fills the slot not in use, then flips.
struct IdText {
    // With 256 bytes a slot holds at most 255 characters and the NUL; longer text is cut. Control
    // characters become '?', because a newline inside an id would break the line-by-line format
    // that CrashReport::parse() reads.
    char slot[2][kIdSize] = {};
    std::atomic<int> current{0};

    void set(std::string_view text) noexcept {
        int next = 1 - current.load(std::memory_order_relaxed);
        std::size_t n = std::min(text.size(), kIdSize - 1);
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            slot[next][i] = (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
        }
        slot[next][n] = '\0';
        // The release store pairs with the acquire load in get(): a handler that sees the new
        // index also sees the finished text. Storing before the slot is filled would expose half
        // an id.
        current.store(next, std::memory_order_release);
    }
    const char* get() const noexcept { return slot[current.load(std::memory_order_acquire)]; }
};

// Static storage, so that a handler needs no heap and little of the stack, which may be the small
// alternate one. The report fields have no lock; g_reporting keeps a second report from
// overwriting them.
struct Reserved {
    IdText appId;
    IdText userId;
    char directory[kPathSize] = {};
    char path[kPathSize] = {};
    char reason[kReasonSize] = {};
    char buffer[1024] = {};
    char mapsBuffer[4096] = {};
    unw_word_t frames[kMaxFrames] = {};
};
Reserved g_reserved;

std::atomic<bool> g_initialized{false};
std::atomic<bool> g_enabled{false};
std::atomic<bool> g_debug{false};
std::atomic<bool> g_reporting{false};  // a report is being or has been written: one per process
// Indexed by signal number and filled when the handlers are installed; onFatalSignal puts the
// entry back to let the process end.
struct sigaction g_previous[NSIG];
std::terminate_handler g_previousTerminate = nullptr;
void* g_altStack = nullptr;

std::mutex g_mutex;  // configuration and the list of earlier reports (never taken by the handlers)
std::vector<std::string> g_previousReports;

// libunwind, loaded privately at enabling time: its _Unwind_* symbols must not replace the C++ runtime's.
struct Unwinder {
    // All four pointers are set or none is, since loadUnwinder() assigns the whole struct only
    // once every symbol was found.
    int (*getContext)(unw_context_t*) = nullptr;
    int (*initLocal2)(unw_cursor_t*, unw_context_t*, int) = nullptr;
    int (*step)(unw_cursor_t*) = nullptr;
    int (*getReg)(unw_cursor_t*, unw_regnum_t, unw_word_t*) = nullptr;
    bool ready() const noexcept { return getContext && initLocal2 && step && getReg; }
};
Unwinder g_unwinder;

// Two levels are needed because the libunwind names are themselves macros for
// architecture-specific symbols. The outer macro expands the name first and the inner one makes
// the string; with # alone, dlsym would be asked for the unexpanded name.
#define QUARN_SYMBOL_TEXT2(x) #x
#define QUARN_SYMBOL_TEXT(x) QUARN_SYMBOL_TEXT2(x)

// Runs before the handlers are installed, since dlopen and dlsym may not be called from a signal
// handler. If the library or a symbol is missing, nothing is thrown and reports are written
// without frames. The library stays open because the pointers lead into it.
void loadUnwinder() {
    if (g_unwinder.ready()) return;
    void* lib = ::dlopen("libunwind.so.8", RTLD_NOW | RTLD_LOCAL);
    if (!lib) lib = ::dlopen("libunwind.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    Unwinder u;
    u.getContext = reinterpret_cast<int (*)(unw_context_t*)>(::dlsym(lib, QUARN_SYMBOL_TEXT(unw_tdep_getcontext)));
    u.initLocal2 = reinterpret_cast<int (*)(unw_cursor_t*, unw_context_t*, int)>(
        ::dlsym(lib, QUARN_SYMBOL_TEXT(unw_init_local2)));
    u.step = reinterpret_cast<int (*)(unw_cursor_t*)>(::dlsym(lib, QUARN_SYMBOL_TEXT(unw_step)));
    u.getReg = reinterpret_cast<int (*)(unw_cursor_t*, unw_regnum_t, unw_word_t*)>(
        ::dlsym(lib, QUARN_SYMBOL_TEXT(unw_get_reg)));
    if (u.ready()) g_unwinder = u;
}

// --- async-signal-safe text output -----------------------------------------------------------------------------

class SafeWriter {
public:
    explicit SafeWriter(int fd) noexcept : fd_(fd) {}
    ~SafeWriter() { flush(); }
    void put(const char* s) noexcept {
        while (*s) putChar(*s++);
    }
    void putChar(char c) noexcept {
        if (used_ == sizeof buffer_) flush();
        buffer_[used_++] = c;
    }
    // Digits come out lowest first and are then written backwards: 405 is stored as 5, 0, 4. The
    // do loop runs at least once, so 0 prints as "0"; 24 places are enough for the 20 digits of
    // the largest 64-bit value.
    void putDecimal(unsigned long long v) noexcept {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n) putChar(digits[--n]);
    }
    void putHex(unsigned long long v) noexcept {
        put("0x");
        char digits[20];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v & 0xF];
            v >>= 4;
        } while (v);
        while (n) putChar(digits[--n]);
    }
    void flush() noexcept {
        std::size_t done = 0;
        while (done < used_) {
            ssize_t w = ::write(fd_, buffer_ + done, used_ - done);
            if (w <= 0) break;
            done += static_cast<std::size_t>(w);
        }
        // After a failed write the rest of the buffer is dropped, not retried, so putChar() always
        // finds room again and a full disk cannot hang the handler.
        used_ = 0;
    }

private:
    int fd_;
    char buffer_[512];
    std::size_t used_ = 0;
};

// Appends `s` to the fixed buffer at `pos`, keeping a terminating NUL.
void append(char* out, std::size_t size, std::size_t& pos, const char* s) noexcept {
    while (*s && pos + 1 < size) out[pos++] = *s++;
    // The loop stops at pos = size - 1 at the latest, which leaves this byte free; longer text is
    // cut silently. pos carries over from call to call, so a series of appends builds one string.
    out[pos] = '\0';
}
// Pads with leading zeros up to `width`, which may not exceed the 24 digits of the buffer:
// 1700000000 with width 12 gives 001700000000. A number longer than `width` keeps all its digits.
void appendDecimal(char* out, std::size_t size, std::size_t& pos, unsigned long long v, int width) noexcept {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n < width) digits[n++] = '0';
    while (n && pos + 1 < size) out[pos++] = digits[--n];
    out[pos] = '\0';
}

const char* signalName(int sig) noexcept {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

// Returns the number of addresses stored in g_reserved.frames, 0 when no unwinder is loaded or the
// walk cannot start. With a signal context the walk begins at the interrupted instruction, not
// inside the handler; with null it begins here, so the reporter's own frames come first.
int captureFrames(void* signalContext) noexcept {
    if (!g_unwinder.ready()) return 0;
    unw_context_t local;
    unw_cursor_t cursor;
    int r;
    if (signalContext) {
        // On Linux the libunwind context is the ucontext the kernel handed to the handler.
        r = g_unwinder.initLocal2(&cursor, static_cast<unw_context_t*>(signalContext), UNW_INIT_SIGNAL_FRAME);
    } else {
        if (g_unwinder.getContext(&local) != 0) return 0;
        r = g_unwinder.initLocal2(&cursor, &local, 0);
    }
    if (r != 0) return 0;
    int n = 0;
    // The current frame is stored before stepping. The walk ends at 128 frames, at a zero address,
    // or when step returns 0 for the outermost frame or a negative error; the frames found so far
    // are kept.
    do {
        unw_word_t ip = 0;
        if (g_unwinder.getReg(&cursor, UNW_REG_IP, &ip) != 0 || ip == 0) break;
        g_reserved.frames[n++] = ip;
    } while (n < kMaxFrames && g_unwinder.step(&cursor) > 0);
    return n;
}

// The line texts here are the format that CrashReport::parse() matches exactly, so both must
// change together.
void writeBody(int fd, int frames) noexcept {
    SafeWriter w(fd);
    w.put("quarn crash report\napp id: ");
    w.put(g_reserved.appId.get());
    w.put("\nuser id: ");
    w.put(g_reserved.userId.get());
    w.put("\nreason: ");
    w.put(g_reserved.reason);
    w.put("\npid: ");
    w.putDecimal(static_cast<unsigned long long>(::getpid()));
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    w.put("\ntime: ");
    w.putDecimal(static_cast<unsigned long long>(now.tv_sec));
    w.put("\nbacktrace:\n");
    for (int i = 0; i < frames; ++i) {
        w.putHex(g_reserved.frames[i]);
        w.putChar('\n');
    }
    w.put("end of backtrace\nmaps:\n");
    // The map is written straight to fd, past the writer's buffer; without this flush the
    // backtrace could land after it.
    w.flush();
    int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        for (;;) {
            ssize_t n = ::read(maps, g_reserved.mapsBuffer, sizeof g_reserved.mapsBuffer);
            if (n <= 0) break;
            ssize_t done = 0;
            while (done < n) {
                ssize_t out = ::write(fd, g_reserved.mapsBuffer + done, static_cast<std::size_t>(n - done));
                if (out <= 0) break;
                done += out;
            }
        }
        ::close(maps);
    }
    // Goes out when w is destroyed. Its presence is what parse() takes as proof of a complete
    // report.
    w.put("end of report\n");
}

// Writes the report for the reason already in g_reserved.reason. Async-signal-safe.
void writeReport(void* signalContext) noexcept {
    int frames = captureFrames(signalContext);
    std::size_t pos = 0;
    char* path = g_reserved.path;
    path[0] = '\0';
    append(path, kPathSize, pos, g_reserved.directory);
    append(path, kPathSize, pos, "crash-");
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    appendDecimal(path, kPathSize, pos, static_cast<unsigned long long>(now.tv_sec), 12);
    append(path, kPathSize, pos, "-");
    appendDecimal(path, kPathSize, pos, static_cast<unsigned long long>(::getpid()), 1);
    append(path, kPathSize, pos, CrashReporter::kReportSuffix);
    // O_EXCL makes the open fail instead of overwriting an existing file, and 0600 lets only the
    // owner read the report.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeBody(fd, frames);
        ::fsync(fd);
        ::close(fd);
    }
    // The body is written a second time, to standard error, even if the file could not be opened.
    if (g_debug.load()) {
        writeBody(2, frames);
        SafeWriter w(2);
        w.put(fd >= 0 ? "quarn: crash report written to " : "quarn: the crash report could not be written to ");
        w.put(path);
        w.putChar('\n');
    }
}

extern "C" void onFatalSignal(int sig, siginfo_t* info, void* context) {
    // A fault while a report is being written, arriving as a different signal, finds the flag set
    // and skips to the previous action instead of starting over. The same holds for the SIGABRT
    // that follows onTerminate().
    if (!g_reporting.exchange(true)) {
        std::size_t pos = 0;
        g_reserved.reason[0] = '\0';
        append(g_reserved.reason, kReasonSize, pos, "signal ");
        appendDecimal(g_reserved.reason, kReasonSize, pos, static_cast<unsigned long long>(sig), 1);
        append(g_reserved.reason, kReasonSize, pos, " (");
        append(g_reserved.reason, kReasonSize, pos, signalName(sig));
        append(g_reserved.reason, kReasonSize, pos, ")");
        // An abort comes from a raised signal, for which si_addr has no meaning. A read through a
        // null pointer gives "signal 11 (SIGSEGV) at address 0x0".
        if (info && sig != SIGABRT) {
            append(g_reserved.reason, kReasonSize, pos, " at address 0x");
            char hex[20];
            int n = 0;
            auto a = reinterpret_cast<unsigned long long>(info->si_addr);
            do {
                hex[n++] = "0123456789abcdef"[a & 0xF];
                a >>= 4;
            } while (a);
            char one[2] = {0, 0};
            while (n) {
                one[0] = hex[--n];
                append(g_reserved.reason, kReasonSize, pos, one);
            }
        }
        writeReport(context);
    }
    // End as the process would have without us: the previous handler (or the default action) gets the signal
    // when this handler returns, either again from the faulting instruction or from the raise below.
    struct sigaction previous = g_previous[sig];
    // An ignored signal would let the raise below pass without effect, so the default action,
    // which ends the process, takes its place.
    if (previous.sa_handler == SIG_IGN) previous.sa_handler = SIG_DFL;
    ::sigaction(sig, &previous, nullptr);
    ::raise(sig);
}

void onTerminate() {
    if (!g_reporting.exchange(true)) {
        std::string reason = "unhandled C++ exception";
        if (std::exception_ptr current = std::current_exception()) {
            // The type is named separately because a thrown object need not derive from
            // std::exception: throw 42 gives "unhandled C++ exception: int", while a runtime_error
            // adds its what() text after the type.
            const std::type_info* type = abi::__cxa_current_exception_type();
            if (type) {
                int status = 0;
                char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
                reason += std::string(": ") + (status == 0 && name ? name : type->name());
                std::free(name);
            }
            try {
                // Rethrowing is the way to reach the object behind an exception_ptr; both catch
                // clauses keep it from leaving this handler.
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                reason += std::string(": ") + e.what();
            } catch (...) {
            }
        } else {
            reason = "std::terminate without an exception";
        }
        // The reason has to stay on one line, as parse() would not take its continuation for part
        // of it.
        for (char& c : reason) {
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        }
        std::size_t pos = 0;
        g_reserved.reason[0] = '\0';
        append(g_reserved.reason, kReasonSize, pos, reason.c_str());
        writeReport(nullptr);
    }
    // A terminate handler is expected not to return; abort covers one that does, or none being
    // set.
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

std::vector<std::string> listReports(const std::string& directory) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name.rfind("crash-", 0) == 0 && name.size() > 7 &&
            name.compare(name.size() - std::strlen(CrashReporter::kReportSuffix), std::string::npos,
                         CrashReporter::kReportSuffix) == 0)
            found.push_back(entry.path().string());
    }
    // Padding makes text order equal time order: 000999999999 sorts before 001000000000, while the
    // bare numbers would sort the other way round. takePreviousReport() relies on this to give the
    // oldest first.
    std::sort(found.begin(), found.end());  // the names start with the zero-padded time
    return found;
}

}  // namespace

void CrashReporter::setDebugMode(bool on) noexcept { g_debug.store(on); }
bool CrashReporter::debugMode() noexcept { return g_debug.load(); }

void CrashReporter::initialize(std::string_view appId, const std::string& directory) {
    // An empty name means the current folder. The closing slash is required because writeReport()
    // appends the file name directly.
    std::string dir = directory.empty() ? std::string("./") : directory;
    if (dir.back() != '/') dir.push_back('/');
    // The 64 bytes are room for the file name, which append() would otherwise cut.
    if (dir.size() >= kPathSize - 64) throw std::runtime_error("the crash report folder's path is too long");
    std::error_code error;
    fs::create_directories(dir, error);
    if (error) throw std::runtime_error("cannot make the crash report folder " + dir + ": " + error.message());
    std::lock_guard<std::mutex> lock(g_mutex);
    g_reserved.appId.set(appId);
    // Handlers read the folder only once a report is due; configuration happens before that on the main thread.
    std::memcpy(g_reserved.directory, dir.c_str(), dir.size() + 1);
    g_previousReports = listReports(dir);
    // Set last, so enabling cannot pass its check before the folder is stored.
    g_initialized.store(true);
    if (g_debug.load()) {
        std::fprintf(stderr, "quarn: crash reports go to %s; %zu report(s) from earlier runs\n", dir.c_str(),
                     g_previousReports.size());
    }
}

bool CrashReporter::initialized() noexcept { return g_initialized.load(); }

void CrashReporter::enableUnhandledExceptionReporting() {
    if (!g_initialized.load()) throw std::runtime_error("the crash reporter is not initialised");
    std::lock_guard<std::mutex> lock(g_mutex);
    // A second installation would record our own handlers as the previous ones, and the chain at
    // the end of a crash would lead back to itself.
    if (g_enabled.load()) return;
    loadUnwinder();
    // An alternate stack for this thread, so that a stack overflow can still be reported.
    if (!g_altStack) {
        void* stack = ::mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (stack != MAP_FAILED) {
            stack_t ss{};
            ss.ss_sp = stack;
            ss.ss_size = kAltStackSize;
            if (::sigaltstack(&ss, nullptr) == 0) g_altStack = stack;
        }
    }
    for (int sig : kSignals) {
        struct sigaction action {};
        action.sa_sigaction = &onFatalSignal;
        sigemptyset(&action.sa_mask);
        // SA_SIGINFO supplies the fault address and the context to unwind from; SA_ONSTACK uses
        // the alternate stack where the thread has one.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        ::sigaction(sig, &action, &g_previous[sig]);
    }
    g_previousTerminate = std::set_terminate(&onTerminate);
    g_enabled.store(true);
}

bool CrashReporter::reportingEnabled() noexcept { return g_enabled.load(); }

// Takes no lock and may be called before initialize(); calls must not overlap, as there is just
// one spare slot to fill.
void CrashReporter::setUserId(std::string_view userId) noexcept { g_reserved.userId.set(userId); }

std::string CrashReporter::appId() { return g_reserved.appId.get(); }
std::string CrashReporter::userId() { return g_reserved.userId.get(); }
std::string CrashReporter::directory() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_reserved.directory;
}

std::vector<std::string> CrashReporter::previousReports() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_previousReports;
}

// Returns an empty string when no report is left, so a caller can loop until then. The entry
// leaves the list under the lock, so two threads cannot take the same report, while the slow
// symbolising runs unlocked.
std::string CrashReporter::takePreviousReport() {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_previousReports.empty()) return {};
        path = g_previousReports.front();
        g_previousReports.erase(g_previousReports.begin());
    }
    std::string text;
    try {
        text = CrashReport::load(path).format();
    } catch (const std::exception& e) {
        text = std::string("an unreadable crash report (") + e.what() + ")";
    }
    std::error_code error;
    // Removed even if it could not be read, so a damaged file does not turn up again at the next
    // start; a failed removal is ignored.
    fs::remove(path, error);
    return text;
}

}  // namespace quarn::rt
