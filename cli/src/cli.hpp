// The pieces every subcommand of cidrova-cli shares: its parsed arguments,
// the way it fails, and the buffered output it writes to.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cidrova/cloud.hpp"
#include "cidrova/ranges.hpp"
#include "cidrova/sets.hpp"
#include "text/strings.hpp"

namespace cidrova::cli {

// Exit statuses.
inline constexpr int STATUS_OK = 0;
inline constexpr int STATUS_INVALID = 1;  // bad input: a network, a count, a file
inline constexpr int STATUS_USAGE = 2;    // bad command line
// The reader of the output went away (`| head`): nothing is said, and the
// program ends by SIGPIPE as other command-line tools do (main raises it;
// run returns the status a shell would report for it).
inline constexpr int STATUS_CLOSED_PIPE = 128 + 13;

// Why a command stopped. A `Sentence` is the text the window would show for
// the same input, printed as it is; the other kinds are the program's own
// messages and get the program name in front.
struct Failure {
    enum class Kind { Sentence, Input, Usage, Findings };
    Kind kind;
    std::string message;
    // `Findings`: the command wrote its result and exits with this status
    // (plan check: 1 for errors, 2 for a file it could not read); its
    // output is kept and the message, if any, goes to standard error.
    int exit_status = 0;

    int status() const noexcept {
        if (kind == Kind::Findings) return exit_status;
        return kind == Kind::Usage ? STATUS_USAGE : STATUS_INVALID;
    }
};

using Result = std::expected<void, Failure>;

inline std::unexpected<Failure> sentence(std::string text) {
    return std::unexpected(Failure{Failure::Kind::Sentence, std::move(text)});
}
inline std::unexpected<Failure> input_error(std::string text) {
    return std::unexpected(Failure{Failure::Kind::Input, std::move(text)});
}
inline std::unexpected<Failure> usage_error(std::string text) {
    return std::unexpected(Failure{Failure::Kind::Usage, std::move(text)});
}

enum class Format { Text, Csv, Html, Json };

// The options a subcommand accepts, beyond --lang and --help.
enum Option : unsigned {
    OPT_FORMAT = 1u << 0,
    OPT_JSON = 1u << 1,
    OPT_HOSTS = 1u << 2,
    OPT_SUBNETS = 1u << 3,
    OPT_ONLY_OVERLAPPING = 1u << 4,
    OPT_RANGES = 1u << 5,
    OPT_EXCEPT = 1u << 6,
    OPT_PREFIX = 1u << 7,
    OPT_FIRST = 1u << 8,
    OPT_COUNT = 1u << 9,
    OPT_LIMIT = 1u << 10,
    OPT_UNDER = 1u << 11,
    OPT_NETWORK = 1u << 12,
    OPT_NAME = 1u << 13,
    OPT_VLAN = 1u << 14,
    OPT_STATUS = 1u << 15,
    OPT_SITE = 1u << 16,
    OPT_ROLE = 1u << 17,
    OPT_DESCRIPTION = 1u << 18,
    OPT_TO = 1u << 19,
    OPT_STRICT = 1u << 20,
    OPT_IGNORE = 1u << 21,
    OPT_MAX_UTILISATION = 1u << 22,
    OPT_CLOUD = 1u << 23,
    OPT_NIBBLE = 1u << 24,
    OPT_EXTRACT = 1u << 25,
};

// "--format", "--under", …: an option's name as the command line writes it.
std::string_view option_name(Option option) noexcept;

struct Args {
    std::vector<std::string_view> positional;
    std::optional<std::string_view> lang;
    std::optional<std::string_view> hosts;
    std::optional<std::string_view> subnets;
    std::optional<std::string_view> prefix;
    std::optional<std::string_view> count;
    std::optional<std::string_view> limit;
    Format format = Format::Text;
    bool json = false;
    bool only_overlapping = false;
    bool ranges = false;
    bool first = false;
    CloudProvider cloud = CloudProvider::None;  // --cloud
    bool nibble = false;
    bool extract = false;
    // --except: how many positional arguments came before it (the sources
    // of exclude before it, the ones to take away after it).
    std::optional<std::size_t> except_at;
    // The options of `plan` and its subcommands.
    std::optional<std::string_view> under;
    std::optional<std::string_view> network;
    std::optional<std::string_view> name;
    std::optional<std::string_view> vlan;
    std::optional<std::string_view> status;
    std::optional<std::string_view> site;
    std::optional<std::string_view> role;
    std::optional<std::string_view> description;
    std::optional<std::string_view> to;
    std::optional<std::string_view> ignore;
    std::optional<std::string_view> max_utilisation;
    bool strict = false;
    // Every option given (Option bits), for commands whose subcommands
    // take different ones.
    unsigned given = 0;
};

// Options may come before, between and after the positional arguments, as
// "--name value" or "--name=value"; "--" ends the options. Repeating an
// option, an unknown option and a missing value are usage errors. `lang` is
// a --lang given before the command.
std::expected<Args, Failure> parse_args(std::span<const std::string_view> args, unsigned allowed,
                                        std::optional<std::string_view> lang);

// The one reading of --lang CODE and --lang=CODE, before the command and
// among its arguments alike: whether args[i] is one (then i is moved past
// its value and `lang` set). A second --lang and a missing code are usage
// errors.
std::expected<bool, Failure> take_lang_option(std::span<const std::string_view> args, std::size_t& i,
                                              std::optional<std::string_view>& lang);

// Whether --help or -h appears before any "--".
bool wants_help(std::span<const std::string_view> args) noexcept;

// Output written to a file descriptor in large blocks. Commands append to
// `text` and call `flush_if_large` inside long loops, so memory stays bounded
// while the number of write calls stays small.
class Output {
public:
    explicit Output(int fd) : fd_(fd) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    std::string text;

    void flush_if_large() {
        if (text.size() >= BLOCK) flush();
    }
    // Writes what is left; false when any write so far has failed.
    bool finish() {
        flush();
        return !failed_;
    }
    // Whether a write has failed; long loops stop early then.
    bool failed() const noexcept { return failed_; }
    // The error of the first failed write, for the message.
    std::error_code error() const noexcept { return error_; }

    static constexpr std::size_t BLOCK = std::size_t{1} << 20;

private:
    void flush();

    int fd_;
    bool failed_ = false;
    std::error_code error_;
};

// What a subcommand needs from its surroundings.
struct Context {
    const Strings& strings;
    Output& out;
    int in_fd;  // standard input, for "-" and for no file at all
    // Notes for standard error, one a line, written once the command has
    // succeeded (a rounding the user should know of); none without it.
    std::string* notes = nullptr;
};

// Adds a line to the notes, where there are any.
inline void note(const Context& ctx, std::string line) {
    if (ctx.notes != nullptr) ctx.notes->append(line).append("\n");
}

// 'text', for messages.
std::string quoted(std::string_view text);

// The value of a count option (--count, --limit), read as every count is
// typed: blanks around it ignored, one optional "+", digits, leading zeros
// allowed. Outside [min, max], or no such number, is invalid input.
std::expected<std::uint64_t, Failure> count_option(std::string_view name, std::string_view text, std::uint64_t min,
                                                   std::uint64_t max);

// Address ranges in a format: text "FIRST-LAST" lines, the range table, or
// a JSON array (summarise --ranges).
Result write_address_ranges(std::span<const AddressRange> ranges, Format format, const Context& ctx);


// The subcommands.
Result run_calc(const Args& args, const Context& ctx);
Result run_split(const Args& args, const Context& ctx);
Result run_vlsm(const Args& args, const Context& ctx);
Result run_summarise(const Args& args, const Context& ctx);
Result run_overlap(const Args& args, const Context& ctx);
Result run_range(const Args& args, const Context& ctx);
Result run_exclude(const Args& args, const Context& ctx);
Result run_intersect(const Args& args, const Context& ctx);
Result run_free(const Args& args, const Context& ctx);
Result run_reverse(const Args& args, const Context& ctx);
Result run_ula(const Args& args, const Context& ctx);
Result run_plan(const Args& args, const Context& ctx);

// The free space of a parent as the set commands write it: the fewest
// networks, or with `prefix` every free aligned block of that length; with
// `first` only the first, and a sentence naming the parent when there is
// none.
Result write_free_space(const AddressSet& free, std::string_view parent_name, std::optional<std::uint8_t> prefix,
                        bool first, Format format, const Context& ctx);
Result run_eui64(const Args& args, const Context& ctx);
Result run_nat64(const Args& args, const Context& ctx);


// The whole program: arguments without the program name; returns the exit
// status. Writes results to `out_fd` and messages to `err_fd`.
int run(std::span<const std::string_view> args, int in_fd, int out_fd, int err_fd);

}  // namespace cidrova::cli
