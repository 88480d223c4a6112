// The address-set commands of cidrova-cli: `range`, `exclude`, `intersect`,
// `free`, `reverse` and `ula`, and the merged ranges of `summarise
// --ranges`.
//
// A SOURCE is one network or range written on the command line, a file of
// lines, or "-" for standard input. A file's lines are read as the Sets page
// of the window reads its lists (any notation of parse_set_entry: a CIDR, a
// bare address, an address and a dotted mask, a range "FIRST-LAST"), all of
// them into one set. Each input is read a block at a time, its lines parsed
// as they come, and results are streamed through the output buffer a block
// at a time, so `free --prefix 30` of a /8 writes millions of blocks at a
// steady memory.
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unordered_set>

#include "cidrova/notation.hpp"
#include "cidrova/reverse_dns.hpp"
#include "cidrova/sets.hpp"
#include "cidrova/text.hpp"
#include "cidrova/ula.hpp"
#include "cli.hpp"
#include "input.hpp"
#include "json.hpp"
#include "text/export_format.hpp"
#include "text/list_reader.hpp"
#include "text/network_list.hpp"

namespace cidrova::cli {

namespace {

// [SECTION] Output

ExportFormat table_format(Format f) { return f == Format::Html ? ExportFormat::Html : ExportFormat::Csv; }

// Networks written one at a time in any format: text one CIDR a line, the
// set table of the Sets page's export, or a JSON array of objects.
class NetworkWriter {
public:
    NetworkWriter(Format format, const Strings& s, Output& out) : format_(format), out_(out), json_(out.text) {
        if (format_ == Format::Csv || format_ == Format::Html) {
            table_.emplace(begin_set_table(out_.text, s, table_format(format_)));
        } else if (format_ == Format::Json) {
            json_.begin_array();
        }
    }

    // Returns false once the output has failed, so that a long stream stops.
    bool write(const Subnet& n) {
        char buf[48];
        switch (format_) {
            case Format::Text:
                out_.text.append(buf, n.write_cidr(buf));
                out_.text += '\n';
                break;
            case Format::Csv:
            case Format::Html: add_set_row(*table_, ++rows_, n); break;
            case Format::Json:
                json_.begin_object(JsonWriter::Layout::Inline);
                json_.field("cidr", std::string_view(buf, n.write_cidr(buf)));
                json_.field("first_address", std::string_view(buf, write_address(n.family(), n.address(), buf)));
                json_.field("last_address", std::string_view(buf, write_address(n.family(), n.last_address(), buf)));
                json_.field("total_addresses", decimal(n.total_addresses(), buf));
                json_.end();
                break;
        }
        out_.flush_if_large();
        return !out_.failed();
    }

    void finish() {
        if (table_) table_->finish();
        if (format_ == Format::Json) json_.end();
    }

private:
    Format format_;
    Output& out_;
    std::optional<TableWriter> table_;
    JsonWriter json_;
    u128 rows_ = 0;
};

void write_cidrs(const AddressSet& set, const Args& args, const Context& ctx) {
    NetworkWriter writer(args.format, ctx.strings, ctx.out);
    set.for_each_cidr([&](const Subnet& n) { return writer.write(n); });
    writer.finish();
}

// [SECTION] Reading sources

// A network written out on the command line that is none: the sentence of
// an invalid line of a list.
std::unexpected<Failure> invalid_line(std::string_view line, const NotationError& e, const Strings& s) {
    return sentence(invalid_line_text(ListError{displayed_line(line), 0, e}, s));
}

// Every non-blank line of an input into one set, read a block at a time
// and parsed as it comes (no copy of a line, nor of the whole text).
class SetSink final : public LineSink {
public:
    // At most one entry for every 8 bytes ("1.2.3.4" and a line feed); the
    // room is only address space until used.
    void size_known(std::size_t bytes) override { parse.builder.reserve(bytes / 8 + 1); }
    void lines(std::string_view text) override { parse.read(text); }
    SetListParse parse;
};

// The set of a file, or of standard input for "-": the first invalid line
// is the error, after the input's not being text.
std::expected<AddressSet, Failure> read_set_input(std::string_view name, const Context& ctx) {
    SetSink sink;
    if (auto read = read_list_input(name, ctx, sink); !read) return std::unexpected(std::move(read.error()));
    if (auto checked = check_list(name, sink.parse.reader, ctx); !checked) {
        return std::unexpected(std::move(checked.error()));
    }
    return sink.parse.builder.build();
}

// Whether an argument that is neither a network, a range nor an existing
// file was meant as an address: it has only the characters of addresses,
// masks, prefixes, ranges and blanks, a digit, and a "." or a ":". Such a
// text gets the reason it is no network; anything else (notes.txt) is a
// file that cannot be read.
bool looks_like_an_address(std::string_view text) {
    bool digit = false;
    bool separator = false;
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && std::string_view(".:/- \t").find(c) == std::string_view::npos) return false;
        digit = digit || (c >= '0' && c <= '9');
        separator = separator || c == '.' || c == ':';
    }
    return digit && separator;
}

// One SOURCE: a network or range written out (even where a file of that
// name exists: ./NAME names the file), "-" for standard input, or a file.
std::expected<AddressSet, Failure> read_source(std::string_view source, const Context& ctx) {
    if (source != STDIN_NAME) {
        const auto entry = parse_set_entry(source);
        if (entry) return AddressSet::of(*entry);
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::path(source), ec) && looks_like_an_address(source)) {
            return invalid_line(trim_white_space(source), entry.error(), ctx.strings);
        }
    }
    return read_set_input(source, ctx);
}

// The addresses of all the sources.
std::expected<AddressSet, Failure> read_union(std::span<const std::string_view> sources, const Context& ctx) {
    AddressSet all;
    for (const std::string_view source : sources) {
        auto set = read_source(source, ctx);
        if (!set) return std::unexpected(std::move(set.error()));
        all = all.empty() ? std::move(*set) : set_union(all, *set);
    }
    return all;
}

// Standard input can be read once: a second "-" would read nothing.
Result stdin_at_most_once(std::span<const std::string_view> sources) {
    if (std::count(sources.begin(), sources.end(), STDIN_NAME) > 1) {
        return usage_error("standard input ('-') can be read only once");
    }
    return {};
}

// A parent as a message names it: its network, or its range when no one
// network is the range.
std::string parent_text(const AddressRange& parent) {
    const std::vector<Subnet> networks = range_to_cidrs(parent);
    return networks.size() == 1 ? networks.front().cidr() : parent.to_string();
}

}  // namespace

// [SECTION] The commands

Result write_address_ranges(std::span<const AddressRange> ranges, Format format, const Context& ctx) {
    std::string& out = ctx.out.text;
    char buf[96];
    char number[48];
    switch (format) {
        case Format::Text:
            for (const AddressRange& r : ranges) {
                out.append(buf, r.write(buf));
                out += '\n';
                ctx.out.flush_if_large();
            }
            break;
        case Format::Csv:
        case Format::Html: {
            TableWriter table = begin_range_table(out, ctx.strings, table_format(format));
            u128 row = 0;
            for (const AddressRange& r : ranges) {
                add_range_row(table, ++row, r);
                ctx.out.flush_if_large();
            }
            table.finish();
            break;
        }
        case Format::Json: {
            JsonWriter json(out);
            json.begin_array();
            for (const AddressRange& r : ranges) {
                json.begin_object(JsonWriter::Layout::Inline);
                json.field("first_address", std::string_view(buf, write_address(r.family, r.first, buf)));
                json.field("last_address", std::string_view(buf, write_address(r.family, r.last, buf)));
                json.field("total_addresses", decimal(r.address_count(), number));
                json.end();
                ctx.out.flush_if_large();
            }
            json.end();
            break;
        }
    }
    return {};
}

Result run_range(const Args& args, const Context& ctx) {
    const std::span<const std::string_view> sources =
        args.positional.empty() ? std::span<const std::string_view>(&STDIN_NAME, 1) : std::span(args.positional);
    if (const Result once = stdin_at_most_once(sources); !once) return once;
    auto set = read_union(sources, ctx);
    if (!set) return std::unexpected(std::move(set.error()));
    write_cidrs(*set, args, ctx);
    return {};
}

Result run_exclude(const Args& args, const Context& ctx) {
    if (!args.except_at) return usage_error("exclude needs --except and the sources to take away after it");
    const std::span<const std::string_view> all(args.positional);
    const auto from = all.first(*args.except_at);
    const auto taken = all.subspan(*args.except_at);
    if (from.empty()) return usage_error("exclude needs a source before --except");
    if (taken.empty()) return usage_error("exclude needs a source after --except");
    if (const Result once = stdin_at_most_once(all); !once) return once;

    auto a = read_union(from, ctx);
    if (!a) return std::unexpected(std::move(a.error()));
    auto b = read_union(taken, ctx);
    if (!b) return std::unexpected(std::move(b.error()));
    write_cidrs(set_difference(*a, *b), args, ctx);
    return {};
}

Result run_intersect(const Args& args, const Context& ctx) {
    if (args.positional.size() < 2) return usage_error("intersect needs at least two sources");
    if (const Result once = stdin_at_most_once(args.positional); !once) return once;
    AddressSet common;
    for (std::size_t i = 0; i < args.positional.size(); ++i) {
        // Every source is read, so that an invalid one is reported even
        // after the common part has become empty.
        auto set = read_source(args.positional[i], ctx);
        if (!set) return std::unexpected(std::move(set.error()));
        common = i == 0 ? std::move(*set) : set_intersection(common, *set);
    }
    write_cidrs(common, args, ctx);
    return {};
}

Result run_free(const Args& args, const Context& ctx) {
    if (args.positional.empty()) return usage_error("free needs a parent network");
    const Strings& s = ctx.strings;
    const auto parent = parse_set_entry(args.positional[0]);
    if (!parent) return sentence(fill(s.err_invalid_parent, s.notation_error_detail(parent.error())));
    std::optional<std::uint8_t> prefix;
    if (args.prefix) {
        prefix = parse_prefix_length(*args.prefix, parent->width());
        if (!prefix) {
            return sentence(parent->family == Family::V4 ? s.err_prefix_range_v4 : s.err_prefix_range_v6);
        }
        // Blocks larger than the parent would never be free: said, rather
        // than an empty answer.
        if (Count::pow2(parent->width() - *prefix) > parent->address_count()) {
            return sentence(fill(s.err_block_larger, parent_text(*parent), std::to_string(*prefix)));
        }
    }
    const auto sources = std::span<const std::string_view>(args.positional).subspan(1);
    if (const Result once = stdin_at_most_once(sources); !once) return once;
    auto used = read_union(sources, ctx);
    if (!used) return std::unexpected(std::move(used.error()));

    // Parts of the used networks outside the parent fall away here.
    const AddressSet free = set_difference(AddressSet::of(*parent), *used);
    *used = AddressSet();
    return write_free_space(free, parent_text(*parent), prefix, args.first, args.format, ctx);
}

Result write_free_space(const AddressSet& free, std::string_view parent_name, std::optional<std::uint8_t> prefix,
                        bool first_only, Format format, const Context& ctx) {
    const Strings& s = ctx.strings;
    NetworkWriter writer(format, s, ctx.out);
    if (first_only) {
        std::optional<Subnet> first;
        if (prefix) {
            first = first_aligned_block(free, *prefix);
        } else {
            free.for_each_cidr([&](const Subnet& n) {
                first = n;
                return false;
            });
        }
        if (!first) {
            const std::string name(parent_name);
            return sentence(prefix ? fill(s.err_no_free_block, name, std::to_string(*prefix))
                                   : fill(s.err_nothing_free, name));
        }
        writer.write(*first);
    } else if (prefix) {
        AlignedBlocks(free, *prefix).for_each([&](const Subnet& n) { return writer.write(n); });
    } else {
        free.for_each_cidr([&](const Subnet& n) { return writer.write(n); });
    }
    writer.finish();
    return {};
}

Result run_reverse(const Args& args, const Context& ctx) {
    if (args.positional.empty()) return usage_error("reverse needs a network");
    const Strings& s = ctx.strings;
    std::vector<Subnet> networks;
    for (const std::string_view text : args.positional) {
        const auto n = parse_network_notation(text);
        if (!n) return invalid_line(trim_white_space(text), n.error(), s);
        networks.push_back(*n);
    }

    std::string& out = ctx.out.text;
    std::optional<TableWriter> table;
    JsonWriter json(out);
    if (args.format == Format::Csv || args.format == Format::Html) {
        table.emplace(begin_reverse_zone_table(out, s, table_format(args.format)));
    } else if (args.format == Format::Json) {
        json.begin_array();
    }
    char buf[48];
    for (const Subnet& n : networks) {
        for (const std::string& zone : reverse_zones(n)) {
            switch (args.format) {
                case Format::Text: out.append(zone).append("\n"); break;
                case Format::Csv:
                case Format::Html: add_reverse_zone_row(*table, n, zone); break;
                case Format::Json:
                    json.begin_object(JsonWriter::Layout::Inline);
                    json.field("network", std::string_view(buf, n.write_cidr(buf)));
                    json.field("zone", zone);
                    json.end();
                    break;
            }
            ctx.out.flush_if_large();
        }
    }
    if (table) table->finish();
    if (args.format == Format::Json) json.end();
    return {};
}

namespace {

// The most prefixes one ula command makes: far more sites than anyone plans.
constexpr std::uint32_t MAX_ULA_COUNT = 1'000'000;

// `bytes` bytes from the system's random source (getrandom(2), which waits
// only until the kernel's generator is first seeded at boot).
std::expected<void, int> random_bytes(unsigned char* out, std::size_t bytes) {
    while (bytes > 0) {
        const ssize_t n = ::getrandom(out, bytes, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        out += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

Result run_ula(const Args& args, const Context& ctx) {
    if (!args.positional.empty()) return usage_error("ula takes no arguments");
    std::uint32_t count = 1;
    if (args.count) {
        const auto n = count_option("--count", *args.count, 1, MAX_ULA_COUNT);
        if (!n) return std::unexpected(n.error());
        count = static_cast<std::uint32_t>(*n);
    }
    // Distinct global IDs: two sites must never be given the same prefix.
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(count);
    NetworkWriter writer(args.format, ctx.strings, ctx.out);
    unsigned char random[5 * 64];
    while (seen.size() < count) {
        if (const auto got = random_bytes(random, sizeof random); !got) {
            return input_error(std::string("cannot read the system's random source: ") + std::strerror(got.error()));
        }
        for (std::size_t i = 0; i + 5 <= sizeof random && seen.size() < count; i += 5) {
            std::uint64_t id = 0;
            for (std::size_t k = 0; k < 5; ++k) id = (id << 8) | random[i + k];
            if (seen.insert(id).second && !writer.write(ula_prefix(id))) break;
        }
        if (ctx.out.failed()) break;
    }
    writer.finish();
    return {};
}

}  // namespace cidrova::cli
