// cidrova-cli plan: address plans kept as CSV files. `show` writes the tree,
// `check` lints one or more plans for CI, `free` and `add` find and take the
// next free block under a block (add rewrites the file in place, changing
// only the new row), `export` hands the plan to NetBox and other programs.
//
// [SECTION] Reading a plan
// [SECTION] show and export
// [SECTION] check
// [SECTION] free and add
// [SECTION] The command
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "cidrova/notation.hpp"
#include "cidrova/text.hpp"
#include "cli.hpp"
#include "input.hpp"
#include "io/file_io.hpp"
#include "json.hpp"
#include "plan/check.hpp"
#include "plan/plan.hpp"
#include "text/network_list.hpp"
#include "text/plan_text.hpp"

namespace cidrova::cli {

namespace {

// [SECTION] Reading a plan

// "FILE:LINE: " or "FILE:LINE:COLUMN: ", how editors and CI find a place.
std::string place(std::string_view file, std::uint32_t line, std::uint32_t column = 0) {
    std::string out(file == STDIN_NAME ? "-" : file);
    out += ':';
    out += std::to_string(line);
    if (column != 0) {
        out += ':';
        out += std::to_string(column);
    }
    out += ": ";
    return out;
}

// The bytes of a plan file, or of standard input for "-".
std::expected<std::string, Failure> read_plan_bytes(std::string_view name, const Context& ctx) {
    auto bytes = name == STDIN_NAME ? read_whole_fd(ctx.in_fd, NETWORK_LIST_MAX_BYTES)
                                    : read_whole_file(std::string(name), NETWORK_LIST_MAX_BYTES);
    if (!bytes && bytes.error() == std::errc::file_too_large) {
        return input_error("cannot read " + input_name(name) + ": larger than " +
                           std::to_string(NETWORK_LIST_MAX_BYTES >> 20) + " MiB");
    }
    if (!bytes) return input_error("cannot read " + input_name(name) + ": " + bytes.error().message());
    return std::move(*bytes);
}

// A plan from its bytes; a file that is none is refused with its place.
std::expected<Plan, Failure> plan_of(std::string bytes, std::string_view name, const Context& ctx) {
    auto plan = Plan::load(std::move(bytes));
    if (plan) return std::move(*plan);
    const PlanLoadError& e = plan.error();
    if (e.kind == PlanLoadError::Kind::TooLarge) {
        return input_error("cannot read " + input_name(name) + ": larger than 4 GiB");
    }
    const std::string where =
        e.kind == PlanLoadError::Kind::Csv ? place(name, e.csv.line, e.csv.column) : place(name, 1);
    return sentence(where + plan_load_error_message(ctx.strings, e));
}

std::expected<Plan, Failure> read_plan(std::string_view name, const Context& ctx) {
    auto bytes = read_plan_bytes(name, ctx);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return plan_of(std::move(*bytes), name, ctx);
}

// The block BLOCK names: a network of the plan (in whichever VRF has it,
// when only one does) or the name of exactly one block.
std::expected<std::uint32_t, Failure> find_block(const Plan& plan, std::string_view text, const Context& ctx) {
    const Strings& s = ctx.strings;
    std::vector<std::uint32_t> found;
    if (const auto network = parse_network_notation(text)) found = plan.find_all(*network);
    if (found.empty()) found = plan.find_named(trim_white_space(text));
    if (found.size() == 1) return found.front();
    const std::string shown = displayed_line(trim_white_space(text));
    if (found.empty()) return sentence(fill(s.plan_err_no_block, shown));
    std::string lines;
    for (const std::uint32_t n : found) {
        if (!lines.empty()) lines += ", ";
        lines += std::to_string(plan.line(plan.node(n).row));
    }
    return sentence(fill(s.plan_err_ambiguous, shown, lines));
}

// [SECTION] show and export

// Columns a terminal shows: wide (CJK, Hangul, full-width) characters take
// two, combining marks none.
std::size_t display_width(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t len = decode_utf8_at(text, i, c);
        if (len == 0) {
            ++width;
            ++i;
            continue;
        }
        i += len;
        if ((c >= 0x300 && c <= 0x36F) || c == 0x200B || c == 0x200D) continue;
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                          (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x1F000;
        width += wide ? 2 : 1;
    }
    return width;
}

// The tree as an aligned table: the network indented by depth, then the
// block's name, status, VLAN, site and use; free blocks in their place with
// the status "free". Columns no line fills are left out. Where the plan has
// VRFs, each VRF's blocks come under its name.
void write_plan_text(const Plan& plan, const Context& ctx) {
    const Strings& s = ctx.strings;
    constexpr std::size_t COLUMNS = 6;
    struct Line {
        std::array<std::string, COLUMNS> cells;
        std::uint32_t vrf;
        bool block;
    };
    std::vector<Line> lines;
    for (const PlanLine& pl : plan_lines(plan)) {
        Line line;
        const PlanRow& row = plan.row_of(pl.node);
        line.vrf = row.vrf;
        line.block = pl.kind == PlanLine::Kind::Block;
        std::string network(2 * std::size_t{pl.depth}, ' ');
        if (line.block) {
            const std::size_t record = plan.node(pl.node).row;
            const auto cell = [&](PlanColumn c) { return std::string(trim_white_space(plan.cell(record, c))); };
            network += row.network.cidr();
            line.cells = {network,
                          cell(PlanColumn::Name),
                          std::string(block_status_name(plan.status(pl.node))),
                          row.vlan != 0 ? std::to_string(row.vlan) : cell(PlanColumn::Vlan),
                          cell(PlanColumn::Site),
                          plan_used_text(plan, pl.node)};
        } else {
            network += pl.free.cidr();
            line.cells = {network, {}, "free", {}, {}, {}};
        }
        // A line break inside a cell would break the table.
        for (std::string& c : line.cells) {
            std::replace_if(c.begin(), c.end(), [](char ch) { return ch == '\n' || ch == '\r' || ch == '\t'; }, ' ');
        }
        lines.push_back(std::move(line));
    }

    const std::array<std::string_view, COLUMNS> headers = {s.col_network, s.col_name, s.col_status,
                                                           s.col_vlan,    s.col_site, s.col_used};
    std::array<std::size_t, COLUMNS> width{};
    std::array<bool, COLUMNS> used{};
    for (std::size_t c = 0; c < COLUMNS; ++c) width[c] = display_width(headers[c]);
    for (const Line& line : lines) {
        for (std::size_t c = 0; c < COLUMNS; ++c) {
            if (line.cells[c].empty()) continue;
            used[c] = true;
            width[c] = std::max(width[c], display_width(line.cells[c]));
        }
    }
    used[0] = used[2] = true;
    std::size_t last = 0;
    for (std::size_t c = 0; c < COLUMNS; ++c) {
        if (used[c]) last = c;
    }

    std::string& out = ctx.out.text;
    const auto write_row = [&](const auto& cells) {
        std::string row;
        for (std::size_t c = 0; c <= last; ++c) {
            if (!used[c]) continue;
            row += cells[c];
            if (c < last) row.append(width[c] - display_width(cells[c]) + 2, ' ');
        }
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out += row;
        out += '\n';
    };
    write_row(headers);
    const bool vrfs = plan.has_vrfs();
    std::optional<std::uint32_t> vrf;
    for (const Line& line : lines) {
        if (vrfs && vrf != line.vrf) {
            if (vrf) out += '\n';
            vrf = line.vrf;
            const std::string_view name = plan.vrf_name(line.vrf);
            if (name.empty()) {
                out += s.plan_global_vrf;
            } else {
                out += s.col_vrf;
                out += ' ';
                out += name;
            }
            out += '\n';
        }
        write_row(line.cells);
        ctx.out.flush_if_large();
    }
}

// The plan as JSON: every block in display order with its place in the
// tree, its known fields, its figures and its other columns; then the rows
// that hold no network.
void write_plan_json(const Plan& plan, const Context& ctx) {
    JsonWriter json(ctx.out.text);
    const auto text_or_null = [&](std::string_view key, std::string_view value) {
        json.key(key);
        value = trim_white_space(value);
        if (value.empty()) {
            json.null();
        } else {
            json.string(value);
        }
    };
    // Columns that are neither the network nor a known field.
    std::vector<std::size_t> others;
    for (std::size_t c = 0; c < plan.headers().size(); ++c) {
        bool known = false;
        for (const auto& index : plan.columns().index) known = known || index == c;
        if (!known) others.push_back(c);
    }
    char buf[48];
    json.begin_object();
    json.key("blocks");
    json.begin_array();
    for (std::uint32_t n = 0; n < plan.nodes().size(); ++n) {
        const PlanNode& node = plan.node(n);
        const PlanRow& row = plan.row_of(n);
        const std::size_t record = node.row;
        json.begin_object();
        json.number_field("line", plan.line(record));
        json.field("network", row.network.cidr());
        text_or_null("vrf", plan.vrf_name(row.vrf));
        json.key("parent");
        if (node.parent == Plan::NONE) {
            json.null();
        } else {
            json.string(plan.network(node.parent).cidr());
        }
        json.number_field("depth", node.depth);
        text_or_null("name", plan.cell(record, PlanColumn::Name));
        json.field("status", block_status_name(plan.status(n)));
        json.key("vlan");
        if (row.vlan != 0) {
            json.number(row.vlan);
        } else {
            json.null();
        }
        text_or_null("site", plan.cell(record, PlanColumn::Site));
        text_or_null("role", plan.cell(record, PlanColumn::Role));
        text_or_null("description", plan.cell(record, PlanColumn::Description));
        json.key("tags");
        json.begin_array(JsonWriter::Layout::Inline);
        const std::string tags = plan.cell(record, PlanColumn::Tags);
        for (std::size_t start = 0; start <= tags.size();) {
            std::size_t stop = tags.find_first_of(",;", start);
            if (stop == std::string::npos) stop = tags.size();
            const std::string_view tag = trim_white_space(std::string_view(tags).substr(start, stop - start));
            if (!tag.empty()) json.string(tag);
            start = stop + 1;
        }
        json.end();
        text_or_null("tenant", plan.cell(record, PlanColumn::Tenant));
        text_or_null("gateway", plan.cell(record, PlanColumn::Gateway));
        json.field("total_addresses", decimal(row.network.total_addresses(), buf));
        json.field("used_addresses", decimal(plan.used(n), buf));
        json.field("used", percent_text(plan.utilisation(n)));
        json.key("free");
        json.begin_array(JsonWriter::Layout::Inline);
        if (node.end > n + 1 || row.status == PlanRow::Status::Container) {
            plan.free_space(n).for_each_cidr(
                [&](const Subnet& f) { json.string(std::string_view(buf, f.write_cidr(buf))); });
        }
        json.end();
        json.key("columns");
        json.begin_object(JsonWriter::Layout::Inline);
        for (const std::size_t c : others) json.field(plan.headers()[c], plan.cell(record, c));
        json.end();
        json.end();
        ctx.out.flush_if_large();
    }
    json.end();
    json.key("rows_without_network");
    json.begin_array();
    const auto rows = plan.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != PlanRow::Kind::Invalid && rows[i].kind != PlanRow::Kind::NoNetwork) continue;
        json.begin_object(JsonWriter::Layout::Inline);
        json.number_field("line", plan.line(i));
        json.field("text", plan.network_text(i));
        json.end();
    }
    json.end();
    json.end();
}

Result plan_show(const Args& args, std::span<const std::string_view> files, const Context& ctx) {
    if (files.size() != 1) return usage_error("plan show needs one FILE");
    auto plan = read_plan(files[0], ctx);
    if (!plan) return std::unexpected(std::move(plan.error()));
    switch (args.format) {
        case Format::Text: write_plan_text(*plan, ctx); break;
        case Format::Csv: ctx.out.text += export_plan_table(*plan, ctx.strings, ExportFormat::Csv); break;
        case Format::Html: ctx.out.text += export_plan_table(*plan, ctx.strings, ExportFormat::Html); break;
        case Format::Json: write_plan_json(*plan, ctx); break;
    }
    return {};
}

Result plan_export(const Args& args, std::span<const std::string_view> files, const Context& ctx) {
    if (files.size() != 1) return usage_error("plan export needs one FILE");
    if (!args.to) return usage_error("plan export needs --to netbox, json, html or markdown");
    const std::string_view to = *args.to;
    if (to != "netbox" && to != "json" && to != "html" && to != "markdown") {
        return usage_error("unknown --to " + quoted(to) + " (netbox, json, html or markdown)");
    }
    auto plan = read_plan(files[0], ctx);
    if (!plan) return std::unexpected(std::move(plan.error()));
    if (to == "netbox") {
        ctx.out.text += export_plan_netbox(*plan);
    } else if (to == "json") {
        write_plan_json(*plan, ctx);
    } else if (to == "html") {
        ctx.out.text += export_plan_table(*plan, ctx.strings, ExportFormat::Html);
    } else {
        ctx.out.text += export_plan_markdown(*plan, ctx.strings);
    }
    return {};
}

// [SECTION] check

struct CheckSettings {
    CheckOptions options;
    std::array<bool, FINDING_CODE_COUNT> ignored{};
    bool strict = false;
};

std::expected<CheckSettings, Failure> check_settings(const Args& args) {
    CheckSettings out;
    out.strict = args.strict;
    if (args.max_utilisation) {
        std::string_view text = trim_white_space(*args.max_utilisation);
        if (text.ends_with('%')) text.remove_suffix(1);
        const std::string number(trim_white_space(text));
        char* end = nullptr;
        errno = 0;
        const double percent = number.empty() ? -1 : std::strtod(number.c_str(), &end);
        // strtod reads "inf", "nan" and hexadecimal too; a percentage is
        // digits and one decimal point.
        const bool plain = !number.empty() && number.find_first_not_of("0123456789.") == std::string::npos;
        if (!plain || end != number.c_str() + number.size() || percent < 0 || percent > 100) {
            return usage_error("--max-utilisation takes a percentage from 0 to 100, not " +
                               quoted(*args.max_utilisation));
        }
        out.options.max_utilisation = percent / 100;
    }
    if (args.ignore) {
        std::string_view list = *args.ignore;
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            const std::string_view code = trim_white_space(list.substr(0, comma));
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            if (code.empty()) continue;
            const auto c = finding_code_from_name(code);
            if (!c) {
                std::string codes;
                for (std::size_t i = 0; i < FINDING_CODE_COUNT; ++i) {
                    if (i > 0) codes += ", ";
                    codes += finding_code_name(static_cast<FindingCode>(i));
                }
                return usage_error("unknown finding code " + quoted(code) + " (" + codes + ")");
            }
            out.ignored[static_cast<std::size_t>(*c)] = true;
        }
    }
    return out;
}

Result plan_check(const Args& args, std::span<const std::string_view> files, const Context& ctx) {
    if (files.empty()) return usage_error("plan check needs a FILE");
    if (args.format == Format::Csv || args.format == Format::Html) {
        return usage_error("plan check writes text or json");
    }
    if (std::count(files.begin(), files.end(), STDIN_NAME) > 1) {
        return usage_error("standard input ('-') can be read only once");
    }
    const auto settings = check_settings(args);
    if (!settings) return std::unexpected(settings.error());

    std::size_t errors = 0;
    std::string unreadable;  // the messages of the files that are no plan
    JsonWriter json(ctx.out.text);
    if (args.format == Format::Json) json.begin_array();
    for (const std::string_view file : files) {
        auto plan = read_plan(file, ctx);
        if (!plan) {
            const Failure& f = plan.error();
            if (f.kind != Failure::Kind::Sentence) unreadable += "cidrova-cli: ";
            unreadable += f.message;
            unreadable += '\n';
            continue;
        }
        for (const Finding& f : check_plan(*plan, settings->options)) {
            if (settings->ignored[static_cast<std::size_t>(f.code)]) continue;
            const bool error = f.severity == Severity::Error || settings->strict;
            if (error) ++errors;
            const std::string_view severity = f.severity == Severity::Error ? "error" : "warning";
            const std::string message = plan_finding_message(ctx.strings, f);
            if (args.format == Format::Json) {
                json.begin_object(JsonWriter::Layout::Inline);
                json.field("file", file);
                json.number_field("line", f.line);
                json.key("column");
                if (f.column != 0) {
                    json.number(f.column);
                } else {
                    json.null();
                }
                json.field("severity", severity);
                json.field("code", finding_code_name(f.code));
                json.field("message", message);
                json.end();
            } else {
                std::string& out = ctx.out.text;
                out += place(file, f.line);
                out += severity;
                out += ": ";
                out += message;
                out += " [";
                out += finding_code_name(f.code);
                out += "]\n";
            }
            ctx.out.flush_if_large();
        }
    }
    if (args.format == Format::Json) json.end();
    const int status = !unreadable.empty() ? STATUS_USAGE : errors > 0 ? STATUS_INVALID : STATUS_OK;
    if (status == STATUS_OK) return {};
    return std::unexpected(Failure{Failure::Kind::Findings, std::move(unreadable), status});
}

// [SECTION] free and add

Result plan_free(const Args& args, std::span<const std::string_view> files, const Context& ctx) {
    if (files.size() != 1) return usage_error("plan free needs one FILE");
    if (!args.under) return usage_error("plan free needs --under BLOCK");
    auto plan = read_plan(files[0], ctx);
    if (!plan) return std::unexpected(std::move(plan.error()));
    const auto block = find_block(*plan, *args.under, ctx);
    if (!block) return std::unexpected(block.error());
    const Subnet& parent = plan->network(*block);
    std::optional<std::uint8_t> prefix;
    if (args.prefix) {
        prefix = parse_prefix_length(*args.prefix, parent.width());
        if (!prefix) {
            return sentence(fill(ctx.strings.plan_err_prefix_range, std::to_string(parent.prefix()),
                                 std::to_string(parent.width())));
        }
    }
    return write_free_space(plan->free_space(*block), parent.cidr(), prefix, args.first, args.format, ctx);
}

// Whether `name` is a file that can be replaced by a new one: a regular
// file, or nothing (a new plan). A pipe or device would not survive the
// rename that makes the write atomic.
Result writable_plan(std::string_view name, bool& exists) {
    struct stat st {};
    const std::string path(name);
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            exists = false;
            return {};
        }
        return input_error("cannot read " + quoted(name) + ": " + std::error_code(errno, std::generic_category()).message());
    }
    exists = true;
    if (!S_ISREG(st.st_mode)) return input_error(quoted(name) + " is not a regular file");
    return {};
}

Result plan_add(const Args& args, std::span<const std::string_view> files, const Context& ctx) {
    const Strings& s = ctx.strings;
    if (files.size() != 1) return usage_error("plan add needs one FILE");
    if (files[0] == STDIN_NAME) return usage_error("plan add rewrites FILE: standard input cannot be one");
    if (args.prefix.has_value() == args.network.has_value()) {
        return usage_error("plan add needs --prefix N or --network CIDR");
    }
    if (args.prefix && !args.under) return usage_error("plan add --prefix needs --under BLOCK");
    if (!args.name) return usage_error("plan add needs --name TEXT");

    PlanFields fields;
    fields[static_cast<std::size_t>(PlanColumn::Name)] = std::string(*args.name);
    if (args.vlan) {
        const auto vid = parse_vlan_id(*args.vlan);
        if (!vid) return usage_error("--vlan takes a VLAN ID from 1 to 4094, not " + quoted(*args.vlan));
        fields[static_cast<std::size_t>(PlanColumn::Vlan)] = std::to_string(*vid);
    }
    if (args.status) {
        const auto status = parse_block_status(*args.status);
        if (!status) {
            return usage_error("unknown --status " + quoted(*args.status) + " (container, active, reserved or deprecated)");
        }
        fields[static_cast<std::size_t>(PlanColumn::Status)] = std::string(block_status_name(*status));
    }
    if (args.site) fields[static_cast<std::size_t>(PlanColumn::Site)] = std::string(*args.site);
    if (args.role) fields[static_cast<std::size_t>(PlanColumn::Role)] = std::string(*args.role);
    if (args.description) fields[static_cast<std::size_t>(PlanColumn::Description)] = std::string(*args.description);

    const std::string_view file = files[0];
    bool exists = false;
    if (auto ok = writable_plan(file, exists); !ok) return ok;
    Plan plan;
    if (exists) {
        auto read = read_plan(file, ctx);
        if (!read) return std::unexpected(std::move(read.error()));
        plan = std::move(*read);
    }

    std::uint32_t parent = Plan::NONE;
    if (args.under) {
        const auto block = find_block(plan, *args.under, ctx);
        if (!block) return std::unexpected(block.error());
        parent = *block;
    }
    PlanEditAttempt attempt = attempt_under(plan, parent);
    std::expected<std::size_t, PlanEditError> added;
    if (args.prefix) {
        const auto prefix = parse_prefix_length(*args.prefix, plan.network(parent).width());
        if (!prefix || *prefix < attempt.shortest) {
            return sentence(plan_edit_error_message(s, {PlanEditError::Kind::PrefixOutOfRange, 0}, attempt));
        }
        attempt.prefix = *prefix;
        added = plan.add_free_block(parent, *prefix, fields);
    } else {
        const auto network = parse_network_notation(*args.network);
        if (!network) {
            return sentence(fill(s.err_invalid_network, displayed_line(trim_white_space(*args.network)),
                                 s.notation_error_detail(network.error())));
        }
        attempt.network = network->cidr();
        added = plan.add_block(parent, *network, fields);
    }
    if (!added) return sentence(plan_edit_error_message(s, added.error(), attempt));

    // Written only when the new bytes read back as this very plan.
    const auto bytes = plan.save_checked();
    if (!bytes) {
        return input_error("cannot add to " + quoted(file) +
                           ": the file would not read back as the same plan; it was left as it was");
    }
    if (auto written = write_file_atomically(std::string(file), *bytes); !written) {
        return input_error("cannot write " + quoted(file) + ": " + written.error().message());
    }
    char buf[48];
    ctx.out.text.append(buf, plan.rows()[*added].network.write_cidr(buf));
    ctx.out.text += '\n';
    return {};
}

// [SECTION] The command

struct Subcommand {
    std::string_view name;
    Result (*run)(const Args&, std::span<const std::string_view>, const Context&);
    unsigned options;
};

constexpr Subcommand SUBCOMMANDS[] = {
    {"show", plan_show, OPT_FORMAT},
    {"check", plan_check, OPT_FORMAT | OPT_STRICT | OPT_IGNORE | OPT_MAX_UTILISATION},
    {"free", plan_free, OPT_UNDER | OPT_PREFIX | OPT_FIRST | OPT_FORMAT},
    {"add", plan_add,
     OPT_UNDER | OPT_PREFIX | OPT_NETWORK | OPT_NAME | OPT_VLAN | OPT_STATUS | OPT_SITE | OPT_ROLE | OPT_DESCRIPTION},
    {"export", plan_export, OPT_TO},
};

}  // namespace

Result run_plan(const Args& args, const Context& ctx) {
    if (args.positional.empty()) return usage_error("plan needs a subcommand: show, check, free, add or export");
    const std::string_view name = args.positional[0];
    const Subcommand* sub = nullptr;
    for (const Subcommand& c : SUBCOMMANDS) {
        if (c.name == name) sub = &c;
    }
    if (sub == nullptr) {
        return usage_error("unknown plan subcommand " + quoted(name) + " (show, check, free, add or export)");
    }
    for (unsigned bit = 1; bit != 0; bit <<= 1) {
        if ((args.given & bit) != 0 && (sub->options & bit) == 0) {
            return usage_error("option " + std::string(option_name(static_cast<Option>(bit))) + " is not for plan " +
                               std::string(name));
        }
    }
    return sub->run(args, std::span<const std::string_view>(args.positional).subspan(1), ctx);
}

}  // namespace cidrova::cli
