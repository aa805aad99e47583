// How the host finds the native core library and its entry points, and what it says when it cannot.
#include "runtime/script/NativeCoreLibrary.h"

#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace quarn::test {
namespace {

using rt::NativeCoreLibrary;

// Returns the directory with its trailing slash, so "/opt/t/tests" gives "/opt/t/" and callers
// append a file name directly. readlink writes no terminating null, which is why the string is
// built from the returned length. If it fails, the path is empty, rfind gives npos, npos + 1 wraps
// to 0 and the result is "".
std::string executableDirectory() {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1);
}

// Catches only std::runtime_error, so an exception of another type escapes and fails the test.
// When nothing is thrown, the placeholder text makes the callers' find checks fail with a readable
// message.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<no exception>";
}

// The search directory and the environment variable are process-wide, so each test starts from
// QUARN_LBIND_DIR and puts both back afterwards. Tests may therefore change either one freely.
class NativeCoreLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* variable = std::getenv("QUARN_LBIND_PATH");
        // Copied into a string because a later setenv or unsetenv may invalidate the pointer from
        // getenv.
        savedVariable_ = variable ? variable : "";
        hadVariable_ = variable != nullptr;
        NativeCoreLibrary::setSearchDirectory(QUARN_LBIND_DIR);
    }
    void TearDown() override {
        // An unset variable has to be unset again, not restored as an empty string; savedVariable_
        // alone can't tell the two apart.
        if (hadVariable_)
            ::setenv("QUARN_LBIND_PATH", savedVariable_.c_str(), 1);
        else
            ::unsetenv("QUARN_LBIND_PATH");
        NativeCoreLibrary::setSearchDirectory(QUARN_LBIND_DIR);
    }

private:
    std::string savedVariable_;
    bool hadVariable_ = false;
};

TEST_F(NativeCoreLibraryTest, LoadsTheCoreFromTheSearchDirectory) {
    EXPECT_EQ(NativeCoreLibrary::get().loadName(), "lbind");
    EXPECT_EQ(NativeCoreLibrary::get().path(), std::string(QUARN_LBIND_DIR) + "/liblbind.so");
    EXPECT_TRUE(NativeCoreLibrary::get().hasLogHandlerSetter());
    // Comparing addresses checks that the default name and "lbind" share one object.
    EXPECT_EQ(&NativeCoreLibrary::get("lbind"), &NativeCoreLibrary::get());
}

struct EntryPointCall {
    const char* name;
    std::function<void(NativeCoreLibrary&)> call;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const EntryPointCall& c, std::ostream* os) { *os << c.name; }

// Deriving from the fixture runs its SetUp first, which supplies the search directory that the
// error message must list.
class MissingLibraryTest : public NativeCoreLibraryTest, public ::testing::WithParamInterface<EntryPointCall> {};

TEST_P(MissingLibraryTest, MissingLibraryErrorNamesItAndEveryPlaceTried) {
    // This lookup sits outside errorOf, so get must return an object even for a library that
    // doesn't exist; the error has to come from the entry point call.
    NativeCoreLibrary& library = NativeCoreLibrary::get("quarn_no_such_core");
    std::string message = errorOf([&] { GetParam().call(library); });

    EXPECT_NE(message.find("cannot load the native core library \"quarn_no_such_core\""), std::string::npos) << message;
    EXPECT_NE(message.find(std::string(QUARN_LBIND_DIR) + "/libquarn_no_such_core.so"), std::string::npos) << message;
    EXPECT_NE(message.find("libquarn_no_such_core.so through the system library search"), std::string::npos) << message;
    EXPECT_NE(message.find(executableDirectory() + "libquarn_no_such_core.so"), std::string::npos) << message;
    EXPECT_NE(message.find("cannot open shared object file"), std::string::npos) << message;
    EXPECT_NE(message.find("QUARN_LBIND_PATH"), std::string::npos) << message;
}

// The last argument turns each name into a test name suffix, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EntryPoints, MissingLibraryTest,
    ::testing::Values(EntryPointCall{"init",
                                     [](NativeCoreLibrary& l) { l.init("linux", 0, "./", "./", "bootstrap.xml", nullptr, 0); }},
                      EntryPointCall{"on_frame_run", [](NativeCoreLibrary& l) { l.onFrameRun(); }},
                      EntryPointCall{"destroy", [](NativeCoreLibrary& l) { l.destroy(); }},
                      EntryPointCall{"set_log_handler", [](NativeCoreLibrary& l) { l.setLogHandler(nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativeCoreLibraryTest, MissingLibraryFileNamedByPathIsReported) {
    std::string message = errorOf([] { NativeCoreLibrary::get("/nonexistent/quarn/libcore.so").onFrameRun(); });
    // A name given as a path is expected to appear unchanged, with no "lib" prefix or ".so" suffix
    // added.
    EXPECT_NE(message.find("tried /nonexistent/quarn/libcore.so (/nonexistent/quarn/libcore.so: cannot open"),
              std::string::npos)
        << message;
}

TEST_F(NativeCoreLibraryTest, MissingEntryPointIsNamedWhileThePresentOnesWork) {
    NativeCoreLibrary& partial = NativeCoreLibrary::get(QUARN_PARTIAL_CORE_FILE);

    EXPECT_EQ(partial.init("partial", 0, "./", "./", "bootstrap.xml", nullptr, 0), 7);
    std::string message = errorOf([&] { partial.onFrameRun(); });
    EXPECT_NE(message.find(std::string("(") + QUARN_PARTIAL_CORE_FILE + ") has no entry point core_engine_on_frame_run"),
              std::string::npos)
        << message;
    EXPECT_FALSE(partial.hasLogHandlerSetter());
    // A loaded library without the setter accepts this call quietly, whereas the set_log_handler
    // case above expects an error when the library itself can't be loaded.
    EXPECT_NO_THROW(partial.setLogHandler(nullptr));
    EXPECT_NO_THROW(partial.destroy());
}

TEST_F(NativeCoreLibraryTest, EnvironmentVariableNamesTheDirectoryWhenNoneIsSet) {
    // Clears the directory chosen in SetUp, which would otherwise win over the variable.
    NativeCoreLibrary::setSearchDirectory("");
    ::setenv("QUARN_LBIND_PATH", QUARN_PARTIAL_CORE_DIR, 1);
    EXPECT_EQ(NativeCoreLibrary::searchDirectory(), QUARN_PARTIAL_CORE_DIR);

    EXPECT_EQ(NativeCoreLibrary::get("quarn_test_partial_core").path(),
              std::string(QUARN_PARTIAL_CORE_DIR) + "/libquarn_test_partial_core.so");

    // The variable is still set here, so this checks that an explicit directory takes precedence.
    // Nothing is loaded from it, so it needn't exist.
    NativeCoreLibrary::setSearchDirectory("/somewhere/explicit");
    EXPECT_EQ(NativeCoreLibrary::searchDirectory(), "/somewhere/explicit");
}

TEST_F(NativeCoreLibraryTest, FindsTheLibraryBesideTheExecutable) {
    // With no explicit directory and no variable, the copy beside the executable is the one that
    // path() must report.
    NativeCoreLibrary::setSearchDirectory("");
    ::unsetenv("QUARN_LBIND_PATH");

    EXPECT_EQ(NativeCoreLibrary::get("quarn_test_core_beside_exe").path(),
              executableDirectory() + "libquarn_test_core_beside_exe.so");
}

}  // namespace
}  // namespace quarn::test
