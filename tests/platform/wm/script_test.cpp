// Headless scripts: what the parser refuses (with the line), and what a run delivers.
#include "display/headless.h"
#include "display/script.h"
#include "wm/runtime.h"

#include <platform/win.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>

namespace vq::test {
namespace {

using display::ScriptCommand;

// Each source must make parse_script return false and fill error. The texts are compared whole, so
// a change of wording in the parser has to be made here too.
TEST(ScriptParser, RefusesBadLinesWithTheirNumber)
{
    struct Case {
        std::string source;
        const char* error;
    } cases[] = {
        { "tap 1", "line 1: tap takes 2 whole numbers" },
        { "idle\ntap 1 2 3", "line 2: tap takes 2 whole numbers" },
        { "\n\njump 3 4", "line 3: unknown command \"jump\"" },
        { "tap a b", "line 1: tap takes 2 whole numbers" },
        { "wait -5", "line 1: time must not be negative" },
        { "drag 0 0 10 10 -1", "line 1: drag time must not be negative" },
        { "key Hyper", "line 1: unknown key \"Hyper\"" },
        { "softkey middle", "line 1: softkey takes left or right" },
        { "shot", "line 1: shot needs a file name" },
        { "tap 99999999 1", "line 1: tap takes 2 whole numbers" },
        { "idle\n\ntext " + std::string(5000, 'x'), "line 3: longer than 4096 bytes" },
    };
    // commands and error are new for each case, so a text left by an earlier refusal can't satisfy
    // a later one.
    for (const Case& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(display::parse_script(c.source, commands, error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
}

// The source has twelve lines: a comment, a blank one and ten commands. The tap line ends in \r\n,
// so a carriage return before the newline must not spoil its last number.
TEST(ScriptParser, ReadsEveryCommandAndSkipsCommentsAndBlankLines)
{
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(display::parse_script("# a comment\n\ntap 1 2\r\ndrag 1 2 3 4 100\ntext  two words \nkey a\n"
                                      "softkey right\nwait 10\nsleep 0\nidle\nshot out.png\nquit\n",
                                      commands, error))
        << error;
    ASSERT_EQ(commands.size(), 10u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ(commands[0].line, 3);
    // The fifth number of a drag is its time, after the two pairs of coordinates.
    EXPECT_EQ(commands[1].args[4], 100);
    // One space parts the word text from what it types. The source has two spaces before "two" and
    // one after "words", so one leading and one trailing space remain.
    EXPECT_EQ(commands[2].text, " two words ");
    EXPECT_EQ(commands[8].text, "out.png");
}

// A script file is read whole before the run; what is not a regular file of a sane size is
// refused at once with the reason, and never waited for.
TEST(ScriptFile, OnlyARegularFileOfBoundedSizeIsTaken)
{
    std::string folder = ::testing::TempDir() + "/script_files";
    // Remains of an earlier run must go first, because mkfifo fails on a path that exists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/a folder");
    // Nothing ever writes to this pipe. Opening it for plain reading would block for good, so the
    // type has to be checked without waiting, or the test hangs here.
    ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
    // 17 << 20 is 17 MiB of empty lines, which the parser would skip, so only the size can be the
    // reason to refuse. The unnamed stream closes at the end of the statement, so the file is
    // complete before it is read.
    std::ofstream(folder + "/huge") << std::string(17 << 20, '\n');
    std::ofstream(folder + "/good") << "tap 1 2\n";
    struct Case {
        std::string path;
        const char* error; // null: taken
    } cases[] = {
        { folder + "/good", nullptr },
        { folder + "/a folder", "is a folder, not a regular file" },
        { folder + "/pipe", "is a pipe, not a regular file" },
        { "/dev/zero", "is a device, not a regular file" },
        { folder + "/huge", "is larger than" },
        { folder + "/missing", "No such file" },
    };
    for (const Case& c : cases) {
        display::Options options;
        options.script = c.path;
        std::string error;
        // A refusal is a null display with the reason in error. The table holds only a part of the
        // reason, so it is searched for, and the path must appear in the text as well.
        std::unique_ptr<display::Display> display = display::create_headless(options, error);
        EXPECT_EQ(display != nullptr, c.error == nullptr) << c.path << ": " << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
        }
    }
    std::filesystem::remove_all(folder);
}

// A run: a window records what reaches it while the script drives the display.
std::vector<std::string> g_events;

// Each recorded line carries the virtual time, so a test can check order and clock in one
// comparison. Mouse positions are client coordinates: for a window whose top is at 52, a touch at
// screen row 100 is recorded as 48.
LRESULT CALLBACK script_window(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    char line[64];
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        std::snprintf(line, sizeof line, "%s %d,%d t=%u",
                      msg == WM_LBUTTONDOWN ? "down"
                      : msg == WM_MOUSEMOVE ? "move"
                                            : "up",
                      GET_X_LPARAM(l), GET_Y_LPARAM(l), GetTickCount());
        g_events.push_back(line);
        return 0;
    case WM_CHAR:
        g_events.push_back(std::string("char ") + char(w));
        return 0;
    case WM_TIMER:
        std::snprintf(line, sizeof line, "timer t=%u", GetTickCount());
        g_events.push_back(line);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

// Starts the platform on a headless display that runs `source`, with the recording window class.
void start_script(const std::string& source)
{
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(display::parse_script(source, commands, error)) << error;
    // A Quit is added at the end so that the message loop finishes for scripts without one of
    // their own. Its line is 0, as it stands on no line of the source.
    commands.push_back(ScriptCommand { ScriptCommand::Kind::Quit, 0, {}, {} });
    // The display takes over the commands, and wm::start takes over the display, so neither can be
    // used here afterwards.
    wm::start(std::make_unique<display::HeadlessDisplay>(480, 640, std::move(commands), true));
    WNDCLASSW wc {};
    wc.lpfnWndProc = script_window;
    wc.lpszClassName = u"ScriptWindow";
    RegisterClassW(&wc);
}

// Runs the script to its end and returns the exit code carried by WM_QUIT: 0 after a full run, 2
// when a shot fails. g_events is not emptied here, so a test that compares it clears it first.
int run(const std::string& source)
{
    start_script(source);
    // The default size fills the screen below the status bar, so the client area starts at screen
    // row 52.
    HWND hwnd = CreateWindowExW(0, u"ScriptWindow", u"", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    // Every run has this 25 ms timer, so timer lines mix with the input whenever the script lets
    // time pass.
    SetTimer(hwnd, 1, 25, nullptr);
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and leaves that message in msg, which is why msg is still
    // read after the loop.
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    wm::stop();
    return static_cast<int>(msg.wParam);
}

// The drag covers 60 rows in 30 ms, so three steps of 20: screen rows 120, 140 and 160, or 68, 88
// and 108 in the window. The timer due at 25 falls between the steps at 20 and 30. The wait then
// ends at 60, after the timer at 50 and before the one at 75.
TEST(ScriptRun, DragMovesInTenMillisecondStepsAndWaitRunsTimers)
{
    g_events.clear();
    EXPECT_EQ(run("drag 10 100 10 160 30\ntext hi\nwait 30\n"), 0);
    std::vector<std::string> expected {
        "down 10,48 t=0", "move 10,68 t=10", "move 10,88 t=20", "timer t=25", "move 10,108 t=30",
        "up 10,108 t=30", "char h",          "char i",          "timer t=50", // wait 30: 30 -> 60
    };
    EXPECT_EQ(g_events, expected);
}

// A long drag far across the screen: every step lies on the line from start to end, in order,
// on a clock that only moves forwards, and the last one is the end at the drag's full time.
TEST(ScriptRun, LongDragStaysOnItsLineAndItsClock)
{
    // The drag is written in screen coordinates and the ends in client ones, 52 rows less: 100
    // becomes 48 and 600 becomes 548.
    struct Case {
        const char* drag;
        int x0, y0, x1, y1;
        unsigned ms;
    } cases[] = {
        { "drag 0 100 479 600 150000", 0, 48, 479, 548, 150000 },
        { "drag 479 600 0 100 999999", 479, 548, 0, 48, 999999 },
    };
    for (const Case& c : cases) {
        g_events.clear();
        EXPECT_EQ(run(std::string(c.drag) + "\n"), 0) << c.drag;
        int x = c.x0, y = c.y0, moves = 0;
        unsigned t = 0;
        for (const std::string& e : g_events) {
            int ex = 0, ey = 0;
            unsigned et = 0;
            // Only move lines match all three fields; down, up and timer lines are passed over.
            if (std::sscanf(e.c_str(), "move %d,%d t=%u", &ex, &ey, &et) != 3)
                continue;
            ++moves;
            // A step times the whole distance on its axis is negative only if the step goes
            // backwards. In the second case both factors are negative or the step is 0, so the
            // product stays at 0 or above.
            ASSERT_TRUE((ex - x) * (c.x1 - c.x0) >= 0 && (ey - y) * (c.y1 - c.y0) >= 0) << c.drag << ": " << e;
            ASSERT_GE(et, t) << c.drag << ": " << e;
            ASSERT_LE(et, c.ms) << c.drag << ": " << e;
            x = ex, y = ey, t = et;
        }
        // 150000 ms give 15000 moves, and 999999 ms give 99999. The odd 9 ms add no move of their
        // own, yet the last move must still report t=999999.
        EXPECT_EQ(moves, int(c.ms / 10)) << c.drag;
        EXPECT_EQ(std::to_string(x) + "," + std::to_string(y) + " t=" + std::to_string(t),
                  std::to_string(c.x1) + "," + std::to_string(c.y1) + " t=" + std::to_string(c.ms))
            << c.drag;
    }
}

// A loop that takes only one window's messages leaves another window's timer due; the script's
// clock still moves on to the end of its wait.
TEST(ScriptRun, WaitEndsUnderALoopThatLeavesAnotherWindowsTimerDue)
{
    g_events.clear();
    start_script("wait 30\n");
    HWND mine = CreateWindowExW(0, u"ScriptWindow", u"", WS_POPUP, 0, 60, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND other = CreateWindowExW(0, u"ScriptWindow", u"", WS_POPUP, 0, 80, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetTimer(other, 1, 10, nullptr);
    MSG msg;
    // The filter keeps the timer of the other window from being taken, but WM_QUIT passes it and
    // ends the loop.
    while (GetMessageW(&msg, mine, 0, 0))
        DispatchMessageW(&msg);
    // The clock is read before wm::stop, while the platform still runs. It starts at 0, so a wait
    // of 30 ends at exactly 30.
    EXPECT_EQ(GetTickCount(), 30u);
    wm::stop();
}

TEST(ScriptRun, AShotThatCannotBeWrittenStopsTheRunWithCodeTwo)
{
    g_events.clear();
    // The tap at 1,60 would land inside the window and be recorded, so an empty list shows that it
    // did not run.
    EXPECT_EQ(run("shot /nonexistent-folder/x.png\ntap 1 60\n"), 2);
    EXPECT_TRUE(g_events.empty()) << "nothing after the failing line runs";
}

TEST(ScriptRun, AShotWritesThePngOfTheScreen)
{
    std::string path = ::testing::TempDir() + "/script_shot.png";
    // A picture left by an earlier run would let the test pass without a new one.
    std::remove(path.c_str());
    EXPECT_EQ(run("shot " + path + "\n"), 0);
    std::ifstream png(path, std::ios::binary);
    // The zeros stay if the file can't be read, and the comparison then fails. In a PNG file the
    // letters follow one leading byte, hence magic + 1.
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// A shot replaces its file and nothing else: a link planted at the old temporary name is left
// alone, and a link at the shot's own name is refused, its target unchanged.
TEST(ScriptRun, AShotWritesNoFileButItsOwn)
{
    std::string folder = ::testing::TempDir() + "/script_shot_links";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string victim = folder + "/victim", shot = folder + "/shot.png", link = folder + "/link.png";
    std::ofstream(victim) << "keep me";
    // Writing through either link would change the victim, so its text shows afterwards whether a
    // shot followed one.
    std::filesystem::create_symlink(victim, shot + ".part");
    std::filesystem::create_symlink(victim, link);
    EXPECT_EQ(run("shot " + shot + "\n"), 0);
    EXPECT_EQ(run("shot " + link + "\n"), 2);
    std::ifstream in(victim);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "keep me")
        << "the shot wrote into the linked file";
    EXPECT_TRUE(std::filesystem::is_symlink(shot + ".part"));
    // symlink_status looks at the name itself. Plain status would follow a link and call its
    // target a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(shot)));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace vq::test
