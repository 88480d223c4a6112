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
    if (app.map_selection && *app.map_selection >= app.map_subnets.size()) {
        return fail("map_selection", "selection " + std::to_string(*app.map_selection) + " of a list of " +
                                         std::to_string(app.map_subnets.size()));
    }
    if (app.undo_stack.size() + app.redo_stack.size() > CalculatorPage::UNDO_LIMIT) {
        return fail("undo_limit", std::to_string(app.undo_stack.size()) + " undo and " +
                                      std::to_string(app.redo_stack.size()) + " redo snapshots");
    }
    if (const auto fault = list_fault(app.map_subnets)) return fail("map_list", *fault);

    if (app.calc_key != calculator_page::input_key(app, app.ip_version)) return std::nullopt;
    const Strings& s = strings_for(app.lang);
    if (trim_white_space(app.address_input).empty()) {
        if (app.calc_result || app.calc_error) return fail("calc_result", "a result or error for no address");
        return std::nullopt;
    }
    const auto fresh = calculate({app.ip_version, app.input_mode, app.address_input, app.prefix_input,
                                  app.hosts_input, app.subnets_input});
    ++stats_.recomputations;
    if (!fresh) {
        const std::string want = s.calc_error_text(fresh.error());
        if (app.calc_result || app.calc_error != want) {
            return fail("calc_result", "shows " + describe(app.calc_error) + ", the inputs give \"" + want + "\"");
        }
        return std::nullopt;
    }
    if (!app.calc_result || app.calc_error) return fail("calc_result", "no result for " + fresh->subnet.cidr());
    const CalcResult& r = *app.calc_result;
    if (r.subnet != fresh->subnet || r.class_text != fresh->class_text ||
        r.default_mask_text != fresh->default_mask_text || r.scope != fresh->scope) {
        return fail("calc_result", "shows " + r.subnet.cidr() + ", the inputs give " + fresh->subnet.cidr());
    }
    if (app.ip_version == IpVersion::V4 && app.input_mode == InputMode::HostsNeeded &&
        app.prefix_input != std::to_string(r.subnet.prefix())) {
        return fail("calc_result", "the prefix field shows \"" + app.prefix_input + "\" for " + r.subnet.cidr());
    }
    return std::nullopt;
}

std::optional<Failure> Invariants::check_vlsm(const CidrovaApp& app) {
    if (app.vlsm_key != vlsm_page::input_key(app.vlsm_address_input, app.vlsm_prefix_input, app.vlsm_rows)) {
        return std::nullopt;
    }
    std::optional<VlsmResult> result;
    std::optional<std::string> error;
    vlsm_page::plan(app.vlsm_address_input, app.vlsm_prefix_input, app.vlsm_rows, result, error,
                    strings_for(app.lang));
    ++stats_.recomputations;
    const bool same_result =
        result.has_value() == app.vlsm_result.has_value() &&
        (!result || (result->allocations == app.vlsm_result->allocations &&
                     result->free_blocks == app.vlsm_result->free_blocks));
    if (!same_result || error != app.vlsm_error) {
        return fail("vlsm_result", "shows " + describe(app.vlsm_error) + ", the inputs give " + describe(error));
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
    if (app.supernet_key != app.supernet_input) return std::nullopt;
    if (app.supernet_cache && app.supernet_cache->job) {
        if (app.supernet_result || app.supernet_error) return fail("supernet_result", "a result while reading");
        return std::nullopt;
    }
    const std::size_t size = app.supernet_result ? app.supernet_result->size() : 0;
    if (!needs_check(supernet_, app.supernet_key, app.lang, size, app.supernet_error.has_value())) {
        return std::nullopt;
    }
    std::optional<std::vector<Subnet>> result;
    std::optional<std::string> error;
    supernet_page::recalculate(app.supernet_input, result, error, strings_for(app.lang));
    ++stats_.recomputations;
    if (result != app.supernet_result || error != app.supernet_error) {
        supernet_.valid = false;
        return fail("supernet_result", std::to_string(size) + " routes and error " + describe(app.supernet_error) +
                                           ", the text gives " + std::to_string(result ? result->size() : 0) +
                                           " and " + describe(error));
    }
    return std::nullopt;
}

std::optional<Failure> Invariants::check_overlap(const CidrovaApp& app) {
    if (app.overlap_key != app.overlap_input) return std::nullopt;
    if (app.overlap_cache && app.overlap_cache->job) {
        if (!app.overlap_results.empty() || app.overlap_error) return fail("overlap_result", "a result while reading");
        return std::nullopt;
    }
    if (!needs_check(overlap_, app.overlap_key, app.lang, app.overlap_results.size(), app.overlap_error.has_value())) {
        return std::nullopt;
    }
    OverlapPage fresh;
    fresh.overlap_input = app.overlap_input;
    overlap_page::recalculate(fresh, strings_for(app.lang));
    ++stats_.recomputations;
    const std::size_t networks = app.overlap_cache ? app.overlap_cache->network_count : 0;
    if (fresh.overlap_results != app.overlap_results || fresh.overlap_error != app.overlap_error ||
        fresh.overlap_cache->network_count != networks) {
        overlap_.valid = false;
        return fail("overlap_result", std::to_string(app.overlap_results.size()) + " pairs of " +
                                          std::to_string(networks) + " networks and error " +
                                          describe(app.overlap_error) + ", the text gives " +
                                          std::to_string(fresh.overlap_results.size()) + " of " +
                                          std::to_string(fresh.overlap_cache->network_count) + " and " +
                                          describe(fresh.overlap_error));
    }
    return std::nullopt;
}

std::optional<Failure> Invariants::check_sets(const CidrovaApp& app) {
    const SetsCache* cache = app.sets_cache.get();
    if (!cache) return std::nullopt;
    // Still reading a list, or the result not yet made for what the fields hold.
    if (cache->a.job || cache->b.job || cache->a.key != app.sets_input_a || cache->b.key != app.sets_input_b ||
        app.sets_key != sets_page::choice_key(app.sets_operation, app.sets_block_input)) {
        return std::nullopt;
    }
    const std::size_t rows = app.sets_result ? static_cast<std::size_t>(app.sets_result->rows.saturated()) : 0;
    std::string key = app.sets_input_a;
    key += '\0';
    key += app.sets_input_b;
    key += '\0';
    key += app.sets_key;
    if (!needs_check(sets_, key, app.lang, rows, app.sets_error.has_value())) return std::nullopt;
    SetList a;
    SetList b;
    sets_page::read_list(a, app.sets_input_a);
    sets_page::read_list(b, app.sets_input_b);
    std::optional<SetsResult> result;
    std::optional<std::string> error;
    sets_page::calculate(a, b, app.sets_operation, app.sets_block_input, result, error, strings_for(app.lang));
    ++stats_.recomputations;
    const auto same = [](const std::optional<SetsResult>& x, const std::optional<SetsResult>& y) {
        if (x.has_value() != y.has_value()) return false;
        if (!x) return true;
        return x->networks == y->networks && x->rows == y->rows && x->addresses_v4 == y->addresses_v4 &&
               x->addresses_v6 == y->addresses_v6 && x->blocks.has_value() == y->blocks.has_value() &&
               (!x->blocks || !x->listed() || x->rows == 0 || x->row(0) == y->row(0));
    };
    if (!same(result, app.sets_result) || error != app.sets_error) {
        sets_.valid = false;
        return fail("sets_result", std::to_string(rows) + " rows and error " + describe(app.sets_error) +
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

    std::size_t text = app.address_input.size() + app.prefix_input.size() + app.hosts_input.size() +
                       app.subnets_input.size() + app.split_prefix_input.size() + app.calc_key.size() +
                       app.vlsm_address_input.size() + app.vlsm_prefix_input.size() + app.vlsm_key.size() +
                       app.supernet_input.size() + app.supernet_key.size() + app.overlap_input.size() +
                       app.overlap_key.size() + app.sets_input_a.size() + app.sets_input_b.size() +
                       app.sets_block_input.size() + app.sets_key.size() + supernet_.key.size() + overlap_.key.size() +
                       sets_.key.size();
    if (app.sets_cache) text += app.sets_cache->a.key.size() + app.sets_cache->b.key.size();
    for (const VlsmRow& row : app.vlsm_rows) text += row.name.size() + row.hosts.size() + 2;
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
    seen(Seen::CalcResult, app.calc_result.has_value());
    seen(Seen::CalcError, app.calc_error.has_value());
    seen(Seen::MapList, !app.map_subnets.empty());
    seen(Seen::MapSelection, app.map_selection.has_value());
    seen(Seen::UndoHistory, !app.undo_stack.empty());
    seen(Seen::RedoHistory, !app.redo_stack.empty());
    seen(Seen::VlsmResult, app.vlsm_result.has_value());
    seen(Seen::VlsmError, app.vlsm_error.has_value());
    seen(Seen::SupernetResult, app.supernet_result.has_value());
    seen(Seen::SupernetError, app.supernet_error.has_value());
    seen(Seen::OverlapPairs, !app.overlap_results.empty());
    seen(Seen::OverlapError, app.overlap_error.has_value());
    seen(Seen::SetsResult, app.sets_result && app.sets_result->rows > 0);
    seen(Seen::SetsError, app.sets_error.has_value());
    seen(Seen::ListReading, app.wants_next_frame);
    seen(Seen::LanguageChange, stats_.frames > 1 && app.lang != last_lang_);
    seen(Seen::ThemeChange, stats_.frames > 1 && app.theme != last_theme_);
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
    return check_resources(h);
}

}  // namespace cidrova::monkey
