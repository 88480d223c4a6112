// `cidrova-cli summarise` and `cidrova-cli overlap`: lists of networks read
// one per line from files or standard input, the way the supernet and
// overlap pages read a loaded file; `summarise --ranges` gives the merged
// address ranges instead of the routes.
//
// summarise is the hot path for large routing tables: each file is read a
// block at a time, its lines parsed as they come straight into packed keys
// (no copy of a line), and the routes written through one reused buffer in 1 MiB blocks,
// so nothing is allocated per line. The large blocks get huge pages (see
// large_block_new.cpp).
#include <algorithm>
#include <new>
#include <optional>

#include "cidrova/notation.hpp"
#include "cidrova/overlap.hpp"
#include "cidrova/sets.hpp"
#include "cidrova/supernet.hpp"
#include "cli.hpp"
#include "input.hpp"
#include "io/file_io.hpp"
#include "json.hpp"
#include "text/export_format.hpp"
#include "text/list_reader.hpp"
#include "text/network_list.hpp"

namespace cidrova::cli {

namespace {

// [SECTION] Reading

// Each input is read a block at a time, its lines parsed as they come
// (the plain CIDR forms in one pass) straight into `Networks`, which has
// add(const Subnet&) and expect_bytes(n) (room for a file of n bytes); a
// range comes as the fewest networks that cover it. The first unreadable or
// non-text input, or the first invalid line, stops the reading; an input's
// read errors outrank its not being text, and that outranks its first
// invalid line, whichever comes first in the input.
template <class Networks>
class NetworkSink final : public LineSink {
public:
    NetworkSink(Networks& networks, ListEntries entries) : reader(EntryParse{entries}), networks_(networks) {}
    void size_known(std::size_t bytes) override { networks_.expect_bytes(bytes); }
    void lines(std::string_view text) override {
        reader.read(text, [this](const ListEntry& e) {
            for_each_network(e, [this](const Subnet& s) { networks_.add(s); });
        });
    }
    ListReader<EntryParse> reader;

private:
    Networks& networks_;
};

template <class Networks>
Result read_networks(const Args& args, const Context& ctx, ListEntries entries, Networks& networks) {
    const std::span<const std::string_view> names =
        args.positional.empty() ? std::span<const std::string_view>(&STDIN_NAME, 1) : std::span(args.positional);

    for (const std::string_view name : names) {
        NetworkSink<Networks> sink(networks, entries);
        if (auto read = read_list_input(name, ctx, sink); !read) return read;
        if (auto checked = check_list(name, sink.reader, ctx); !checked) return checked;
    }
    return {};
}

// The networks of the lists for a summary: IPv4 ones as packed keys. A file
// of n bytes holds at most n / 8 + 1 IPv4 networks ("1.2.3.4" and a line
// feed), so room for that many is never outgrown. The room is only address
// space until used; where even that is scarce (a limit on it), the list
// grows as it is read instead.
struct SummaryInput {
    SummaryBuilder builder;
    void expect_bytes(std::size_t bytes) {
        const std::size_t wanted = builder.size() + bytes / 8 + 1;
        if (wanted <= builder.capacity_v4()) return;
        try {
            builder.reserve_v4(std::max(wanted, 2 * builder.capacity_v4()));
        } catch (const std::bad_alloc&) {
        }
    }
    void add(const Subnet& s) { builder.add(s); }
};

// The networks of the lists in order, for the overlap pairs.
struct NetworkVector {
    std::vector<Subnet> networks;
    void expect_bytes(std::size_t) {}
    void add(const Subnet& s) { networks.push_back(s); }
};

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
    if (args.ranges) {
        std::vector<AddressRange> ranges;
        {
            NetworkVector input;
            if (auto read = read_networks(args, ctx, ListEntries::Addresses, input); !read) return read;
            ranges = merged_ranges(input.networks);
        }
        return write_address_ranges(ranges, args.format, ctx);
    }
    Summary routes;
    {
        SummaryInput input;
        if (auto read = read_networks(args, ctx, ListEntries::Addresses, input); !read) return read;
        routes = input.builder.build();
    }

    std::string& out = ctx.out.text;
    char buf[48];
    switch (args.format) {
        case Format::Csv:
        case Format::Html: {
            TableWriter table = begin_summary_table(out, ctx.strings, export_format(args.format));
            for (std::size_t i = 0; i < routes.size() && !ctx.out.failed(); ++i) {
                add_summary_row(table, i, routes[i]);
                ctx.out.flush_if_large();
            }
            table.finish();
            break;
        }
        case Format::Text:
            for (std::size_t i = 0; i < routes.size() && !ctx.out.failed(); ++i) {
                out.append(buf, routes[i].write_cidr(buf));
                out += '\n';
                ctx.out.flush_if_large();
            }
            break;
        case Format::Json: {
            JsonWriter json(out);
            json.begin_array();
            for (std::size_t i = 0; i < routes.size() && !ctx.out.failed(); ++i) {
                const Subnet r = routes[i];
                json.begin_object(JsonWriter::Layout::Inline);
                json.field("cidr", std::string_view(buf, r.write_cidr(buf)));
                json.field("total_addresses", decimal(r.total_addresses(), buf));
                json.end();
                ctx.out.flush_if_large();
            }
            json.end();
            break;
        }
    }
    return {};
}

Result run_overlap(const Args& args, const Context& ctx) {
    NetworkVector input;
    if (auto read = read_networks(args, ctx, ListEntries::Networks, input); !read) return read;
    const std::vector<Subnet>* networks = &input.networks;

    // Refused before anything is written: more pairs than this take minutes
    // to write (and --only-overlapping holds them all in memory), and 100,000
    // copies of one network would give 5 billion. The overlapping pairs are
    // counted and then listed from one nesting of the list.
    std::optional<Nesting> nesting;
    if (args.only_overlapping) nesting = nest(*networks);
    const std::uint64_t listed = networks->size();
    const std::uint64_t pairs = nesting ? nesting->overlapping : listed * (listed == 0 ? 0 : listed - 1) / 2;
    if (pairs > MAX_PAIRS) {
        std::string message = format_with_commas(pairs) + (args.only_overlapping ? " overlapping" : "") +
                              " pairs are too many to list (at most " + format_with_commas(MAX_PAIRS) + ")";
        if (!args.only_overlapping) message += "; --only-overlapping lists only the pairs that overlap";
        return input_error(std::move(message));
    }

    OverlapWriter writer(args.format, ctx.strings, ctx.out);
    if (nesting) {
        std::vector<OverlapResult> overlapping;
        list_overlapping(*nesting, overlapping);
        nesting.reset();
        writer.write(overlapping);
    } else {
        // Every pair in check_all order, classified a batch at a time: the
        // n(n-1)/2 pairs of a long list would not fit in memory at once.
        constexpr std::size_t BATCH = 4096;
        std::vector<OverlapResult> batch;
        batch.reserve(BATCH);
        const std::vector<Subnet>& n = *networks;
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
