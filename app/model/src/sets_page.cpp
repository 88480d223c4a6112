// Reading the Sets page's lists and making its result.
#include "model/sets_page.hpp"

#include <cstdint>

#include "cidrova/text.hpp"

namespace cidrova {

AddressSet apply(SetOperation op, const AddressSet& a, const AddressSet& b) {
    switch (op) {
        case SetOperation::Union: return set_union(a, b);
        case SetOperation::Intersection: return set_intersection(a, b);
        case SetOperation::Difference: return set_difference(a, b);
    }
    return set_union(a, b);
}

Subnet SetsResult::row(u128 index) const noexcept {
    if (blocks) return (*blocks)[index];
    return networks[static_cast<std::size_t>(index)];
}

namespace sets_page {

namespace {

// The list's set from its finished reading.
void settle(SetList& list, SetListParse& parse) {
    list.lines = parse.reader.entries();
    if (parse.reader.invalid()) {
        list.invalid = parse.reader.invalid();
    } else {
        list.set = parse.builder.build();
    }
    list.ready = true;
}

// Starts over on a changed text: nothing of the old one stays.
void restart(SetList& list, const std::string& text) {
    list.key = text;
    release_spare_room(list.key);
    list.job.reset();
    list.set = AddressSet();
    list.lines = 0;
    list.invalid.reset();
    list.ready = false;
}

// One step of a long list: a slice of its lines, or, once they are all
// read, building its set (a frame of its own: a million networks take tens
// of milliseconds to sort).
void step(SetList& list, const std::string& text) {
    SetListParse& job = *list.job;
    if (!job.done) {
        parse_set_slice(text, job, LIST_SLICE_BYTES);
        return;
    }
    settle(list, job);
    list.job.reset();
}

// The block field: N as typed ("27" or "/27"), at most 128, or empty.
struct BlockSize {
    bool valid = true;
    std::optional<std::uint8_t> prefix;  // none: list the fewest networks
};

BlockSize block_size(const std::string& input) {
    if (trim_white_space(input).empty()) return {};
    const auto p = parse_prefix_length(input, 128);
    if (!p) return {false, std::nullopt};
    return {true, p};
}

// How many addresses `count` blocks of /prefix hold in a family.
Count block_addresses(Count count, std::uint8_t prefix, Family family) {
    const unsigned width = family == Family::V4 ? 32 : 128;
    if (prefix > width) return 0;
    return count.times_pow2(width - prefix);
}

std::string list_error(const char* letter, const ListError& invalid, const Strings& s, std::string_view source) {
    return cidrova::fill(s.err_in_list, letter, invalid_line_text(invalid, s, source));
}

}  // namespace

SetsCache& cache(SetsPage& page) {
    if (!page.cache) page.cache = std::make_unique<SetsCache>();
    return *page.cache;
}

std::string choice_key(SetOperation op, const std::string& block_input) {
    return std::to_string(static_cast<int>(op)) + "|" + block_input;
}

void read_list(SetList& list, const std::string& text) {
    restart(list, text);
    SetListParse parse;
    parse_set_slice(text, parse, SIZE_MAX);
    settle(list, parse);
}

void calculate(const SetList& a, const SetList& b, SetOperation op, const std::string& block_input,
               std::optional<SetsResult>& result, std::optional<std::string>& error, const Strings& s,
               std::string_view source_a, std::string_view source_b) {
    result.reset();
    error.reset();
    if (a.invalid) {
        error = list_error("A", *a.invalid, s, source_a);
        return;
    }
    if (b.invalid) {
        error = list_error("B", *b.invalid, s, source_b);
        return;
    }
    if (a.lines == 0 && b.lines == 0) return;
    const BlockSize size = block_size(block_input);
    if (!size.valid) {
        error = s.err_prefix_range_v6;
        return;
    }
    const std::optional<std::uint8_t>& prefix = size.prefix;

    SetsResult r;
    r.set = apply(op, a.set, b.set);
    if (prefix) {
        r.blocks.emplace(r.set, *prefix);
        r.rows = r.blocks->size();
        // The blocks come IPv4 first: the IPv4 ones are those before the
        // first IPv6 block, found by halving.
        u128 lo = 0;
        u128 hi = r.rows.saturated();
        while (lo < hi) {
            const u128 mid = lo + (hi - lo) / 2;
            if ((*r.blocks)[mid].is_v4()) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        r.addresses_v4 = block_addresses(lo, *prefix, Family::V4);
        // 2^128 rows are all IPv6 /128s, with no IPv4 block before them.
        const Count v6_blocks = lo == 0 ? r.rows : Count(r.rows.saturated() - lo);
        r.addresses_v6 = block_addresses(v6_blocks, *prefix, Family::V6);
        r.has_v4 = lo > 0;
        r.has_v6 = r.rows > lo;
        r.ipv4_left_out = *prefix > 32 && r.set.range_count(Family::V4) > 0;
    } else {
        r.networks = r.set.cidrs();
        r.rows = r.networks.size();
        r.addresses_v4 = r.set.address_count(Family::V4);
        r.addresses_v6 = r.set.address_count(Family::V6);
        r.has_v4 = r.set.range_count(Family::V4) > 0;
        r.has_v6 = r.set.range_count(Family::V6) > 0;
    }
    result = std::move(r);
}

bool update(SetsPage& page, const Strings& s) {
    SetsCache& c = cache(page);
    // The whole texts are compared every frame (a memcmp); typing, pasting
    // and loading all count as a change.
    SetList* lists[] = {&c.a, &c.b};
    const std::string* texts[] = {&page.input_a, &page.input_b};
    for (std::size_t i = 0; i < 2; ++i) {
        SetList& list = *lists[i];
        const std::string& text = *texts[i];
        if (text == list.key && (list.ready || list.job)) continue;
        page.key.clear();
        ++c.text_changes[i];
        if (text.size() <= STAGED_LIST_BYTES) {
            read_list(list, text);
        } else {
            restart(list, text);
            list.job.emplace();
        }
    }
    // One step of the first list still being read.
    for (std::size_t i = 0; i < 2; ++i) {
        SetList& list = *lists[i];
        if (list.ready) continue;
        step(list, *texts[i]);
        if (list.ready) page.key.clear();
        break;
    }
    if (!c.a.ready || !c.b.ready) {
        page.result.reset();
        page.error_names_file = false;
        page.error.reset();
        return true;
    }
    const std::string key = choice_key(page.operation, page.block_input);
    if (page.key != key) {
        page.key = key;
        // A list's file is named only where its error is.
        const std::string_view from_a = c.a.invalid ? source_name(page.sources[0], page.input_a) : "";
        const std::string_view from_b = !c.a.invalid && c.b.invalid ? source_name(page.sources[1], page.input_b) : "";
        calculate(c.a, c.b, page.operation, page.block_input, page.result, page.error, s, from_a, from_b);
        page.error_names_file = !from_a.empty() || !from_b.empty();
        ++c.generation;
    }
    return false;
}

std::vector<set_axis::FamilyRows> picture(const SetsPage& page, float width) {
    // Runs at least 16 points wide: a block of a few addresses beside a /8
    // still shows its colour and takes the pointer for its tooltip.
    constexpr set_axis::Style STYLE{.break_width = 14, .min_run = 16, .max_breaks = 16};
    return set_axis::picture(page.cache->a.set, page.cache->b.set, page.result->set, width, STYLE);
}

std::optional<std::string> left_out_note(const SetsResult& result, const Strings& s) {
    if (!result.ipv4_left_out || !result.blocks) return std::nullopt;
    return fill(s.note_ipv4_left_out, std::to_string(result.blocks->prefix()));
}

std::string rows_text(const SetsResult& result) {
    std::string out;
    char buf[48];
    result.for_each_row([&](const Subnet& n) {
        out.append(buf, n.write_cidr(buf));
        out += '\n';
    });
    return out;
}

}  // namespace sets_page
}  // namespace cidrova
