// Argument parsing and buffered output for cidrova-cli.
#include "cidrova/subnet.hpp"
#include "cidrova/text.hpp"
#include "cli.hpp"
#include "io/file_io.hpp"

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
    {"--ranges", OPT_RANGES, false},
    {"--except", OPT_EXCEPT, false},
    {"--prefix", OPT_PREFIX, true},
    {"--first", OPT_FIRST, false},
    {"--count", OPT_COUNT, true},
    {"--limit", OPT_LIMIT, true},
    {"--under", OPT_UNDER, true},
    {"--network", OPT_NETWORK, true},
    {"--name", OPT_NAME, true},
    {"--vlan", OPT_VLAN, true},
    {"--status", OPT_STATUS, true},
    {"--site", OPT_SITE, true},
    {"--role", OPT_ROLE, true},
    {"--description", OPT_DESCRIPTION, true},
    {"--to", OPT_TO, true},
    {"--strict", OPT_STRICT, false},
    {"--ignore", OPT_IGNORE, true},
    {"--max-utilisation", OPT_MAX_UTILISATION, true},
    {"--cloud", OPT_CLOUD, true},
    {"--nibble", OPT_NIBBLE, false},
    {"--extract", OPT_EXTRACT, false},
};

std::optional<Format> format_from_name(std::string_view name) {
    if (name == "text") return Format::Text;
    if (name == "csv") return Format::Csv;
    if (name == "html") return Format::Html;
    if (name == "json") return Format::Json;
    return std::nullopt;
}

}  // namespace

std::string_view option_name(Option option) noexcept {
    for (const OptionName& o : OPTIONS) {
        if (o.option == option) return o.name;
    }
    return {};
}

std::string quoted(std::string_view text) {
    std::string out = "'";
    out += text;
    out += '\'';
    return out;
}

std::expected<std::uint64_t, Failure> count_option(std::string_view name, std::string_view text, std::uint64_t min,
                                                   std::uint64_t max) {
    const auto value = parse_u64_decimal(trim_white_space(text));
    if (value && *value >= min && *value <= max) return *value;
    std::string message = std::string(name) + " needs a whole number";
    if (max == UINT64_MAX) {
        message += ", " + std::to_string(min) + " or more";
    } else {
        message += " from " + format_with_commas(min) + " to " + format_with_commas(max);
    }
    return input_error(std::move(message));
}

bool wants_help(std::span<const std::string_view> args) noexcept {
    for (const std::string_view a : args) {
        if (a == "--") return false;
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

std::expected<bool, Failure> take_lang_option(std::span<const std::string_view> args, std::size_t& i,
                                              std::optional<std::string_view>& lang) {
    const std::string_view a = args[i];
    if (a != "--lang" && !a.starts_with("--lang=")) return false;
    if (lang) return usage_error("option --lang given twice");
    if (a != "--lang") {
        lang = a.substr(7);
    } else if (i + 1 < args.size()) {
        lang = args[++i];
    } else {
        return usage_error("option --lang needs a value");
    }
    return true;
}

std::expected<Args, Failure> parse_args(std::span<const std::string_view> args, unsigned allowed,
                                        std::optional<std::string_view> lang) {
    Args out;
    out.lang = lang;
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

        const auto lang_option = take_lang_option(args, i, out.lang);
        if (!lang_option) return std::unexpected(lang_option.error());
        if (*lang_option) continue;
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
            case OPT_SUBNETS:
            case OPT_PREFIX:
            case OPT_COUNT:
            case OPT_LIMIT: {
                const auto v = take_value();
                if (!v) return std::unexpected(v.error());
                switch (found->option) {
                    case OPT_HOSTS: out.hosts = *v; break;
                    case OPT_SUBNETS: out.subnets = *v; break;
                    case OPT_PREFIX: out.prefix = *v; break;
                    case OPT_COUNT: out.count = *v; break;
                    default: out.limit = *v; break;
                }
                break;
            }
            case OPT_UNDER:
            case OPT_NETWORK:
            case OPT_NAME:
            case OPT_VLAN:
            case OPT_STATUS:
            case OPT_SITE:
            case OPT_ROLE:
            case OPT_DESCRIPTION:
            case OPT_TO:
            case OPT_IGNORE:
            case OPT_MAX_UTILISATION: {
                const auto v = take_value();
                if (!v) return std::unexpected(v.error());
                std::optional<std::string_view>* slot = nullptr;
                switch (found->option) {
                    case OPT_UNDER: slot = &out.under; break;
                    case OPT_NETWORK: slot = &out.network; break;
                    case OPT_NAME: slot = &out.name; break;
                    case OPT_VLAN: slot = &out.vlan; break;
                    case OPT_STATUS: slot = &out.status; break;
                    case OPT_SITE: slot = &out.site; break;
                    case OPT_ROLE: slot = &out.role; break;
                    case OPT_DESCRIPTION: slot = &out.description; break;
                    case OPT_TO: slot = &out.to; break;
                    case OPT_IGNORE: slot = &out.ignore; break;
                    default: slot = &out.max_utilisation; break;
                }
                *slot = *v;
                break;
            }
            case OPT_STRICT: out.strict = true; break;
            case OPT_CLOUD: {
                const auto v = take_value();
                if (!v) return std::unexpected(v.error());
                const auto cloud = cloud_from_code(*v);
                // "none" is the plain network, which needs no option.
                if (!cloud || *cloud == CloudProvider::None) {
                    return usage_error("unknown cloud " + quoted(*v) + " (aws, azure, gcp or oci)");
                }
                out.cloud = *cloud;
                break;
            }
            case OPT_NIBBLE: out.nibble = true; break;
            case OPT_EXTRACT: out.extract = true; break;
            case OPT_JSON: out.json = true; break;
            case OPT_ONLY_OVERLAPPING: out.only_overlapping = true; break;
            case OPT_RANGES: out.ranges = true; break;
            case OPT_FIRST: out.first = true; break;
            case OPT_EXCEPT: out.except_at = out.positional.size(); break;
        }
    }
    out.given = seen;
    return out;
}

void Output::flush() {
    if (!failed_) {
        if (const auto written = write_all(fd_, text); !written) {
            failed_ = true;
            error_ = written.error();
        }
    }
    text.clear();
}


}  // namespace cidrova::cli
