// `cidrova-cli summarise` and `cidrova-cli overlap`: lists of networks read
// one per line from files or standard input, the way the supernet and
// overlap pages read a loaded file; `summarise --ranges` gives the merged
// address ranges instead of the routes.
//
// summarise is the hot path for large routing tables: each file is read
// whole, its lines parsed in place (no copy of a line) into one reserved
// vector, and the routes written through one reused buffer in 1 MiB blocks,
// so nothing is allocated per line. The large blocks get huge pages (see
// large_block_new.cpp).
#include <optional>

#include "cidrova/overlap.hpp"
#include "cidrova/sets.hpp"
#include "cidrova/supernet.hpp"
#include "cli.hpp"
#include "input.hpp"
#include "json.hpp"
#include "text/export_format.hpp"
#include "text/network_list.hpp"

namespace cidrova::cli {

namespace {

// [SECTION] Reading

using Networks = std::vector<Subnet>;

// The networks of every input, in input order and line order. The first
// unreadable or non-text input, or the first invalid line, stops the reading.
std::expected<Networks, Failure> read_networks(const Args& args, const Context& ctx) {
    const std::span<const std::string_view> names =
        args.positional.empty() ? std::span<const std::string_view>(&STDIN_NAME, 1) : std::span(args.positional);

    Networks networks;
    for (const std::string_view name : names) {
        const auto text = read_list_input(name, ctx);
        if (!text) return std::unexpected(text.error());
        auto parsed = parse_network_list(*text);
        if (!parsed) {
            const Strings& s = ctx.strings;
            return sentence(fill(s.err_invalid_network, displayed_line(parsed.error().line),
                                 s.subnet_error_detail(parsed.error().error)));
        }
        if (networks.empty()) {
            networks = std::move(*parsed);
        } else {
            networks.insert(networks.end(), parsed->begin(), parsed->end());
        }
    }
    return networks;
}

// [SECTION] Overlap output

// The most pairs overlap lists: about 600 MB of text.
constexpr std::uint64_t MAX_PAIRS = 10'000'000;

ExportFormat export_format(Format f) { return f == Format::Html ? ExportFormat::Html : ExportFormat::Csv; }

std::string_view relationship_name(Relationship r) {
    switch (r) {
        case Relationship::NoOverlap: return "no_overlap";
        case Relationship::AContainsB: return "a_contains_b";
        case Relationship::BContainsA: return "b_contains_a";
        case Relationship::Identical: return "identical";
    }
    return "no_overlap";
}

// Writes overlap results in any format, a batch at a time, so that the pairs
// of a long list never have to be held at once.
class OverlapWriter {
public:
    OverlapWriter(Format format, const Strings& s, Output& out) : format_(format), s_(s), out_(out), json_(out.text) {
        if (format_ == Format::Csv || format_ == Format::Html) {
            table_.emplace(begin_overlap_table(out_.text, s_, export_format(format_)));
        } else if (format_ == Format::Json) {
            json_.begin_array();
        }
    }

    void write(std::span<const OverlapResult> batch) {
        switch (format_) {
            case Format::Text:
                for (const OverlapResult& r : batch) {
                    out_.text += s_.overlap_description(r);
                    out_.text += '\n';
                }
                break;
            case Format::Csv:
            case Format::Html: add_overlap_rows(*table_, batch, s_); break;
            case Format::Json: {
                char buf[48];
                for (const OverlapResult& r : batch) {
                    json_.begin_object(JsonWriter::Layout::Inline);
                    json_.field("network_a", std::string_view(buf, r.network_a.write_cidr(buf)));
                    json_.field("network_b", std::string_view(buf, r.network_b.write_cidr(buf)));
                    json_.field("relationship", relationship_name(r.relationship));
                    json_.field("description", s_.overlap_description(r));
                    json_.end();
                }
                break;
            }
        }
        out_.flush_if_large();
    }

    void finish() {
        if (table_) table_->finish();
        if (format_ == Format::Json) json_.end();
    }

private:
    Format format_;
    const Strings& s_;
    Output& out_;
    std::optional<TableWriter> table_;
    JsonWriter json_;
};

}  // namespace

Result run_summarise(const Args& args, const Context& ctx) {
    auto networks = read_networks(args, ctx);
    if (!networks) return std::unexpected(std::move(networks.error()));
    if (args.ranges) {
        const std::vector<AddressRange> ranges = merged_ranges(*networks);
        *networks = Networks();
        return write_address_ranges(ranges, args.format, ctx);
    }
    const std::vector<Subnet> routes = summarise(*networks);
    *networks = Networks();

    std::string& out = ctx.out.text;
    switch (args.format) {
        case Format::Csv:
        case Format::Html: out = export_summary_routes(routes, ctx.strings, export_format(args.format)); break;
        case Format::Text: {
            // Written in blocks through one reused buffer.
            char buf[48];
            out.reserve(Output::BLOCK + 64);
            for (const Subnet& r : routes) {
                out.append(buf, r.write_cidr(buf));
                out += '\n';
                ctx.out.flush_if_large();
            }
            break;
        }
        case Format::Json: {
            char buf[48];
            out.reserve(routes.size() * 64);
            JsonWriter json(out);
            json.begin_array();
            for (const Subnet& r : routes) {
                json.begin_object(JsonWriter::Layout::Inline);
                json.field("cidr", std::string_view(buf, r.write_cidr(buf)));
                json.field("total_addresses", decimal(r.total_addresses(), buf));
                json.end();
            }
            json.end();
            break;
        }
    }
    return {};
}

Result run_overlap(const Args& args, const Context& ctx) {
    const auto networks = read_networks(args, ctx);
    if (!networks) return std::unexpected(networks.error());

    // Refused before anything is written: more pairs than this take minutes
    // to write (and --only-overlapping holds them all in memory), and 100,000
    // copies of one network would give 5 billion.
    const std::uint64_t listed = networks->size();
    const std::uint64_t pairs =
        args.only_overlapping ? count_overlapping(*networks) : listed * (listed == 0 ? 0 : listed - 1) / 2;
    if (pairs > MAX_PAIRS) {
        std::string message = format_with_commas(pairs) + (args.only_overlapping ? " overlapping" : "") +
                              " pairs are too many to list (at most " + format_with_commas(MAX_PAIRS) + ")";
        if (!args.only_overlapping) message += "; --only-overlapping lists only the pairs that overlap";
        return input_error(std::move(message));
    }

    OverlapWriter writer(args.format, ctx.strings, ctx.out);
    if (args.only_overlapping) {
        writer.write(check_overlapping(*networks));
    } else {
        // Every pair in check_all order, classified a batch at a time: the
        // n(n-1)/2 pairs of a long list would not fit in memory at once.
        constexpr std::size_t BATCH = 4096;
        std::vector<OverlapResult> batch;
        batch.reserve(BATCH);
        const Networks& n = *networks;
        for (std::size_t i = 0; i + 1 < n.size() && !ctx.out.failed(); ++i) {
            for (std::size_t j = i + 1; j < n.size(); ++j) {
                batch.push_back({n[i], n[j], classify(n[i], n[j])});
                if (batch.size() == BATCH) {
                    writer.write(batch);
                    batch.clear();
                }
            }
        }
        writer.write(batch);
    }
    writer.finish();
    return {};
}

}  // namespace cidrova::cli
