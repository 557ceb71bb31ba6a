// The check scripts/bench makes of each benchmark's output, on outputs written here against a
// manifest of the test's own; and a real benchmark's output against the repository's manifest.
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using vq::test::ProgramResult;
using vq::test::run_program;

// Runs the figure-checking script through bash, on outputs written by hand and once on what a real
// benchmark printed. The fixture writes a small manifest and one output text into its temporary
// folder, then hands the script both paths and the bench name. The table test compares exit status
// and stderr for each kind of mistake. The last test uses the repository's manifest and captured
// stdout instead, so the table pins the rules and that test applies them to a real program.
class CheckFigures : public ::testing::Test {
protected:
    ProgramResult check(const std::string& bench, const std::string& output)
    {
        // The manifest promises two figures for bench_a and one for bench_b. It has no line for
        // bench_c, which is what the last case of the table needs.
        vq::test::write_file(m_dir.file("figures.txt"), "# comment\nbench_a  one.x two.y\nbench_b  three.z\n");
        vq::test::write_file(m_dir.file("out"), output);
        return run_program("/bin/bash", { VQ_CHECK_FIGURES, m_dir.file("figures.txt"), bench, m_dir.file("out") }, {});
    }

    vq::test::TempDir m_dir;
};

TEST_F(CheckFigures, EachPromisedFigureOncePlainAtTheStartOfALine)
{
    // Table lines hold names, numbers and units too; the passing case that starts with them shows
    // that they are not taken for figures.
    const std::string table_header = "Benchmark   Time   CPU   Iterations\nBM_A   1.5 ns   1.5 ns   100\n";
    struct Case {
        const char* what;
        std::string bench, output;
        int status;
        const char* says; // part of what it prints on stderr ("" when it passes)
    } cases[] = {
        { "both plain", "bench_a", table_header + "figure one.x 1.25 x\nfigure two.y 300 us\n", 0, "" },
        { "exponent", "bench_a", "figure one.x 1.2e+03 x\nfigure two.y -4 us\n", 0, "" },
        { "one missing", "bench_a", "figure one.x 1 x\n", 1, "did not print figure two.y" },
        { "colour reset before it", "bench_a", "figure one.x 1 x\n\x1b[mfigure two.y 2 us\n", 1,
          "figure two.y is not a plain line of its own" },
        { "indented", "bench_a", "figure one.x 1 x\n  figure two.y 2 us\n", 1, "figure two.y is not a plain line" },
        { "on the end of a table line", "bench_a", "figure one.x 1 x\nBM_A 3 ns figure two.y 2 us\n", 1,
          "figure two.y is not a plain line" },
        { "no unit", "bench_a", "figure one.x 1 x\nfigure two.y 2\n", 1, "figure two.y is not a plain line" },
        { "no number", "bench_a", "figure one.x 1 x\nfigure two.y nan us\n", 1, "figure two.y is not a plain line" },
        { "twice", "bench_a", "figure one.x 1 x\nfigure two.y 2 us\nfigure one.x 1 x\n", 1,
          "printed figure one.x 2 times" },
        { "a longer name is another figure", "bench_a", "figure one.xx 1 x\nfigure two.y 2 us\n", 1,
          "did not print figure one.x" },
        { "one not promised", "bench_b", "figure three.z 1 x\nfigure four.w 2 x\n", 1, "printed figure four.w, which" },
        { "bench without a promise", "bench_c", "figure one.x 1 x\n", 1, "bench_c: promises no figures" },
    };
    for (const Case& c : cases) {
        ProgramResult r = check(c.bench, c.output);
        EXPECT_EQ(r.exit_code, c.status) << c.what << "\n" << r.err;
        // A passing check must leave stderr empty. A failing one is matched by a part of its
        // message, so the text around that part may change freely.
        if (c.status == 0)
            EXPECT_EQ(r.err, "") << c.what;
        else
            EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    }
}

// A benchmark run as scripts/bench runs it (stdout to a file, not a terminal) prints what the
// repository's manifest promises for it.
TEST(BenchFigures, ARealBenchmarkPrintsItsPromisedFiguresPlainly)
{
    vq::test::TempDir dir;
    // The short minimum time keeps the run quick; the test looks at the form of the figures, not
    // at their values.
    ProgramResult bench = run_program(VQ_BENCH_WM_QUEUE, { "--benchmark_min_time=0.001" }, {});
    ASSERT_EQ(bench.exit_code, 0) << bench.err;
    // Just stdout goes into the file, so a figure printed on stderr would count as missing.
    vq::test::write_file(dir.file("out"), bench.out);
    ProgramResult r = run_program("/bin/bash",
                                  { VQ_CHECK_FIGURES, VQ_FIGURES_MANIFEST, "bench_wm_queue", dir.file("out") }, {});
    EXPECT_EQ(r.exit_code, 0) << r.err << "\nthe benchmark printed:\n" << bench.out;
}

} // namespace
