// [SECTION] Memory
// [SECTION] The pages
// [SECTION] ImGui's stacks
// [SECTION] Time and memory
#include "invariants.hpp"

#include <imgui.h>
#include <imgui_internal.h>  // the context's stacks, which the public API does not report
#include <malloc.h>

#include <algorithm>

#include "cidrova/text.hpp"
#include "cidrova/cloud.hpp"
#include "model/address_builder.hpp"
#include "model/calculator_page.hpp"
#include "model/overlap_page.hpp"
#include "model/sets_page.hpp"
#include "model/supernet_page.hpp"
#include "model/vlsm_page.hpp"
#include "text/calculator.hpp"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes it handed out and has not had
// back (g++ installs no header for its allocator interface).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
// Prints where the live heap was allocated, the largest first.
extern "C" void __sanitizer_print_memory_profile(std::size_t top_percent, std::size_t max_contexts);
#endif

namespace cidrova::monkey {

namespace {

Failure fail(std::string invariant, std::string detail) { return Failure{std::move(invariant), std::move(detail)}; }

std::string describe(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "none"; }

// Ascending, disjoint and of one family: what the enumeration gives and
// what splits, joins, undo and redo keep.
std::optional<std::string> list_fault(const std::vector<Subnet>& list) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        const Subnet& a = list[i - 1];
        const Subnet& b = list[i];
        if (a.family() != b.family()) return "two families at " + std::to_string(i);
        if (a.last_address() >= b.address()) return a.cidr() + " then " + b.cidr() + " at " + std::to_string(i);
    }
    return std::nullopt;
}

}  // namespace

// [SECTION] Memory

std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// [SECTION] The pages

std::optional<Failure> Invariants::check_calculator(const CidrovaApp& app) {
    if (app.calculator.map_selection && *app.calculator.map_selection >= app.calculator.map_subnets.size()) {
        return fail("map_selection", "selection " + std::to_string(*app.calculator.map_selection) + " of a list of " +
                                         std::to_string(app.calculator.map_subnets.size()));
    }
    if (app.calculator.undo_stack.size() + app.calculator.redo_stack.size() > CalculatorPage::UNDO_LIMIT) {
        return fail("undo_limit", std::to_string(app.calculator.undo_stack.size()) + " undo and " +
                                      std::to_string(app.calculator.redo_stack.size()) + " redo snapshots");
    }
    if (const auto fault = list_fault(app.calculator.map_subnets)) return fail("map_list", *fault);

    if (const auto fault = check_builder(app)) return fault;
    if (app.calculator.key != calculator_page::input_key(app.calculator, app.ip_version, app.cloud)) return std::nullopt;
    const Strings& s = strings_for(app.lang);
    if (trim_white_space(app.calculator.address_input).empty()) {
        if (app.calculator.result || app.calculator.error) return fail("calc_result", "a result or error for no address");
        return std::nullopt;
    }
    CalcInputs inputs{app.ip_version, app.calculator.input_mode, app.calculator.address_input, app.calculator.prefix_input,
                      app.calculator.hosts_input, app.calculator.subnets_input};
    inputs.cloud = app.cloud;
    inputs.nibble = app.calculator.nibble && app.ip_version == IpVersion::V6;
    inputs.v6_subnets = true;
    const auto fresh = calculate(inputs);
    ++stats_.recomputations;
    if (!fresh) {
        const std::string want = s.calc_error_text(fresh.error());
        if (app.calculator.result || app.calculator.error != want) {
            return fail("calc_result", "shows " + describe(app.calculator.error) + ", the inputs give \"" + want + "\"");
        }
        return std::nullopt;
    }
    if (!app.calculator.result || app.calculator.error) return fail("calc_result", "no result for " + fresh->subnet.cidr());
    const CalcResult& r = *app.calculator.result;
    if (r.subnet != fresh->subnet || r.class_text != fresh->class_text ||
        r.default_mask_text != fresh->default_mask_text || r.scope != fresh->scope || r.cloud != fresh->cloud ||
        r.nibble_from != fresh->nibble_from) {
        return fail("calc_result", "shows " + r.subnet.cidr() + ", the inputs give " + fresh->subnet.cidr());
    }
    // The list the map and the table divide: the network, or for a subnet
    // count its parent.
    if (!app.calculator.split_base || !app.calculator.split_base->contains(r.subnet)) {
        return fail("split_base", "the list divides " +
                                      (app.calculator.split_base ? app.calculator.split_base->cidr() : "nothing") +
                                      " for " + r.subnet.cidr());
    }
    // A fresh list (the enumeration's, before any edit of the map) is of
    // the size the split field asks for, and one the cloud allows.
    if (app.calculator.undo_stack.empty() && app.calculator.redo_stack.empty() && !app.calculator.map_subnets.empty()) {
        for (const Subnet& block : app.calculator.map_subnets) {
            if (!cloud_allows(block, app.cloud) || !app.calculator.split_base->contains(block)) {
                return fail("map_list", block.cidr() + " in the list of " + app.calculator.split_base->cidr() + " in " +
                                            std::string(cloud_rules(app.cloud).code));
            }
        }
    }
    if (app.ip_version == IpVersion::V4 && app.calculator.input_mode == InputMode::HostsNeeded &&
        app.calculator.prefix_input != std::to_string(r.subnet.prefix())) {
        return fail("calc_result", "the prefix field shows \"" + app.calculator.prefix_input + "\" for " + r.subnet.cidr());
    }
    return std::nullopt;
}

// The builder's answers are address_tools' for its fields, whenever its key
// says they are current (it is brought up to date on IPv6 frames only).
std::optional<Failure> Invariants::check_builder(const CidrovaApp& app) {
    const AddressBuilder& b = app.calculator.builder;
    const std::string network =
        app.calculator.result && !app.calculator.result->subnet.is_v4() ? app.calculator.result->subnet.cidr() : "";
    if (app.ip_version != IpVersion::V6 || b.key != address_builder::input_key(b, network)) return std::nullopt;
    AddressBuilder fresh = b;
    fresh.key.clear();
    address_builder::update(fresh, network, strings_for(app.lang));
    ++stats_.recomputations;
    const auto same_eui64 = [](const std::optional<Eui64Answer>& x, const std::optional<Eui64Answer>& y) {
        return x.has_value() == y.has_value() &&
               (!x || (x->mac == y->mac && x->address == y->address && x->link_local == y->link_local &&
                       x->interface_id == y->interface_id));
    };
    const auto same_nat64 = [](const std::optional<Nat64Answer>& x, const std::optional<Nat64Answer>& y) {
        return x.has_value() == y.has_value() &&
               (!x || (x->prefix == y->prefix && x->ipv4 == y->ipv4 && x->ipv6 == y->ipv6));
    };
    if (!same_eui64(fresh.eui64, b.eui64) || fresh.eui64_error != b.eui64_error) {
        return fail("builder_eui64", "shows " + describe(b.eui64_error) + ", the fields give " + describe(fresh.eui64_error));
    }
    if (!same_nat64(fresh.nat64, b.nat64) || fresh.nat64_error != b.nat64_error) {
        return fail("builder_nat64", "shows " + describe(b.nat64_error) + ", the fields give " + describe(fresh.nat64_error));
    }
    return std::nullopt;
}

std::optional<Failure> Invariants::check_vlsm(const CidrovaApp& app) {
    if (app.vlsm.key != vlsm_page::input_key(app.vlsm.address_input, app.vlsm.prefix_input, app.vlsm.rows, app.cloud)) {
        return std::nullopt;
    }
    std::optional<VlsmResult> result;
    std::optional<std::string> error;
    vlsm_page::plan(app.vlsm.address_input, app.vlsm.prefix_input, app.vlsm.rows, app.cloud, result, error,
                    strings_for(app.lang));
    ++stats_.recomputations;
    const bool same_result =
        result.has_value() == app.vlsm.result.has_value() &&
        (!result || (result->allocations == app.vlsm.result->allocations &&
                     result->free_blocks == app.vlsm.result->free_blocks));
    if (!same_result || error != app.vlsm.error) {
        return fail("vlsm_result", "shows " + describe(app.vlsm.error) + ", the inputs give " + describe(error));
    }
    return std::nullopt;
}

bool Invariants::needs_check(Checked& c, const std::string& key, Lang lang, std::size_t result_size,
                             bool error) const {
    constexpr std::size_t SHORT_TEXT = 64 << 10;
    constexpr std::uint32_t RECHECK_FRAMES = 32;
    ++c.frames;
    if (c.valid && c.lang == lang && c.result_size == result_size && c.error == error && c.key == key &&
        (key.size() > SHORT_TEXT || c.frames < RECHECK_FRAMES)) {
        return false;
    }
    c = Checked{true, key, lang, result_size, error, 0};
    return true;
}

std::optional<Failure> Invariants::check_supernet(const CidrovaApp& app) {
    if (app.supernet.key != app.supernet.input) return std::nullopt;
    if (app.supernet.cache && app.supernet.cache->job) {
        if (app.supernet.result || app.supernet.error) return fail("supernet_result", "a result while reading");
        return std::nullopt;
    }
    const std::size_t size = app.supernet.result ? app.supernet.result->size() : 0;
    if (!needs_check(supernet_, app.supernet.key, app.lang, size, app.supernet.error.has_value())) {
        return std::nullopt;
    }
    std::optional<std::vector<Subnet>> result;
    std::optional<std::string> error;
    supernet_page::recalculate(app.supernet.input, result, error, strings_for(app.lang),
                               source_name(app.supernet.source, app.supernet.input));
    ++stats_.recomputations;
    if (result != app.supernet.result || error != app.supernet.error) {
        supernet_.valid = false;
        return fail("supernet_result", std::to_string(size) + " routes and error " + describe(app.supernet.error) +
                                           ", the text gives " + std::to_string(result ? result->size() : 0) +
                                           " and " + describe(error));
    }
    return std::nullopt;
}

std::optional<Failure> Invariants::check_overlap(const CidrovaApp& app) {
    if (app.overlap.key != app.overlap.input) return std::nullopt;
    if (app.overlap.cache && app.overlap.cache->job) {
        if (!app.overlap.results.empty() || app.overlap.error) return fail("overlap_result", "a result while reading");
        return std::nullopt;
    }
    if (!needs_check(overlap_, app.overlap.key, app.lang, app.overlap.results.size(), app.overlap.error.has_value())) {
        return std::nullopt;
    }
    OverlapPage fresh;
    fresh.input = app.overlap.input;
    fresh.source = app.overlap.source;
    overlap_page::recalculate(fresh, strings_for(app.lang));
    ++stats_.recomputations;
    const std::size_t networks = app.overlap.cache ? app.overlap.cache->network_count : 0;
    if (fresh.results != app.overlap.results || fresh.error != app.overlap.error ||
        fresh.cache->network_count != networks) {
        overlap_.valid = false;
        return fail("overlap_result", std::to_string(app.overlap.results.size()) + " pairs of " +
                                          std::to_string(networks) + " networks and error " +
                                          describe(app.overlap.error) + ", the text gives " +
                                          std::to_string(fresh.results.size()) + " of " +
                                          std::to_string(fresh.cache->network_count) + " and " +
                                          describe(fresh.error));
    }
    return std::nullopt;
}

std::optional<Failure> Invariants::check_sets(const CidrovaApp& app) {
    const SetsCache* cache = app.sets.cache.get();
    if (!cache) return std::nullopt;
    // Still reading a list, or the result not yet made for what the fields hold.
    if (cache->a.job || cache->b.job || cache->a.key != app.sets.input_a || cache->b.key != app.sets.input_b ||
        app.sets.key != sets_page::choice_key(app.sets.operation, app.sets.block_input)) {
        return std::nullopt;
    }
    const std::size_t rows = app.sets.result ? static_cast<std::size_t>(app.sets.result->rows.saturated()) : 0;
    std::string key = app.sets.input_a;
    key += '\0';
    key += app.sets.input_b;
    key += '\0';
    key += app.sets.key;
    if (!needs_check(sets_, key, app.lang, rows, app.sets.error.has_value())) return std::nullopt;
    SetList a;
    SetList b;
    sets_page::read_list(a, app.sets.input_a);
    sets_page::read_list(b, app.sets.input_b);
    std::optional<SetsResult> result;
    std::optional<std::string> error;
    sets_page::calculate(a, b, app.sets.operation, app.sets.block_input, result, error, strings_for(app.lang),
                         a.invalid ? source_name(app.sets.sources[0], app.sets.input_a) : "",
                         !a.invalid && b.invalid ? source_name(app.sets.sources[1], app.sets.input_b) : "");
    ++stats_.recomputations;
    const auto same = [](const std::optional<SetsResult>& x, const std::optional<SetsResult>& y) {
        if (x.has_value() != y.has_value()) return false;
        if (!x) return true;
        return x->networks == y->networks && x->rows == y->rows && x->addresses_v4 == y->addresses_v4 &&
               x->addresses_v6 == y->addresses_v6 && x->blocks.has_value() == y->blocks.has_value() &&
               (!x->blocks || !x->listed() || x->rows == 0 || x->row(0) == y->row(0));
    };
    if (!same(result, app.sets.result) || error != app.sets.error) {
        sets_.valid = false;
        return fail("sets_result", std::to_string(rows) + " rows and error " + describe(app.sets.error) +
                                       ", the lists give " +
                                       std::to_string(result ? static_cast<std::size_t>(result->rows.saturated()) : 0) +
                                       " and " + describe(error));
    }
    return std::nullopt;
}

// The results of each page checked against a fresh computation. A page
// added to the list without a check here is still driven like the others
// and held to every other invariant (ImGui's stacks, time, memory, the
// settings file).
std::optional<Failure> Invariants::check_page(const CidrovaApp& app, CalcMode mode) {
    switch (mode) {
        case CalcMode::Calculator: return check_calculator(app);
        case CalcMode::Vlsm: return check_vlsm(app);
        case CalcMode::Supernet: return check_supernet(app);
        case CalcMode::Overlap: return check_overlap(app);
        case CalcMode::Sets: return check_sets(app);
        default: return std::nullopt;
    }
}

// [SECTION] ImGui's stacks

std::optional<Failure> Invariants::check_imgui_stacks() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const struct {
        const char* name;
        int size;
    } stacks[] = {
        {"window", g.CurrentWindowStack.Size}, {"colour", g.ColorStack.Size},
        {"style variable", g.StyleVarStack.Size}, {"font", g.FontStack.Size},
        {"group", g.GroupStack.Size},          {"popup", g.BeginPopupStack.Size},
    };
    for (const auto& s : stacks) {
        if (s.size != 0) return fail("imgui_stack", std::string(s.name) + " stack left at " + std::to_string(s.size));
    }
    for (const ImGuiWindow* w : g.Windows) {
        if (w->Active && w->IDStack.Size != 1) {
            return fail("imgui_stack", std::string("ID stack of ") + w->Name + " left at " + std::to_string(w->IDStack.Size));
        }
    }
    return std::nullopt;
}

// [SECTION] Time and memory

std::optional<Failure> Invariants::check_resources(Harness& h) {
    const CidrovaApp& app = h.app();
    const double seconds = h.last_frame_seconds();
    if (seconds > stats_.worst_frame) {
        stats_.worst_frame = seconds;
        stats_.worst_frame_action = action_ ? to_line(*action_) : "(start)";
    }
    if (seconds > limits_.frame_seconds) {
        return fail("frame_time", std::to_string(seconds) + " s of processor time in one frame");
    }

    busy_run_ = app.wants_next_frame ? busy_run_ + 1 : 0;
    if (busy_run_ > limits_.busy_frames) {
        return fail("busy_frames", "the page asked for " + std::to_string(busy_run_) + " frames in a row");
    }

    // What every page holds, and the monkey's own copies of the texts its
    // results were last checked for.
    std::size_t text = supernet_.key.size() + overlap_.key.size() + sets_.key.size();
    for (const Page& page : PAGES) text += page.text_bytes(app);
    if (const char* clip = ImGui::GetClipboardText()) text += std::char_traits<char>::length(clip);
    const std::size_t heap = heap_in_use();
    stats_.peak_heap = std::max(stats_.peak_heap, heap);
    stats_.peak_text = std::max(stats_.peak_text, text);
    const std::size_t bound = limits_.heap_base + limits_.heap_per_text_byte * text;
    if (heap > bound) {
#if defined(__SANITIZE_ADDRESS__)
        // What holds the memory, in the segment's output.
        __sanitizer_print_memory_profile(90, 8);
#endif
        return fail("memory", std::to_string(heap >> 20) + " MiB in use for " + std::to_string(text >> 10) +
                                  " KiB of text (bound " + std::to_string(bound >> 20) + " MiB)");
    }
    return std::nullopt;
}

void Invariants::count_seen(const CidrovaApp& app) {
    const auto seen = [&](Seen what, bool yes) {
        if (yes) ++stats_.seen[static_cast<std::size_t>(what)];
    };
    seen(Seen::CalcResult, app.calculator.result.has_value());
    seen(Seen::CalcError, app.calculator.error.has_value());
    seen(Seen::MapList, !app.calculator.map_subnets.empty());
    seen(Seen::MapSelection, app.calculator.map_selection.has_value());
    seen(Seen::UndoHistory, !app.calculator.undo_stack.empty());
    seen(Seen::RedoHistory, !app.calculator.redo_stack.empty());
    seen(Seen::VlsmResult, app.vlsm.result.has_value());
    seen(Seen::VlsmError, app.vlsm.error.has_value());
    seen(Seen::SupernetResult, app.supernet.result.has_value());
    seen(Seen::SupernetError, app.supernet.error.has_value());
    seen(Seen::OverlapPairs, !app.overlap.results.empty());
    seen(Seen::OverlapError, app.overlap.error.has_value());
    seen(Seen::SetsResult, app.sets.result && app.sets.result->rows > 0);
    seen(Seen::SetsError, app.sets.error.has_value());
    seen(Seen::ListReading, app.wants_next_frame);
    seen(Seen::LanguageChange, stats_.frames > 1 && app.lang != last_lang_);
    seen(Seen::ThemeChange, stats_.frames > 1 && app.theme != last_theme_);
    seen(Seen::CloudRules, app.cloud != CloudProvider::None && (app.calculator.result || app.vlsm.result));
    seen(Seen::NibbleSplits, app.calculator.nibble && app.ip_version == IpVersion::V6 && !app.calculator.map_subnets.empty());
    seen(Seen::BuiltAddress, app.calculator.builder.eui64 || app.calculator.builder.nat64);
    seen(Seen::BuilderError, app.calculator.builder.eui64_error || app.calculator.builder.nat64_error);
    const PlanPage& plan = app.plan;
    seen(Seen::PlanBlocks, !plan.doc.plan.nodes().empty());
    seen(Seen::PlanLarge, plan.doc.plan.rows().size() >= 100000);
    seen(Seen::PlanCollapsed, !plan.view.collapsed.empty());
    seen(Seen::PlanSelection, plan.view.selection.has_value());
    seen(Seen::PlanUnsaved, plan_page::unsaved(plan));
    seen(Seen::PlanFindings, plan.view.errors + plan.view.warnings > 0);
    seen(Seen::PlanError, plan.error.has_value());
    seen(Seen::PlanPrompt, plan.prompt.stage != PlanPrompt::Stage::Idle || plan.disk.asking || !plan.recoveries.empty());
    last_lang_ = app.lang;
    last_theme_ = app.theme;
}

std::optional<Failure> Invariants::check(Harness& h) {
    const CidrovaApp& app = h.app();
    ++stats_.frames;
    count_seen(app);
    for (std::size_t i = 0; i < std::size(PAGES); ++i) {
        if (PAGES[i].mode == app.calc_mode) ++stats_.frames_per_page[i];
    }
    if (auto f = check_imgui_stacks()) return f;
    for (const Page& page : PAGES) {
        if (auto f = check_page(app, page.mode)) return f;
    }
    if (auto f = plan_.check(app)) return f;
    return check_resources(h);
}

}  // namespace cidrova::monkey
