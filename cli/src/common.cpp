// Argument parsing, buffered output and JSON strings for cidrova-cli.
#include <unistd.h>

#include <cerrno>

#include "cli.hpp"

namespace cidrova::cli {

namespace {

struct OptionName {
    std::string_view name;
    Option option;
    bool takes_value;
};

constexpr OptionName OPTIONS[] = {
    {"--format", OPT_FORMAT, true},
    {"--json", OPT_JSON, false},
    {"--hosts", OPT_HOSTS, true},
    {"--subnets", OPT_SUBNETS, true},
    {"--only-overlapping", OPT_ONLY_OVERLAPPING, false},
};

std::optional<Format> format_from_name(std::string_view name) {
    if (name == "text") return Format::Text;
    if (name == "csv") return Format::Csv;
    if (name == "html") return Format::Html;
    if (name == "json") return Format::Json;
    return std::nullopt;
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "'";
    out += text;
    out += '\'';
    return out;
}

bool wants_help(std::span<const std::string_view> args) noexcept {
    for (const std::string_view a : args) {
        if (a == "--") return false;
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

std::expected<Args, Failure> parse_args(std::span<const std::string_view> args, unsigned allowed) {
    Args out;
    unsigned seen = 0;
    bool options_done = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (options_done || a.size() < 2 || a[0] != '-') {
            out.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            options_done = true;
            continue;
        }
        std::string_view name = a;
        std::optional<std::string_view> inline_value;
        if (const auto eq = a.find('='); eq != std::string_view::npos && a.starts_with("--")) {
            name = a.substr(0, eq);
            inline_value = a.substr(eq + 1);
        }
        const auto take_value = [&]() -> std::expected<std::string_view, Failure> {
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) return usage_error("option " + std::string(name) + " needs a value");
            return args[++i];
        };

        if (name == "--lang") {
            if (out.lang) return usage_error("option --lang given twice");
            const auto v = take_value();
            if (!v) return std::unexpected(v.error());
            out.lang = *v;
            continue;
        }
        const OptionName* found = nullptr;
        for (const OptionName& o : OPTIONS) {
            if (o.name == name && (allowed & o.option) != 0) found = &o;
        }
        if (found == nullptr) return usage_error("unknown option " + quoted(name));
        if (!found->takes_value && inline_value) {
            return usage_error("option " + std::string(name) + " takes no value");
        }
        if ((seen & found->option) != 0) return usage_error("option " + std::string(name) + " given twice");
        seen |= found->option;

        switch (found->option) {
            case OPT_FORMAT: {
                const auto v = take_value();
                if (!v) return std::unexpected(v.error());
                const auto f = format_from_name(*v);
                if (!f) return usage_error("unknown format " + quoted(*v) + " (text, csv, html or json)");
                out.format = *f;
                break;
            }
            case OPT_HOSTS:
            case OPT_SUBNETS: {
                const auto v = take_value();
                if (!v) return std::unexpected(v.error());
                (found->option == OPT_HOSTS ? out.hosts : out.subnets) = *v;
                break;
            }
            case OPT_JSON: out.json = true; break;
            case OPT_ONLY_OVERLAPPING: out.only_overlapping = true; break;
        }
    }
    return out;
}

void Output::flush() {
    std::size_t done = 0;
    while (!failed_ && done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            errno_ = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    text.clear();
}

std::string_view decimal(u128 value, char (&buf)[48]) noexcept { return {buf, to_decimal(value, buf)}; }

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += HEX[byte >> 4];
                    out += HEX[byte & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void append_json_optional(std::string& out, const std::optional<std::string>& text) {
    if (text) {
        append_json_string(out, *text);
    } else {
        out += "null";
    }
}

}  // namespace cidrova::cli
