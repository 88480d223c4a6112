// [SECTION] Children
// [SECTION] Shrinking
// [SECTION] The run
// [SECTION] Options
//
// monkey: the window under random input for a number of actions or seconds.
//
//   monkey --seed 7 --seconds 3600 [--large] [--frame-bound 20]
//   monkey --seed 1 --events 2000
//   monkey --replay failure.script
//
// The run is cut into segments, each a fresh window (a new process) started
// from its own seed, so that a crash, a sanitizer's report or a hang ends
// one segment and not the run's record of it: every action is sent to this
// process before it is applied. A failure is replayed in fresh processes
// and cut down to the fewest actions that still give it (the last actions
// first, then any part, as delta debugging does); the seed, the failure and
// that script are printed, and the script is written to the scratch folder,
// ready for --replay and for a regression test.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include "generator.hpp"
#include "io/file_io.hpp"
#include "session.hpp"
#include "temp_dir.hpp"

namespace cidrova::monkey {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::uint64_t seed = 1;
    double seconds = 0;        // 0: no time limit
    std::uint64_t events = 0;  // 0: no limit on the number of actions
    std::uint64_t segment = 20000;
    bool large = false;
    double hang_seconds = 300;
    double shrink_seconds = 1800;
    Limits limits;
    std::filesystem::path scratch;
    std::optional<std::filesystem::path> replay;
    bool trace = false;
    std::optional<std::filesystem::path> record;  // every segment's script, appended
};

std::uint64_t mix(std::uint64_t seed, std::uint64_t n) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (n + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// [SECTION] Children

// What a child process reports, one line each: "A <action>" before it
// applies an action, "F <invariant>\t<detail>" for a broken invariant,
// "S <frames> <worst frame> <peak memory> <frames per page…>" when done.
class Reporter {
public:
    explicit Reporter(int fd) : fd_(fd) {}
    void line(const std::string& text) {
        if (!write_all(fd_, text + '\n')) ::_exit(4);
    }

private:
    int fd_;
};

struct Outcome {
    bool ok = false;
    std::string kind;    // the same text for the same fault
    std::string detail;
    std::vector<std::string> actions;  // as the child sent them
    std::string stats;
    std::string worst_action;  // the action the slowest frame belonged to
};

// The kind of a sanitizer's report in a child's log.
std::string sanitizer_kind(const std::filesystem::path& log) {
    const auto text = read_whole_file(log);
    if (!text) return "";
    for (const char* marker : {"ERROR: AddressSanitizer: ", "ERROR: LeakSanitizer: ", "runtime error: "}) {
        const std::size_t at = text->find(marker);
        if (at == std::string::npos) continue;
        std::size_t end = text->find_first_of(" \n", at + std::strlen(marker));
        if (std::strcmp(marker, "runtime error: ") == 0) end = text->find('\n', at);
        return text->substr(at, end - at);
    }
    return "";
}

// Runs `body` in a child process writing its output to `log`; a child that
// sends nothing for hang_seconds is stopped and reported as a hang.
Outcome run_child(const std::function<void(Reporter&)>& body, double hang_seconds,
                  const std::filesystem::path& log) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    std::cout.flush();
    std::cerr.flush();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::close(out);
        }
        Reporter r(fds[1]);
        body(r);
        std::fflush(nullptr);
        // A normal exit, so that LeakSanitizer looks for leaks.
        std::exit(0);
    }
    ::close(fds[1]);

    Outcome o;
    std::string buffer;
    bool hung = false;
    char chunk[65536];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(hang_seconds * 1000));
        if (ready == 0) {
            hung = true;
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t nl; (nl = buffer.find('\n', start)) != std::string::npos; start = nl + 1) {
            const std::string line = buffer.substr(start, nl - start);
            if (line.rfind("A ", 0) == 0) {
                o.actions.push_back(line.substr(2));
            } else if (line.rfind("F ", 0) == 0) {
                const std::size_t tab = line.find('\t');
                o.kind = line.substr(2, tab - 2);
                o.detail = tab == std::string::npos ? "" : line.substr(tab + 1);
            } else if (line.rfind("S ", 0) == 0) {
                o.stats = line.substr(2);
            } else if (line.rfind("W ", 0) == 0) {
                o.worst_action = line.substr(2);
            }
        }
        buffer.erase(0, start);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);

    if (hung) {
        o.kind = "hang";
        o.detail = "no action finished for " + std::to_string(static_cast<int>(hang_seconds)) + " s";
    } else if (!o.kind.empty()) {
        // A broken invariant, already read.
    } else if (WIFSIGNALED(status)) {
        o.kind = "signal " + std::to_string(WTERMSIG(status));
        o.detail = strsignal(WTERMSIG(status));
    } else if (WEXITSTATUS(status) != 0) {
        const std::string kind = sanitizer_kind(log);
        o.kind = kind.empty() ? "exit status " + std::to_string(WEXITSTATUS(status)) : kind;
        o.detail = "see " + log.string();
    } else {
        o.ok = true;
    }
    return o;
}

// The child's side of a run of a script, and of a random segment.
void report_failure(Reporter& r, const Failure& f) { r.line("F " + f.invariant + "\t" + f.detail); }

void report_stats(Reporter& r, const Session& s) {
    const FrameStats& st = s.invariants().stats();
    std::ostringstream out;
    out << st.frames << " " << st.worst_frame << " " << st.peak_heap << " " << st.peak_text << " "
        << st.recomputations;
    for (const std::uint64_t n : st.frames_per_page) out << " " << n;
    for (const std::uint64_t n : st.seen) out << " " << n;
    out << " " << st.input_events << " " << st.typed_characters;
    const PlanCheckCounts& p = s.invariants().plan_counts();
    out << " " << p.trees << " " << p.views << " " << p.read_back << " " << p.saves << " " << p.refusals;
    r.line("W " + st.worst_frame_action);
    r.line("S " + out.str());
}

Outcome replay(const Script& script, const Options& o, const std::filesystem::path& log) {
    return run_child(
        [&](Reporter& r) {
            std::optional<Failure> failure;
            {
                Session session(script.header, o.scratch / "replay", o.limits);
                for (const Action& a : script.actions) {
                    r.line("A " + to_line(a));
                    if ((failure = session.apply(a))) break;
                }
                if (!failure) failure = session.close();
            }
            if (failure) {
                report_failure(r, *failure);
                std::fflush(nullptr);
                ::_exit(3);
            }
        },
        o.hang_seconds, log);
}

// [SECTION] Shrinking

// The fewest actions (and the plainest start) that still give the failure
// of `kind`: the shortest failing tail of the script, then delta debugging
// over what is left, while time remains.
Script shrink(Script script, const std::string& kind, const Options& o) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(o.shrink_seconds);
    const auto log = o.scratch / "shrink.log";
    std::size_t tries = 0;
    const auto fails = [&](const Script& s) {
        ++tries;
        const Outcome out = replay(s, o, log);
        return !out.ok && out.kind == kind;
    };
    const auto progress = [&](const char* step) {
        std::cerr << "monkey: shrinking (" << step << "): " << script.actions.size() << " actions after " << tries
                  << " replays\n";
    };

    const std::size_t n = script.actions.size();
    for (std::size_t tail = 1; tail < n && Clock::now() < deadline; tail *= 2) {
        Script s{script.header, {script.actions.end() - static_cast<std::ptrdiff_t>(tail), script.actions.end()}};
        if (fails(s)) {
            script = std::move(s);
            break;
        }
    }
    progress("tail");

    std::size_t parts = 2;
    while (script.actions.size() >= 2 && Clock::now() < deadline) {
        const std::size_t size = script.actions.size();
        const std::size_t chunk = (size + parts - 1) / parts;
        bool reduced = false;
        for (std::size_t start = 0; start < size && Clock::now() < deadline; start += chunk) {
            Script s{script.header, {}};
            for (std::size_t i = 0; i < size; ++i) {
                if (i < start || i >= start + chunk) s.actions.push_back(script.actions[i]);
            }
            if (fails(s)) {
                script = std::move(s);
                parts = std::max<std::size_t>(parts - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (parts >= size) break;
            parts = std::min(size, parts * 2);
        }
    }
    progress("parts");

    // The plainest start that still fails.
    for (const auto plain : {&Header::settings, &Header::locale}) {
        Script s = script;
        s.header.*plain = std::nullopt;
        if (s.header != script.header && Clock::now() < deadline && fails(s)) script = std::move(s);
    }
    Script s = script;
    s.header.width = 800;
    s.header.height = 600;
    if (s.header != script.header && Clock::now() < deadline && fails(s)) script = std::move(s);
    return script;
}

// [SECTION] The run

struct Totals {
    std::uint64_t actions = 0;
    std::uint64_t frames = 0;
    double worst_frame = 0;
    std::string worst_action;
    std::size_t peak_heap = 0;
    std::size_t peak_text = 0;
    std::uint64_t recomputations = 0;
    std::uint64_t input_events = 0;
    std::uint64_t typed_characters = 0;
    PlanCheckCounts plan;
    std::vector<std::uint64_t> frames_per_page = std::vector<std::uint64_t>(std::size(PAGES));
    std::vector<std::uint64_t> seen = std::vector<std::uint64_t>(std::size(SEEN_NAMES));
    void add(const std::string& stats, const std::string& slowest, std::uint64_t segment_actions) {
        actions += segment_actions;
        std::istringstream in(stats);
        std::uint64_t f = 0, recomputed = 0;
        double worst = 0;
        std::size_t heap = 0, text = 0;
        in >> f >> worst >> heap >> text >> recomputed;
        frames += f;
        recomputations += recomputed;
        if (worst > worst_frame) {
            worst_frame = worst;
            worst_action = slowest;
        }
        peak_heap = std::max(peak_heap, heap);
        peak_text = std::max(peak_text, text);
        for (auto* counts : {&frames_per_page, &seen}) {
            for (auto& n : *counts) {
                std::uint64_t v = 0;
                in >> v;
                n += v;
            }
        }
        std::uint64_t events = 0, typed = 0;
        in >> events >> typed;
        input_events += events;
        typed_characters += typed;
        PlanCheckCounts p;
        in >> p.trees >> p.views >> p.read_back >> p.saves >> p.refusals;
        plan.trees += p.trees;
        plan.views += p.views;
        plan.read_back += p.read_back;
        plan.saves += p.saves;
        plan.refusals += p.refusals;
    }
};

void print_totals(const Totals& t, double seconds, std::uint64_t segments) {
    std::cout << "monkey: " << t.actions << " actions (" << t.input_events << " input events and " << t.typed_characters
              << " typed characters), " << t.frames << " frames, " << segments << " segments in "
              << static_cast<std::uint64_t>(seconds) << " s; slowest frame " << t.worst_frame * 1000
              << " ms (in: " << t.worst_action.substr(0, 100) << "); peak memory " << (t.peak_heap >> 20) << " MiB with " << (t.peak_text >> 10)
              << " KiB of text; " << t.recomputations << " results checked; frames per page:";
    for (std::size_t i = 0; i < std::size(PAGES); ++i) std::cout << " " << PAGES[i].settings_name << " " << t.frames_per_page[i];
    std::cout << "\nmonkey: frames that showed:";
    for (std::size_t i = 0; i < std::size(SEEN_NAMES); ++i) {
        std::cout << (i ? ", " : " ") << SEEN_NAMES[i] << " " << t.seen[i];
    }
    std::cout << "\nmonkey: the plan: " << t.plan.trees << " trees against the reference, " << t.plan.views
              << " views against theirs, " << t.plan.read_back << " files read back, " << t.plan.saves
              << " files written by the page, " << t.plan.refusals << " refusals and failures shown" << std::endl;
}

int random_run(const Options& o) {
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(o.seconds > 0 ? o.seconds : 1e9);
    Totals totals;
    auto last_report = start;
    std::uint64_t segments = 0;
    for (std::uint64_t segment = 0;; ++segment) {
        if (o.events > 0 && totals.actions >= o.events) break;
        if (Clock::now() >= deadline) break;
        const std::uint64_t segment_seed = mix(o.seed, segment);
        const std::uint64_t count = o.events > 0 ? std::min(o.segment, o.events - totals.actions) : o.segment;
        Header header;
        {
            // The child makes the same header from the same seed.
            Generator g(segment_seed, o.large);
            header = g.header();
        }
        const auto log = o.scratch / "segment.log";
        Outcome out = run_child(
            [&](Reporter& r) {
                Generator g(segment_seed, o.large);
                const Header h = g.header();
                std::optional<Failure> failure;
                {
                    Session session(h, o.scratch / "run", o.limits);
                    for (std::uint64_t i = 0; i < count && Clock::now() < deadline; ++i) {
                        const Action a = g.next(session.harness());
                        const std::string line = to_line(a);
                        // The script must read back as the action it came from,
                        // or a failure could not be replayed.
                        if (parse_action(line) != a) {
                            failure = Failure{"script_form", line};
                            break;
                        }
                        r.line("A " + line);
                        if ((failure = session.apply(a))) break;
                    }
                    if (!failure) failure = session.close();
                    if (!failure) report_stats(r, session);
                }
                if (failure) {
                    report_failure(r, *failure);
                    std::fflush(nullptr);
                    ::_exit(3);
                }
            },
            o.hang_seconds, log);

        if (!out.ok) {
            std::cout << "monkey: FAILED: seed " << o.seed << ", segment " << segment << " (segment seed "
                      << segment_seed << "), action " << out.actions.size() << "\n  " << out.kind << ": " << out.detail
                      << std::endl;
            if (const auto text = read_whole_file(log); text && !text->empty()) {
                std::cout << "--- the segment's output ---\n" << text->substr(0, 20000) << "\n---" << std::endl;
            }
            Script script{header, {}};
            for (const std::string& line : out.actions) script.actions.push_back(*parse_action(line));
            const auto full = o.scratch / ("failure-" + std::to_string(o.seed) + "-full.script");
            std::ofstream(full) << to_text(script);
            const Outcome again = replay(script, o, o.scratch / "replay.log");
            if (again.ok || again.kind != out.kind) {
                std::cout << "monkey: the failure did not come back in a fresh process (it gave "
                          << (again.ok ? std::string("no failure") : again.kind) << "); the whole segment is in "
                          << full << std::endl;
                return 1;
            }
            const Script small = shrink(std::move(script), out.kind, o);
            const auto path = o.scratch / ("failure-" + std::to_string(o.seed) + ".script");
            std::ofstream(path) << to_text(small);
            std::cout << "monkey: the fewest actions found that give " << out.kind << " (" << small.actions.size()
                      << "), in " << path << ":\n"
                      << to_text(small) << std::endl;
            return 1;
        }
        totals.add(out.stats, out.worst_action, out.actions.size());
        ++segments;
        if (o.record) {
            Script script{header, {}};
            for (const std::string& line : out.actions) script.actions.push_back(*parse_action(line));
            std::ofstream(*o.record, std::ios::app) << "# segment " << segment << "\n" << to_text(script);
        }
        if (Clock::now() - last_report > std::chrono::seconds(60)) {
            last_report = Clock::now();
            print_totals(totals, std::chrono::duration<double>(Clock::now() - start).count(), segment + 1);
        }
    }
    std::cout << "monkey: seed " << o.seed << " passed" << std::endl;
    print_totals(totals, std::chrono::duration<double>(Clock::now() - start).count(), segments);
    return 0;
}

int replay_file(const Options& o) {
    const auto text = read_whole_file(*o.replay);
    if (!text) {
        std::cerr << "monkey: cannot read " << *o.replay << "\n";
        return 2;
    }
    const Script script = parse_script(*text);
    std::optional<ScriptFailure> failure;
    Session session(script.header, o.scratch / "replay", o.limits);
    for (std::size_t i = 0; i < script.actions.size() && !failure; ++i) {
        if (auto f = session.apply(script.actions[i])) failure = ScriptFailure{*f, i};
        if (!o.trace) continue;
        // Each action with what the window holds after it.
        const CidrovaApp& app = session.harness().app();
        std::cout << to_line(script.actions[i]).substr(0, 200) << "\n    " << page_of(app.calc_mode).settings_name
                  << ": address " << quoted(app.calculator.address_input.substr(0, 60)) << " prefix "
                  << quoted(app.calculator.prefix_input.substr(0, 20)) << " split " << quoted(app.calculator.split_prefix_input.substr(0, 20))
                  << " result " << (app.calculator.result ? app.calculator.result->subnet.cidr() : app.calculator.error.value_or("-"))
                  << " map " << app.calculator.map_subnets.size() << " undo " << app.calculator.undo_stack.size() << " frame "
                  << session.harness().last_frame_seconds() * 1000 << " ms\n";
        const PlanPage& plan = app.plan;
        std::cout << "    plan: " << (plan.doc.path ? plan.doc.path->filename().string() : "untitled") << " rows "
                  << plan.doc.plan.rows().size() << " lines " << plan.view.lines.size() << " shown "
                  << plan.view.visible.size() << (plan_page::unsaved(plan) ? " unsaved" : "") << " error "
                  << quoted(plan.error.value_or("-").substr(0, 120)) << "\n";
    }
    if (!failure) {
        if (auto f = session.close()) failure = ScriptFailure{*f, script.actions.size()};
    }
    const FrameStats& st = session.invariants().stats();
    std::cout << "monkey: " << script.actions.size() << " actions (" << st.input_events << " input events and " << st.typed_characters
              << " typed characters), " << st.frames << " frames; slowest frame "
              << st.worst_frame * 1000 << " ms (in: " << st.worst_frame_action.substr(0, 100) << "); peak memory "
              << (st.peak_heap >> 20) << " MiB" << std::endl;
    if (!failure) {
        std::cout << "monkey: no failure" << std::endl;
        return 0;
    }
    std::cout << "monkey: action " << failure->action << ": " << failure->failure.invariant << ": "
              << failure->failure.detail << std::endl;
    return 1;
}

// [SECTION] Options

int usage() {
    std::cerr << "usage: monkey [--seed N] [--seconds S] [--events N] [--segment N] [--large]\n"
                 "              [--frame-bound SECONDS] [--hang SECONDS] [--shrink-seconds S] [--scratch DIR]\n"
                 "              [--record FILE]\n"
                 "       monkey --replay SCRIPT [--trace]\n";
    return 2;
}

}  // namespace
}  // namespace cidrova::monkey

int main(int argc, char** argv) {
    using namespace cidrova::monkey;
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--seed") {
                o.seed = std::stoull(value());
            } else if (arg == "--seconds") {
                o.seconds = std::stod(value());
            } else if (arg == "--events") {
                o.events = std::stoull(value());
            } else if (arg == "--segment") {
                o.segment = std::max<std::uint64_t>(1, std::stoull(value()));
            } else if (arg == "--large") {
                o.large = true;
            } else if (arg == "--frame-bound") {
                o.limits.frame_seconds = std::stod(value());
            } else if (arg == "--hang") {
                o.hang_seconds = std::stod(value());
            } else if (arg == "--shrink-seconds") {
                o.shrink_seconds = std::stod(value());
            } else if (arg == "--scratch") {
                o.scratch = value();
            } else if (arg == "--replay") {
                o.replay = value();
            } else if (arg == "--record") {
                o.record = value();
            } else if (arg == "--trace") {
                o.trace = true;
            } else {
                return usage();
            }
        } catch (const std::exception&) {
            return usage();
        }
    }
    std::optional<cidrova::testing::TempDir> own_scratch;
    if (o.scratch.empty()) {
        try {
            own_scratch.emplace("monkey");
        } catch (const std::system_error&) {
            return 2;
        }
        o.scratch = own_scratch->path();
    }
    std::filesystem::create_directories(o.scratch);
    std::cout << "monkey: seed " << o.seed << ", scratch folder " << o.scratch.string() << std::endl;
    const int status = o.replay ? replay_file(o) : random_run(o);
    // A failure's scripts stay for the user; a clean run leaves nothing.
    if (status != 0 && own_scratch) own_scratch->keep();
    return status;
}
