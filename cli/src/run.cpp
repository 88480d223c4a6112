// The command line of cidrova-cli: global options, the choice of
// subcommand, help texts, and how results and failures reach the streams.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cli.hpp"

#ifndef CIDROVA_VERSION
#define CIDROVA_VERSION "unknown"
#endif

namespace cidrova::cli {

namespace {

constexpr std::string_view PROGRAM = "cidrova-cli";

// The codes of the language list go where "{LANGUAGE CODES}" stands.
constexpr std::string_view PROGRAM_HELP_TEMPLATE =
    "Usage: cidrova-cli [--lang CODE] COMMAND [ARGUMENTS...]\n"
    "\n"
    "Subnet calculations for IPv4 and IPv6 networks.\n"
    "\n"
    "Commands:\n"
    "  calc TEXT [--hosts N | --subnets N] [--json]\n"
    "        everything about one network\n"
    "  split NETWORK PREFIX [--format FORMAT]\n"
    "        the subnets of NETWORK with a longer prefix\n"
    "  vlsm PARENT NAME=HOSTS... [--format FORMAT]\n"
    "        named host requirements packed into PARENT\n"
    "  summarise [FILE...] [--format FORMAT]\n"
    "        the fewest routes that cover a list of networks\n"
    "  overlap [FILE...] [--only-overlapping] [--format FORMAT]\n"
    "        how the networks of a list relate, pair by pair\n"
    "\n"
    "Options:\n"
    "  --lang CODE   write labels and messages in another language:\n"
    "{LANGUAGE CODES}"
    "  -h, --help    show this help; 'cidrova-cli COMMAND --help' describes COMMAND\n"
    "  --version     show the version\n"
    "\n"
    "FORMAT is text (the default), csv, html or json. csv and html write the\n"
    "same tables as the Export button of the window program.\n"
    "\n"
    "Exit status: 0 on success, 1 for invalid input (a network, a count, a file\n"
    "that cannot be read), 2 for a usage error.\n";

constexpr std::string_view CALC_HELP =
    "Usage: cidrova-cli calc TEXT [--hosts N | --subnets N] [--json]\n"
    "\n"
    "Everything about the network of an IPv4 or IPv6 address, one 'Label: value'\n"
    "line per detail.\n"
    "\n"
    "TEXT is an address with an optional /PREFIX (192.168.1.130/26, 2001:db8::1/64).\n"
    "Without a prefix an IPv4 address is a /32 and an IPv6 address a /128. The\n"
    "host bits of the address are cleared; class, default mask and scope describe\n"
    "the address as given.\n"
    "\n"
    "Options (IPv4 only; with an IPv6 address they are a usage error):\n"
    "  --hosts N     the smallest network with at least N usable hosts; a prefix\n"
    "                in TEXT is ignored\n"
    "  --subnets N   the prefix that splits TEXT's network (its prefix is\n"
    "                required) into at least N subnets\n"
    "  --json        one JSON object instead of the text lines; keys: cidr,\n"
    "                version, network, prefix, first_host, last_host,\n"
    "                last_address, broadcast, netmask, wildcard, hex_mask,\n"
    "                total_addresses, usable_hosts, class, default_mask, scope,\n"
    "                expanded, interface_id (counts as decimal strings, values\n"
    "                that do not apply as null)\n"
    "\n"
    "Examples:\n"
    "  cidrova-cli calc 192.168.1.130/26\n"
    "  cidrova-cli calc 10.0.0.1 --hosts 500 --json\n"
    "  cidrova-cli calc 172.16.0.0/16 --subnets 12\n";

constexpr std::string_view SPLIT_HELP =
    "Usage: cidrova-cli split NETWORK PREFIX [--format text|csv|html|json]\n"
    "\n"
    "The subnets of NETWORK with prefix length PREFIX (\"26\" or \"/26\"), in\n"
    "ascending order. A split into more than 65,536 subnets lists the first 1,000.\n"
    "\n"
    "  text   one CIDR per line (the default)\n"
    "  csv    the subnet table: #, Network, First Host, Last Host, Broadcast (IPv4\n"
    "         only), Hosts\n"
    "  html   the same table as a web page\n"
    "  json   an array of objects with network, first_host, last_host, broadcast\n"
    "         (null for IPv6, /31 and /32) and usable_hosts\n"
    "\n"
    "Example:\n"
    "  cidrova-cli split 192.168.1.0/24 26\n";

constexpr std::string_view VLSM_HELP =
    "Usage: cidrova-cli vlsm PARENT NAME=HOSTS... [--format text|csv|html|json]\n"
    "\n"
    "Gives every requirement the smallest block that holds its hosts inside the\n"
    "IPv4 network PARENT (ADDRESS/PREFIX), largest block first, and lists the\n"
    "space left over. A requirement with an empty name or host count is left out.\n"
    "\n"
    "  text   one tab-separated line per requirement, in the order given: name,\n"
    "         hosts required, network/prefix, usable hosts, waste; then one line\n"
    "         per free block (the default)\n"
    "  csv    the allocation table: Name, Required, Network, Prefix, Usable, Waste\n"
    "  html   the same table as a web page\n"
    "  json   an object with \"allocations\" and \"free_blocks\"\n"
    "\n"
    "Example:\n"
    "  cidrova-cli vlsm 192.168.1.0/24 Sales=50 Lab=20 Office=10\n";

constexpr std::string_view SUMMARISE_HELP =
    "Usage: cidrova-cli summarise [FILE...] [--format text|csv|html|json]\n"
    "\n"
    "Reads networks (IPv4 and IPv6, mixed) one per line from the files in order,\n"
    "or from standard input when no file is given ('-' also means standard input),\n"
    "and prints the fewest routes that cover exactly the same addresses: IPv4\n"
    "routes first, each family in ascending order. Lines are trimmed, blank lines\n"
    "skipped and Windows line ends accepted; the first line that is not a network\n"
    "is an error, and so is an input of more than 256 MiB.\n"
    "\n"
    "  text   one route per line (the default)\n"
    "  csv    the route table: #, Summary Route, Total Addresses\n"
    "  html   the same table as a web page\n"
    "  json   an array of objects with cidr and total_addresses\n"
    "\n"
    "'summarize' is accepted as well.\n"
    "\n"
    "Example:\n"
    "  printf '192.168.0.0/24\\n192.168.1.0/24\\n' | cidrova-cli summarise\n";

constexpr std::string_view OVERLAP_HELP =
    "Usage: cidrova-cli overlap [FILE...] [--only-overlapping] [--format text|csv|html|json]\n"
    "\n"
    "Reads networks like 'summarise' and tells how every pair relates: no\n"
    "overlap, one contains the other, or identical. Pairs come in list order:\n"
    "the first network with each later one, then the second, and so on. More\n"
    "than 10,000,000 pairs to list is an error.\n"
    "\n"
    "  --only-overlapping   only the pairs that overlap, in the same order; fast on\n"
    "                       long lists (the full list has n(n-1)/2 pairs)\n"
    "\n"
    "  text   one sentence per pair (the default)\n"
    "  csv    the table: Network A, Network B, Relationship\n"
    "  html   the same table as a web page\n"
    "  json   an array of objects with network_a, network_b, relationship\n"
    "         (no_overlap, a_contains_b, b_contains_a, identical) and description\n"
    "\n"
    "Example:\n"
    "  cidrova-cli overlap networks.txt --only-overlapping\n";

using Command = Result (*)(const Args&, const Context&);

struct CommandEntry {
    std::string_view name;
    Command run;
    unsigned options;
    std::string_view help;
};

constexpr CommandEntry COMMANDS[] = {
    {"calc", run_calc, OPT_HOSTS | OPT_SUBNETS | OPT_JSON, CALC_HELP},
    {"split", run_split, OPT_FORMAT, SPLIT_HELP},
    {"vlsm", run_vlsm, OPT_FORMAT, VLSM_HELP},
    {"summarise", run_summarise, OPT_FORMAT, SUMMARISE_HELP},
    {"summarize", run_summarise, OPT_FORMAT, SUMMARISE_HELP},
    {"overlap", run_overlap, OPT_FORMAT | OPT_ONLY_OVERLAPPING, OVERLAP_HELP},
};

const CommandEntry* find_command(std::string_view name) {
    for (const CommandEntry& c : COMMANDS) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

int report(int err_fd, const Failure& f, std::string_view command) {
    std::string text;
    if (f.kind != Failure::Kind::Sentence) {
        text += PROGRAM;
        text += ": ";
    }
    text += f.message;
    text += '\n';
    if (f.kind == Failure::Kind::Usage) {
        text += "Try '";
        text += PROGRAM;
        if (!command.empty()) {
            text += ' ';
            text += command;
        }
        text += " --help'.\n";
    }
    write_all(err_fd, text);
    return f.status();
}

// Every language code, in the list's order, separated by spaces.
std::string language_codes() {
    std::string codes;
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        if (i > 0) codes += ' ';
        codes += lang_code(static_cast<Lang>(i));
    }
    return codes;
}

// The program's help with the language codes filled in, wrapped under the
// description of --lang in lines of at most 76 columns.
const std::string& program_help() {
    static const std::string help = [] {
        constexpr std::string_view INDENT = "                ";
        constexpr std::size_t WIDTH = 76;
        std::string lines;
        std::string line(INDENT);
        std::string words = language_codes() + " (default " + std::string(lang_code(Lang::En)) + ")";
        for (std::size_t start = 0; start < words.size();) {
            // "(default en)" stays in one piece.
            const std::size_t stop =
                words[start] == '(' ? words.size() : std::min(words.find(' ', start), words.size());
            const std::string_view word = std::string_view(words).substr(start, stop - start);
            start = stop + 1;
            if (line.size() > INDENT.size() && line.size() + 1 + word.size() > WIDTH) {
                lines.append(line).append("\n");
                line = INDENT;
            }
            if (line.size() > INDENT.size()) line += ' ';
            line += word;
        }
        lines.append(line).append("\n");
        std::string text(PROGRAM_HELP_TEMPLATE);
        const std::string_view mark = "{LANGUAGE CODES}";
        text.replace(text.find(mark), mark.size(), lines);
        return text;
    }();
    return help;
}

std::expected<Lang, Failure> resolve_lang(std::optional<std::string_view> code) {
    if (!code) return Lang::En;
    const Lang lang = lang_from_code(*code);
    if (lang_code(lang) != *code) {
        return usage_error("unknown language " + quoted(*code) + " (" + language_codes() + ")");
    }
    return lang;
}

}  // namespace

int run(std::span<const std::string_view> args, int in_fd, int out_fd, int err_fd) {
    // Global options before the command.
    std::optional<std::string_view> lang;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            write_all(out_fd, program_help());
            return STATUS_OK;
        }
        if (a == "--version") {
            write_all(out_fd, std::string(PROGRAM) + " " + CIDROVA_VERSION + "\n");
            return STATUS_OK;
        }
        const auto lang_option = take_lang_option(args, i, lang);
        if (!lang_option) return report(err_fd, lang_option.error(), {});
        if (*lang_option) continue;
        if (a.size() > 1 && a[0] == '-') {
            return report(err_fd, Failure{Failure::Kind::Usage, "unknown option " + quoted(a)}, {});
        }
        break;
    }
    if (i == args.size()) return report(err_fd, Failure{Failure::Kind::Usage, "no command given"}, {});

    const std::string_view name = args[i];
    const CommandEntry* command = find_command(name);
    if (command == nullptr) {
        return report(err_fd, Failure{Failure::Kind::Usage, "unknown command " + quoted(name)}, {});
    }
    const auto rest = args.subspan(i + 1);
    if (wants_help(rest)) {
        write_all(out_fd, command->help);
        return STATUS_OK;
    }

    const auto parsed = parse_args(rest, command->options, lang);
    if (!parsed) return report(err_fd, parsed.error(), name);
    const auto chosen = resolve_lang(parsed->lang);
    if (!chosen) return report(err_fd, chosen.error(), name);

    Output out(out_fd);
    const Context ctx{strings_for(*chosen), out, in_fd};
    const Result result = command->run(*parsed, ctx);
    if (!result) return report(err_fd, result.error(), name);
    if (!out.finish()) {
        return report(
            err_fd,
            Failure{Failure::Kind::Input, std::string("cannot write the output: ") + std::strerror(out.error())}, {});
    }
    return STATUS_OK;
}

}  // namespace cidrova::cli
