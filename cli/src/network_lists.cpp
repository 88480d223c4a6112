// `cidrova-cli summarise` and `cidrova-cli overlap`: lists of networks read
// one per line from files or standard input, the way the supernet and
// overlap pages read a loaded file.
//
// summarise is the hot path for large routing tables: each file is read
// whole, its lines parsed in place (no copy of a line) into one reserved
// vector, and the routes written through one reused buffer in 1 MiB blocks,
// so nothing is allocated per line. The large blocks get huge pages (see
// large_block_new.cpp).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cidrova/overlap.hpp"
#include "cidrova/supernet.hpp"
#include "cli.hpp"
#include "text/export_format.hpp"
#include "io/file_io.hpp"
#include "text/network_list.hpp"

namespace cidrova::cli {

namespace {

// [SECTION] Reading

using Networks = std::vector<Subnet>;

// Standard input, to the end, or file_too_large past max_bytes.
std::expected<std::string, std::error_code> read_fd(int fd, std::size_t max_bytes) {
    std::string text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        text.reserve(static_cast<std::size_t>(st.st_size) + 1);
    }
    std::size_t used = 0;
    for (;;) {
        if (text.size() - used < (std::size_t{1} << 16))
            text.resize(std::max(text.size() * 2, used + (std::size_t{1} << 16)));
        const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(std::error_code(errno, std::generic_category()));
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
        if (used > max_bytes) return std::unexpected(std::make_error_code(std::errc::file_too_large));
    }
    text.resize(used);
    return text;
}

// The networks of every input, in input order and line order. The first
// unreadable or non-text input, or the first invalid line, stops the reading.
std::expected<Networks, Failure> read_networks(const Args& args, const Context& ctx) {
    static constexpr std::string_view STDIN_NAME = "-";
    const std::span<const std::string_view> names =
        args.positional.empty() ? std::span<const std::string_view>(&STDIN_NAME, 1) : std::span(args.positional);

    Networks networks;
    for (const std::string_view name : names) {
        const bool is_stdin = name == "-";
        const auto text = is_stdin ? read_fd(ctx.in_fd, NETWORK_LIST_MAX_BYTES)
                                   : read_whole_file(std::string(name), NETWORK_LIST_MAX_BYTES);
        const std::string shown = is_stdin ? std::string("standard input") : quoted(name);
        if (!text && text.error() == std::errc::file_too_large) {
            return input_error("cannot read " + shown + ": larger than " +
                               std::to_string(NETWORK_LIST_MAX_BYTES >> 20) + " MiB");
        }
        if (!text) return input_error("cannot read " + shown + ": " + text.error().message());
        const std::string_view content = *text;
        // A NUL byte is valid UTF-8, but no text file holds one.
        if (content.find('\0') != std::string_view::npos || !is_valid_utf8(content)) {
            return input_error(shown + " is not UTF-8 text");
        }

        auto parsed = parse_network_list(content);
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
    OverlapWriter(Format format, const Strings& s, Output& out) : format_(format), s_(s), out_(out) {
        if (format_ == Format::Csv || format_ == Format::Html) {
            // The table's rows are what the export writes between its fixed
            // head (title and header row) and its fixed tail.
            const std::string empty = export_overlap_results({}, s_, export_format(format_));
            const std::size_t tail = format_ == Format::Html ? empty.rfind("</table>") : empty.size();
            head_size_ = tail;
            tail_ = empty.substr(tail);
            out_.text.append(empty, 0, tail);
        } else if (format_ == Format::Json) {
            out_.text += '[';
        }
    }

    void write(std::span<const OverlapResult> batch) {
        std::string& out = out_.text;
        switch (format_) {
            case Format::Text:
                for (const OverlapResult& r : batch) {
                    out += s_.overlap_description(r);
                    out += '\n';
                }
                break;
            case Format::Csv:
            case Format::Html: {
                const std::string table = export_overlap_results(batch, s_, export_format(format_));
                out.append(table, head_size_, table.size() - head_size_ - tail_.size());
                break;
            }
            case Format::Json: {
                char buf[48];
                for (const OverlapResult& r : batch) {
                    out += first_ ? "\n  {\"network_a\": " : ",\n  {\"network_a\": ";
                    first_ = false;
                    append_json_string(out, std::string_view(buf, r.network_a.write_cidr(buf)));
                    out += ", \"network_b\": ";
                    append_json_string(out, std::string_view(buf, r.network_b.write_cidr(buf)));
                    out += ", \"relationship\": ";
                    append_json_string(out, relationship_name(r.relationship));
                    out += ", \"description\": ";
                    append_json_string(out, s_.overlap_description(r));
                    out += '}';
                }
                break;
            }
        }
        out_.flush_if_large();
    }

    void finish() {
        if (format_ == Format::Json) out_.text += first_ ? "]\n" : "\n]\n";
        out_.text += tail_;
    }

private:
    Format format_;
    const Strings& s_;
    Output& out_;
    std::size_t head_size_ = 0;
    std::string tail_;
    bool first_ = true;
};

}  // namespace

Result run_summarise(const Args& args, const Context& ctx) {
    auto networks = read_networks(args, ctx);
    if (!networks) return std::unexpected(std::move(networks.error()));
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
            out += '[';
            bool first = true;
            for (const Subnet& r : routes) {
                out += first ? "\n  {\"cidr\": " : ",\n  {\"cidr\": ";
                first = false;
                append_json_string(out, std::string_view(buf, r.write_cidr(buf)));
                out += ", \"total_addresses\": ";
                append_json_string(out, decimal(r.total_addresses(), buf));
                out += '}';
            }
            out += first ? "]\n" : "\n]\n";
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
