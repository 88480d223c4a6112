// Address sets at full-table scale: a 1,000,000-line routing-table-like list
// A against a 560,000-line geo-IP-like list B, for IPv4 and IPv6, as the
// set subcommands run them: the lines of both lists parsed, both sets built,
// the difference or intersection taken and its CIDR blocks streamed. The
// steps are also measured one by one. Inputs come from the seeded
// generators in route_gen.hpp, so every run measures the same lists.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "cidrova/sets.hpp"
#include "route_gen.hpp"
#include "text/list_reader.hpp"

namespace {

using namespace cidrova;

constexpr std::size_t A_LINES = 1'000'000;
constexpr std::size_t B_LINES = 560'000;

struct Lists {
    std::vector<Subnet> a;
    std::vector<Subnet> b;
    std::string a_text;
    std::string b_text;
};

std::string text_of(const std::vector<Subnet>& list) {
    std::string out;
    char buf[64];
    for (const Subnet& s : list) {
        out.append(buf, s.write_cidr(buf));
        out += '\n';
    }
    return out;
}

const Lists& lists(Family f) {
    static const Lists v4 = [] {
        Lists l{bench::routing_table_v4(A_LINES), bench::geo_ip_v4(B_LINES), {}, {}};
        l.a_text = text_of(l.a);
        l.b_text = text_of(l.b);
        return l;
    }();
    static const Lists v6 = [] {
        Lists l{bench::routing_table_v6(A_LINES), bench::geo_ip_v6(B_LINES), {}, {}};
        l.a_text = text_of(l.a);
        l.b_text = text_of(l.b);
        return l;
    }();
    return f == Family::V4 ? v4 : v6;
}

Family family_of(const benchmark::State& state) { return state.range(0) == 4 ? Family::V4 : Family::V6; }

// The lines of a list into a set, as the Sets page and the set commands
// read them.
AddressSet set_of_text(std::string_view text) {
    SetListParse parse;
    parse_set_slice(text, parse, SIZE_MAX);
    return parse.builder.build();
}

template <class Op>
void run_operation(benchmark::State& state, Op op, bool parse) {
    const Lists& l = lists(family_of(state));
    std::size_t blocks = 0;
    for (auto _ : state) {
        const AddressSet a = parse ? set_of_text(l.a_text) : AddressSet::of(l.a);
        const AddressSet b = parse ? set_of_text(l.b_text) : AddressSet::of(l.b);
        blocks = 0;
        op(a, b).for_each_cidr([&](const Subnet& s) {
            benchmark::DoNotOptimize(s);
            ++blocks;
        });
    }
    state.counters["out"] = static_cast<double>(blocks);
}

// A --except B and A --common B from parsed networks: build, operate, stream.
void BM_Except(benchmark::State& state) { run_operation(state, set_difference, false); }
BENCHMARK(BM_Except)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_Common(benchmark::State& state) { run_operation(state, set_intersection, false); }
BENCHMARK(BM_Common)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

// The same from the text of the two lists, every line through the list reader.
void BM_ExceptFromText(benchmark::State& state) { run_operation(state, set_difference, true); }
BENCHMARK(BM_ExceptFromText)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_CommonFromText(benchmark::State& state) { run_operation(state, set_intersection, true); }
BENCHMARK(BM_CommonFromText)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

// The steps one by one.
void BM_ParseLines(benchmark::State& state) {
    const Lists& l = lists(family_of(state));
    for (auto _ : state) {
        std::size_t n = 0;
        ListReader reader(EntryParse{ListEntries::Addresses});
        reader.read(l.a_text, [&](const ListEntry&) { ++n; });
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(A_LINES));
}
BENCHMARK(BM_ParseLines)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_BuildSet(benchmark::State& state) {
    const Lists& l = lists(family_of(state));
    std::size_t ranges = 0;
    for (auto _ : state) {
        const AddressSet a = AddressSet::of(l.a);
        ranges = a.range_count();
        benchmark::DoNotOptimize(ranges);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(A_LINES));
    state.counters["ranges"] = static_cast<double>(ranges);
}
BENCHMARK(BM_BuildSet)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

template <class Op>
void run_op_only(benchmark::State& state, Op op) {
    const Lists& l = lists(family_of(state));
    const AddressSet a = AddressSet::of(l.a);
    const AddressSet b = AddressSet::of(l.b);
    std::size_t ranges = 0;
    for (auto _ : state) {
        const AddressSet r = op(a, b);
        ranges = r.range_count();
        benchmark::DoNotOptimize(ranges);
    }
    state.counters["ranges"] = static_cast<double>(ranges);
}

void BM_DifferenceOnly(benchmark::State& state) { run_op_only(state, set_difference); }
BENCHMARK(BM_DifferenceOnly)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_IntersectionOnly(benchmark::State& state) { run_op_only(state, set_intersection); }
BENCHMARK(BM_IntersectionOnly)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

// The free /30s of 10.0.0.0/8 after the routing table's networks inside it:
// millions of blocks streamed, none held.
void BM_FreeBlocks(benchmark::State& state) {
    const Lists& l = lists(Family::V4);
    const Subnet parent = Subnet::of(Family::V4, 0x0A000000u, 8);
    std::vector<Subnet> parents{parent};
    std::size_t blocks = 0;
    for (auto _ : state) {
        const AddressSet free = set_difference(AddressSet::of(parents), AddressSet::of(l.a));
        blocks = 0;
        AlignedBlocks(free, 30).for_each([&](const Subnet& s) {
            benchmark::DoNotOptimize(s);
            ++blocks;
        });
    }
    state.counters["out"] = static_cast<double>(blocks);
}
BENCHMARK(BM_FreeBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
