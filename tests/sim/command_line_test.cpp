// The simulator's command line: what it accepts, and that anything it cannot
// read stops it with status 2 and one line on stderr that names the culprit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "driver/options.h"
#include "framework/scene_flow.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, DefaultsWithNoArguments) {
    const auto parsed = driver::parse_command_line({});
    // The parser returns either a CommandLine or an error text, and std::get throws on the wrong
    // one, so this has to stop the test first.
    ASSERT_TRUE(std::holds_alternative<driver::CommandLine>(parsed));
    const driver::CommandLine& cl = std::get<driver::CommandLine>(parsed);
    EXPECT_EQ(cl.options.screen_width, 768);
    EXPECT_EQ(cl.options.screen_height, 1024);
    EXPECT_EQ(cl.options.start, "HelloWorld");
    EXPECT_EQ(cl.options.music, 1);
    EXPECT_TRUE(cl.options.host_methods);
    EXPECT_FALSE(cl.options.ad_available);
    EXPECT_EQ(cl.options.assets, driver::Options::default_asset_dir());
    EXPECT_EQ(cl.script, "-");
}

// Covers both spellings of a value, `--music 0` as two arguments and `--ad-available=1` as one,
// with the script as the bare word at the end. Each value differs from its default, so an option
// that was ignored would show.
TEST(CommandLine, ReadsEveryOption) {
    const auto parsed = driver::parse_command_line(
        {"--screen", "1080x1920", "--start", "Level_Screen", "--music", "0", "--host", "none",
         "--ad-available=1", "--assets", "/tmp/elsewhere", "run.txt"});
    // The streamed text is evaluated only on failure, when the variant does hold the string.
    ASSERT_TRUE(std::holds_alternative<driver::CommandLine>(parsed))
        << std::get<std::string>(parsed);
    const driver::CommandLine& cl = std::get<driver::CommandLine>(parsed);
    EXPECT_EQ(cl.options.screen_width, 1080);
    EXPECT_EQ(cl.options.screen_height, 1920);
    EXPECT_EQ(cl.options.start, "Level_Screen");
    EXPECT_EQ(cl.options.music, 0);
    EXPECT_FALSE(cl.options.host_methods);
    EXPECT_TRUE(cl.options.ad_available);
    EXPECT_EQ(cl.options.assets, "/tmp/elsewhere");
    EXPECT_EQ(cl.script, "run.txt");
}

TEST(CommandLine, DashIsStandardInput) {
    const auto parsed = driver::parse_command_line({"-"});
    ASSERT_TRUE(std::holds_alternative<driver::CommandLine>(parsed));
    EXPECT_EQ(std::get<driver::CommandLine>(parsed).script, "-");
}

// The arguments go straight to the parser, with no shell between. Single quotes inside `named` are
// part of the expected text: "'1080'" demands that the message quote the value.
struct BadCase {
    Args args;
    std::vector<std::string> named;  // every one must appear in the message
};

// Brackets keep an empty argument visible: {"--assets", ""} prints as [--assets][].
void PrintTo(const BadCase& c, std::ostream* os) {
    for (const std::string& a : c.args) *os << "[" << a << "]";
}

class BadCommandLine : public testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, IsRefusedNamingTheCulprit) {
    const auto parsed = driver::parse_command_line(GetParam().args);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    const std::string& message = std::get<std::string>(parsed);
    // Not even a closing newline is allowed in the message itself.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    for (const std::string& word : GetParam().named) EXPECT_NE(message.find(word), std::string::npos) << message;
}

// A missing value need only name its option, while a bad value must be quoted. Two scripts must
// both be named.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    testing::Values(BadCase{{"--bogus"}, {"'--bogus'"}}, BadCase{{"-x"}, {"'-x'"}},
                    BadCase{{"--screen"}, {"--screen"}},
                    BadCase{{"--screen", "1080"}, {"--screen", "'1080'"}},
                    BadCase{{"--screen", "0x1920"}, {"'0x1920'"}},
                    BadCase{{"--screen", "-5x10"}, {"'-5x10'"}},
                    BadCase{{"--screen", "10x10x"}, {"'10x10x'"}},
                    BadCase{{"--screen=axb"}, {"'axb'"}},
                    BadCase{{"--start", "Level_Screen_99"}, {"'Level_Screen_99'"}},
                    BadCase{{"--start", "helloworld"}, {"'helloworld'"}},
                    BadCase{{"--music", "one"}, {"--music", "'one'"}},
                    BadCase{{"--music", "1.5"}, {"'1.5'"}},
                    BadCase{{"--host", "some"}, {"--host", "'some'"}},
                    BadCase{{"--ad-available", "yes"}, {"--ad-available", "'yes'"}},
                    BadCase{{"--ad-available", "2"}, {"'2'"}},
                    BadCase{{"--assets", ""}, {"--assets"}},
                    BadCase{{"one.txt", "two.txt"}, {"'one.txt'", "'two.txt'"}}));

// The executable itself: status 2, one line on stderr, and no trace at all.
struct RunResult {
    // Stays -1 unless the command exits normally, a value no real exit status can have.
    int status = -1;
    std::string out, err;
};

// A file that can't be opened reads as an empty string.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the real executable through the shell. `arguments` is pasted in unquoted, so "--host maybe"
// becomes two words, and anything special to the shell must be quoted by the caller. The directory
// is removed before returning, so one test can call this repeatedly.
RunResult run_sim(const std::string& arguments, const std::string& input = "") {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sim-cli-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
    // A parameterized test's name contains a slash, as in ExitsWithTwoAndRunsNothing/0, so more
    // than one level may have to be created.
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the input is on disk before the
    // command starts.
    std::ofstream(dir / "in") << input;
    const std::string command = std::string("'") + SURGERY_SIM + "' " + arguments + " <'" + (dir / "in").string() +
                                "' >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    RunResult r;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code; on Linux an exit with 2 arrives as
    // 512.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    std::filesystem::remove_all(dir);
    return r;
}

struct ExeCase {
    std::string arguments;
    std::string named;
};

void PrintTo(const ExeCase& c, std::ostream* os) { *os << c.arguments; }

class RefusedRun : public testing::TestWithParam<ExeCase> {};

TEST_P(RefusedRun, ExitsWithTwoAndRunsNothing) {
    // The script would print a state event if it ran, which is what gives the empty-output check
    // its meaning.
    const RunResult r = run_sim(GetParam().arguments, "state\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // Must come before the newline check: on empty text both find() and size() - 1 give npos, and
    // that check would pass.
    ASSERT_FALSE(r.err.empty());
    // The first newline must also be the last character, which means exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().named), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedRun,
                         testing::Values(ExeCase{"--frobnicate", "--frobnicate"},
                                         ExeCase{"--start NoSuchScreen", "NoSuchScreen"},
                                         ExeCase{"--screen 12by34", "12by34"},
                                         ExeCase{"--host maybe", "maybe"},
                                         ExeCase{"/nonexistent/script.txt", "/nonexistent/script.txt"}));

TEST(Executable, RunsAScriptFromStandardInput) {
    const RunResult r = run_sim("-", "wait 0.5\nstate\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Half a second is frame 30, that is 60 frames a second. The text stops after the screen name,
    // so further fields may follow.
    EXPECT_NE(r.out.find(R"({"t":0.500,"f":30,"ev":"state","screen":"HelloWorld")"), std::string::npos) << r.out;
}

// Tools that go through every screen ask the simulator for the list.
TEST(Executable, ListsTheScreensOfTheFlowOneALineAndRunsNothing) {
    const RunResult r = run_sim("--list-screens", "state\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string expected;
    for (const std::string& screen : framework::flow_screens()) expected += screen + "\n";
    // Compares the whole output, so order matters and a stray trace line would fail it.
    EXPECT_EQ(r.out, expected);
    const RunResult help = run_sim("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--list-screens"), std::string::npos) << help.out;
}

TEST(Executable, MalformedLineEndsWithTwo) {
    const RunResult r = run_sim("", "state\nwait soon\nstate\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find(R"("ev":"error","line":2,"text":"wait soon")"), std::string::npos) << r.out;
    // The line before ran, the one after did not.
    const size_t first = r.out.find(R"("ev":"state")");
    // If nothing was found, first + 1 would wrap to 0 and the next search would start over from
    // the beginning.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(r.out.find(R"("ev":"state")", first + 1), std::string::npos);
}

}  // namespace
