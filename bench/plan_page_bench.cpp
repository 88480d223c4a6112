// The Plan page's model on a plan of 100,000 rows: opening the file into
// the page (reading, hashing, the tree, the lines with their free space,
// the findings, the visible lines), building the lines again after an edit,
// collapsing a block, the cells of a screenful of rows (what a frame asks
// while scrolling), an edit with its undo, blocks added from another page,
// saving, the autosave's write and the look for a change on disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "model/plan_page.hpp"
#include "plan_gen.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace cidrova;

const Strings& EN = strings_for(Lang::En);

// The plan of about 100,000 rows, as a file in a scratch folder that lives
// as long as the program.
struct PlanFile {
    testing::TempDir dir{"plan-page-bench"};
    fs::path file = dir.write("plan.csv", bench::address_plan(100000));
};

const PlanFile& plan_file() {
    static const PlanFile f;
    return f;
}

PlanPage opened() {
    PlanPage p;
    p.autosave.folder = plan_file().dir / "recovery";
    if (!plan_page::open(p, plan_file().file, EN)) std::abort();
    return p;
}

void BM_OpenIntoPage(benchmark::State& state) {
    const fs::path& file = plan_file().file;
    for (auto _ : state) {
        PlanPage p;
        if (!plan_page::open(p, file, EN)) state.SkipWithError("no plan");
        benchmark::DoNotOptimize(p.view.visible.size());
    }
    PlanPage p;
    static_cast<void>(plan_page::open(p, file, EN));
    state.counters["rows"] = static_cast<double>(p.doc.plan.table().size());
    state.counters["lines"] = static_cast<double>(p.view.lines.size());
}
BENCHMARK(BM_OpenIntoPage)->Unit(benchmark::kMillisecond);

// What every change of the plan costs the view: the lines, the findings,
// the visible lines and the selection found again.
void BM_LinesAfterAChange(benchmark::State& state) {
    PlanPage p = opened();
    for (auto _ : state) {
        ++p.revision;
        plan_page::refresh(p);
        benchmark::DoNotOptimize(p.view.visible.size());
    }
}
BENCHMARK(BM_LinesAfterAChange)->Unit(benchmark::kMillisecond);

void BM_CollapseAndExpand(benchmark::State& state) {
    PlanPage p = opened();
    for (auto _ : state) {
        plan_page::set_collapsed(p, 0, true);
        plan_page::set_collapsed(p, 0, false);
        benchmark::DoNotOptimize(p.view.visible.size());
    }
}
BENCHMARK(BM_CollapseAndExpand)->Unit(benchmark::kMillisecond);

// A frame while scrolling: the cells and marks of 50 rows somewhere in
// the table.
void BM_ScreenfulOfRows(benchmark::State& state) {
    PlanPage p = opened();
    std::size_t first = 0;
    for (auto _ : state) {
        first = (first + 7919) % (p.view.visible.size() - 50);
        for (std::size_t r = first; r < first + 50; ++r) {
            const std::size_t line = p.view.visible[r];
            const auto c = plan_page::cells(p, line, EN);
            benchmark::DoNotOptimize(c.network.size() + plan_page::findings_of(p, line).size());
        }
    }
}
BENCHMARK(BM_ScreenfulOfRows)->Unit(benchmark::kMicrosecond);

void BM_EditAndUndo(benchmark::State& state) {
    PlanPage p = opened();
    plan_page::select_line(p, p.view.lines.size() / 2);
    for (auto _ : state) {
        static_cast<void>(plan_page::set_field(p, PlanColumn::Name, "Renamed", EN));
        plan_page::undo(p);
    }
}
BENCHMARK(BM_EditAndUndo)->Unit(benchmark::kMillisecond);

// The 16 /28 of a /24 of the Calculator's map, into a site of the plan.
void BM_AddToPlan16(benchmark::State& state) {
    PlanPage p = opened();
    std::vector<Subnet> blocks;
    for (std::uint32_t i = 0; i < 16; ++i) blocks.push_back(Subnet::v4(Ipv4Address(0x0B2D0000u + i * 16u), 28));
    const auto additions = plan_page::additions_of(blocks);
    for (auto _ : state) {
        if (!plan_page::add_to_plan(p, additions, EN)) state.SkipWithError("refused");
        plan_page::undo(p);
    }
}
BENCHMARK(BM_AddToPlan16)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    PlanPage p = opened();
    for (auto _ : state) {
        if (!plan_page::save(p, EN)) state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The autosave's one write, on the frame that makes it.
void BM_AutosaveWrite(benchmark::State& state) {
    PlanPage p = opened();
    plan_page::select_line(p, 1);
    static_cast<void>(plan_page::set_field(p, PlanColumn::Name, "Unsaved", EN));
    double now = 0;
    for (auto _ : state) {
        ++p.revision;
        now += plan_page::AUTOSAVE_INTERVAL;
        plan_page::autosave(p, now);
    }
    p.doc.differs_from_file = false;
    plan_page::undo(p);
    plan_page::autosave(p, now);
}
BENCHMARK(BM_AutosaveWrite)->Unit(benchmark::kMillisecond);

// The look for a change on disk when there is none: a stat.
void BM_LookAtAnUnchangedFile(benchmark::State& state) {
    PlanPage p = opened();
    double now = 0;
    for (auto _ : state) {
        now += plan_page::DISK_CHECK_INTERVAL;
        plan_page::check_disk(p, now);
    }
    if (p.disk.asking) state.SkipWithError("a change seen");
}
BENCHMARK(BM_LookAtAnUnchangedFile)->Unit(benchmark::kMicrosecond);

}  // namespace
