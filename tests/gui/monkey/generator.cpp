// The random driver's choices.
#include "generator.hpp"

#include <array>

#include "model/plan_page.hpp"
#include "pages.hpp"
#include "text/strings.hpp"

namespace cidrova::monkey {

namespace {

// Passing position 0 to rfind allows a match at the very start only, so the rest of the string is
// not searched. An empty prefix matches every name.
bool starts_with(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

bool ends_with(const std::string& s, std::string_view suffix) {
    // The size test has to come first: for a name shorter than the suffix the subtraction would
    // wrap round and compare would throw.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The text fields of every page go by these names (page/field); the
// calculator's input mode radio buttons are "calculator/mode/…".
// The Plan page's fields: the selected block's (but its status, a list),
// and those of the edits.
bool is_plan_field(const std::string& name) {
    // The status test is on the prefix, so it drops both the list "plan/field/status" and its
    // entries, such as "plan/field/status/active".
    if (starts_with(name, "plan/field/")) return !starts_with(name, "plan/field/status");
    return name == "plan/add_prefix" || name == "plan/add_name" || name == "plan/network" || name == "plan/split_prefix";
}

bool is_field(const std::string& name) {
    // Plan names are settled before the suffixes are tried, because some of its buttons end like
    // fields: "plan/split" would match "/split" and be typed into.
    if (starts_with(name, "plan/")) return is_plan_field(name);
    static constexpr std::array<std::string_view, 11> SUFFIXES = {
        "/address", "/prefix", "/hosts", "/subnets", "/split", "/name", "/input", "/input_a", "/input_b", "/blocks",
        "/mac"};
    // Checked before the suffixes, as a radio button named after a field, say
    // "calculator/mode/hosts", would otherwise count as the field.
    if (name.find("/mode/") != std::string::npos) return false;
    for (const std::string_view s : SUFFIXES) {
        if (ends_with(name, s)) return true;
    }
    return false;
}

// A fraction of an item's size, in 64ths, so the script's text is short.
float fraction(Rng& rng) { return static_cast<float>(pick(rng, 1, 63)) / 64.0f; }

// The list must not be empty, since size() - 1 would wrap round; callers test for that first. The
// result refers into the list, so it lasts only as long as the list does.
const std::string& any(Rng& rng, const std::vector<std::string>& names) {
    return names[pick<std::size_t>(rng, 0, names.size() - 1)];
}

// The page's place in the list of pages.
int page_index(CalcMode mode) {
    for (std::size_t i = 0; i < std::size(PAGES); ++i) {
        if (PAGES[i].mode == mode) return static_cast<int>(i);
    }
    // A mode that is not in PAGES gives the first page.
    return 0;
}

}  // namespace

// All choices draw from this one generator, header() included. Adding, dropping or reordering a
// single draw therefore changes everything that follows it for the same seed.
Generator::Generator(std::uint64_t seed, bool large_files) : rng_(seed), large_files_(large_files) {}

Header Generator::header() {
    Header h;
    // The smallest window pins both sides to the low ends of the ranges below. Picked separately,
    // 720 and 400 would hardly ever meet: 1 in 881 times 1 in 701.
    const bool smallest = chance(rng_, 0.15);
    h.width = smallest ? 720 : pick(rng_, 720, 1600);
    h.height = smallest ? 400 : pick(rng_, 400, 1100);
    static constexpr std::array<const char*, 8> LOCALES = {"en_US.UTF-8", "de_DE.UTF-8", "ja_JP", "zh_TW.UTF-8",
                                                           "th_TH",       "ru_RU",       "C",     "xx_YY"};
    if (chance(rng_, 0.7)) h.locale = one_of(rng_, LOCALES);
    // Five equally likely cases: none, a plausible file (two of the five), a fixed odd one, and
    // raw bytes in the default case.
    switch (pick(rng_, 0, 4)) {
        case 0: break;  // no settings file
        case 1:
        case 2: {
            // One of the files the program writes, or close to it.
            std::string text = chance(rng_, 0.5) ? "theme=Light\n" : "theme=Dark\n";
            text += chance(rng_, 0.3) ? "ip_version=V6\n" : "ip_version=V4\n";
            const Page& page = PAGES[pick<std::size_t>(rng_, 0, std::size(PAGES) - 1)];
            text += "calc_mode=" + std::string(page.settings_name) + "\n";
            // The last line gets no newline, so the reader also meets a file that ends in the
            // middle of a line.
            text += "language=" + std::string(lang_code(static_cast<Lang>(pick<std::size_t>(rng_, 0, LANG_COUNT - 1))));
            h.settings = text;
            break;
        }
        // Spaces round the equals sign, a carriage return, a key given twice, an empty value, an
        // unknown language, a line with neither key nor value, and an end without a newline.
        case 3: h.settings = "theme = light\r\ncalc_mode=VLSM\nlanguage=\nlanguage=xx\n=\n#"; break;
        default: {
            // The length may be 0. Each byte is then overwritten with the low bits of a draw, so
            // zeros, line ends and broken UTF-8 can all occur.
            std::string bytes(pick<std::size_t>(rng_, 0, 64), '\0');
            for (char& c : bytes) c = static_cast<char>(rng_());
            h.settings = bytes;
            break;
        }
    }
    // Now and then a window crashed with a plan unsaved.
    if (chance(rng_, 0.06)) {
        // Small plans are asked for here whatever large_files_ says. What random_plan returns need
        // not be a plan, hence the kind test before it becomes the recovery content.
        Content c = random_plan(rng_, false);
        if (is_plan_kind(c.kind)) h.recovery = c;
    }
    return h;
}

// Aims at a named item by a fraction of its size, or at a point in window coordinates. An empty
// list is allowed and leads to the point, so callers need no test of their own.
Target Generator::target(const std::vector<std::string>& names, const Harness& h) {
    Target t;
    if (!names.empty() && chance(rng_, 0.85)) {
        t.item = any(rng_, names);
        t.fx = fraction(rng_);
        t.fy = fraction(rng_);
    } else {
        // Anywhere in the window, now and then a little outside it.
        const ImVec2 size = h.size();
        // In a window 720 wide this gives -8 to 728, so presses just past each edge are tried too.
        t.x = static_cast<float>(pick(rng_, -8, static_cast<int>(size.x) + 8));
        t.y = static_cast<float>(pick(rng_, -8, static_cast<int>(size.y) + 8));
    }
    return t;
}

// Builds the action and hands it back without queueing it, so next() can return it at once.
Action Generator::pointer(Action::Kind kind, const std::vector<std::string>& names, const Harness& h) {
    Action a;
    a.kind = kind;
    a.at = target(names, h);
    return a;
}

// All the chords travel in one action. For presses that should come as separate actions, queue one
// call per chord.
Action Generator::keys(std::vector<Chord> chords) {
    Action a;
    a.kind = Action::Kind::Keys;
    a.chords = std::move(chords);
    return a;
}

// The careless counterpart of queue_fill: the text is random rather than suited to the field, and
// selecting the old text first is left to chance.
void Generator::queue_typing(const std::string& field) {
    Action click;
    click.kind = Action::Kind::Click;
    click.at = Target{field, fraction(rng_), fraction(rng_), 0, 0};
    queued_.push_back(click);
    // Without this step, in three cases of ten, the typed text joins what the field already holds
    // instead of replacing it.
    if (chance(rng_, 0.7)) queued_.push_back(keys({Chord{true, false, chance(rng_, 0.3), "a"}}));
    Action type;
    type.kind = Action::Kind::Type;
    type.text = random_field_text(rng_);
    if (chance(rng_, 0.05)) type.text = std::string(pick<std::size_t>(rng_, 4000, 20000), '1');  // a long line
    queued_.push_back(type);
    // Mostly the field is left with the cursor in it, so the next action meets an edit still in
    // progress.
    if (chance(rng_, 0.2)) queued_.push_back(keys({Chord{false, false, false, chance(rng_, 0.5) ? "enter" : "tab"}}));
}

void Generator::queue_keys(std::vector<Chord> chords) { queued_.push_back(keys(std::move(chords))); }

void Generator::queue_select_all(const std::string& field) {
    // The click has to come first: it puts the cursor in the field, and Control+A then acts on
    // that field's text.
    queue_click(field);
    queue_keys({Chord{true, false, false, "a"}});
}

void Generator::queue_type(std::string text) {
    Action type;
    type.kind = Action::Kind::Type;
    type.text = std::move(text);
    queued_.push_back(std::move(type));
}

void Generator::queue_click(const std::string& item) {
    Action click;
    click.kind = Action::Kind::Click;
    // The target is kept as a name, not a position. So a click can be queued for something not yet
    // on screen, such as a menu entry that an earlier queued click brings up.
    click.at = Target{item, fraction(rng_), fraction(rng_), 0, 0};
    queued_.push_back(click);
}

// Goes from the special to the general: Plan and builder fields are settled by their page, the
// rest by the end of their name. The text is chosen from the app's state at the time of the call,
// not at the time it is typed.
std::string Generator::valid_text(const std::string& field, const Harness& h) {
    const CidrovaApp& app = h.app();
    if (starts_with(field, "plan/")) return plan_text(field, h);
    // The address builder: prefixes of the lengths EUI-64 and NAT64 take,
    // MACs in every spelling, the addresses to embed or read out.
    if (starts_with(field, "builder/")) {
        static constexpr std::array<const char*, 8> PREFIXES = {
            "2001:db8::/32", "2001:db8:100::/40", "2001:db8:122::/48", "2001:db8:122:300::/56",
            "2001:db8:122:344::/64", "64:ff9b::/96", "2001:db8:1:2::/64", "fd00::/48"};
        static constexpr std::array<const char*, 5> MACS = {"00:1a:2b:3c:4d:5e", "00-1A-2B-3C-4D-5E", "001a.2b3c.4d5e",
                                                            "02:00:5e:10:00:01", "01:00:5e:00:00:01"};
        if (ends_with(field, "/prefix")) return one_of(rng_, PREFIXES);
        if (ends_with(field, "/mac")) return one_of(rng_, MACS);
        // Extracting reads an IPv4 address out of an IPv6 one, so the field wants IPv6 text;
        // embedding wants the IPv4 address, given below.
        if (app.calculator.builder.nat64_extract) return chance(rng_, 0.5) ? "64:ff9b::192.0.2.33" : random_address(rng_, 6);
        return random_address(rng_, 4);
    }
    // The VLSM page counts as IPv4 whatever version the app is set to.
    const bool v4 = app.ip_version == IpVersion::V4 || app.calc_mode == CalcMode::Vlsm;
    const int family = v4 ? 4 : 6;
    if (ends_with(field, "/address")) return random_address(rng_, family);
    if (ends_with(field, "/prefix")) return std::to_string(v4 ? pick(rng_, 8, 30) : pick(rng_, 16, 124));
    if (ends_with(field, "/split")) {
        // A few blocks, now and then the most the map lists.
        const int prefix = app.calculator.result ? app.calculator.result->subnet.prefix() : 24;
        const int width = v4 ? 32 : 128;
        // From a /24 result the usual step gives /25 to /30, 2 to 64 blocks. The rare one gives
        // /33 or more and is cut to /32. From an IPv6 /48 it gives /57 to /65, 512 to 131072
        // blocks.
        return std::to_string(std::min(width, prefix + (chance(rng_, 0.9) ? pick(rng_, 1, 6) : pick(rng_, 9, 17))));
    }
    if (ends_with(field, "/hosts")) return std::to_string(chance(rng_, 0.8) ? pick(rng_, 1, 300) : pick(rng_, 301, 70000));
    if (ends_with(field, "/subnets")) return std::to_string(pick(rng_, 1, 64));
    // The Sets page's block size: mostly one that yields a few blocks, now and
    // then one past what the page lists.
    if (ends_with(field, "/blocks")) return std::to_string(v4 ? pick(rng_, 16, 32) : pick(rng_, 48, 128));
    if (ends_with(field, "/name")) {
        // Besides plain words, names in other scripts, and one holding a bar, a colon and a
        // backslash.
        static constexpr std::array<const char*, 6> NAMES = {"Sales", "Lab", "Office", "Büro", "サーバー", "a|b:c\\"};
        return one_of(rng_, NAMES);
    }
    // What remains are the list inputs: usually 2 to 12 entries, one time in five 13 to 400.
    return random_list(rng_, chance(rng_, 0.8) ? pick<std::size_t>(rng_, 2, 12) : pick<std::size_t>(rng_, 13, 400),
                       chance(rng_, 0.8) ? family : 0);
}

void Generator::queue_fill(const std::vector<std::string>& fields, const Harness& h) {
    for (const std::string& field : fields) {
        // A field is skipped now and then, so a page is also tried with one value missing or left
        // from before.
        if (chance(rng_, 0.15)) continue;
        queue_select_all(field);
        // All the texts are picked here, before any is typed. A split length thus rests on the
        // result shown now, not on the one the other new values will give.
        queue_type(valid_text(field, h));
    }
    if (chance(rng_, 0.3)) queue_click("vlsm/add");
    // The field's options: a cloud's rules (the list, then one of its
    // entries, the way back to a plain network too) and nibble boundaries.
    for (const char* list : {"calculator/cloud", "vlsm/cloud"}) {
        // The draw is made only when the list is on screen, as the presence test comes first.
        if (!h.has(list) || !chance(rng_, 0.2)) continue;
        // Two clicks, in this order: the first opens the list, and the second needs the entry it
        // brings up.
        queue_click(list);
        static constexpr std::array<const char*, 5> CODES = {"none", "aws", "azure", "gcp", "oci"};
        queue_click(std::string("cloud:") + one_of(rng_, CODES));
    }
    if (h.has("calculator/nibble") && chance(rng_, 0.2)) queue_click("calculator/nibble");
}

// The list of blocks must not be empty. It is the one from the last frame and is not renewed
// between steps, so after a split or join a later step may name a block that is gone.
void Generator::queue_map_edits(const std::vector<std::string>& blocks) {
    const int steps = pick(rng_, 3, 10);
    for (int i = 0; i < steps; ++i) {
        const std::string& block = any(rng_, blocks);
        // Out of ten: four context menus, two double clicks, two plain clicks, two rounds of undo
        // or redo.
        const int roll = pick(rng_, 0, 9);
        if (roll < 4) {
            Action menu;
            menu.kind = Action::Kind::RightClick;
            menu.at = Target{block, fraction(rng_), fraction(rng_), 0, 0};
            queued_.push_back(menu);
            static constexpr std::array<const char*, 4> ENTRIES = {"map/menu/split", "map/menu/join_next",
                                                                   "map/menu/join_previous", "map/menu/copy_cidr"};
            queue_click(one_of(rng_, ENTRIES));
        } else if (roll < 6) {
            Action split;
            split.kind = Action::Kind::DoubleClick;
            split.at = Target{block, fraction(rng_), fraction(rng_), 0, 0};
            queued_.push_back(split);
        } else if (roll < 8) {
            // The table row is named without checking that it is shown; a short table may have
            // fewer than nine.
            queue_click(chance(rng_, 0.5) ? block : "table/row/" + std::to_string(pick(rng_, 0, 8)));
        } else {
            // One chord is copied one to three times, so a round is all undo or all redo, unlike
            // the mixed bursts in next().
            std::vector<Chord> chords(static_cast<std::size_t>(pick(rng_, 1, 3)),
                                      Chord{true, false, chance(rng_, 0.3), chance(rng_, 0.6) ? "z" : "y"});
            queued_.push_back(keys(std::move(chords)));
        }
    }
}


// [SECTION] The Plan page

// What a user types into a field of the Plan page: mostly what the field
// takes for the selected block, now and then what it refuses.
std::string Generator::plan_text(const std::string& field, const Harness& h) {
    const PlanPage& page = h.app().plan;
    const auto node = plan_page::selected_node(page);
    // The block to suit is the selected node's network; failing that, the selected free space, or
    // the block of the selection; with nothing selected there is none, and the code below makes up
    // a base.
    const std::optional<Subnet> block =
        node ? std::optional<Subnet>(page.doc.plan.network(*node))
             : page.view.selection ? std::optional<Subnet>(page.view.selection->free.value_or(page.view.selection->block.network))
                                   : std::nullopt;
    if (chance(rng_, 0.08)) return random_field_text(rng_);  // anything at all
    if (field == "plan/add_prefix" || field == "plan/split_prefix") {
        const int base = block ? block->prefix() : pick(rng_, 0, 64);
        const int width = block ? static_cast<int>(block->width()) : 128;
        const bool far = field == "plan/split_prefix" && chance(rng_, 0.1);  // past the most a split makes
        // Splitting a /24 usually asks for /25 to /28, 2 to 16 blocks; an IPv6 /48 with the far
        // step asks for /63 to /66, 32768 blocks and up. The cap keeps a /32 in IPv4 at /32, which
        // is no longer than the block itself.
        const int prefix = std::min(width, base + (far ? pick(rng_, 15, 18) : pick(rng_, 1, field == "plan/split_prefix" ? 4 : 8)));
        // Up to 200, so shorter than the block, or past the 128 bits of IPv6, are both possible.
        if (chance(rng_, 0.05)) return std::to_string(pick(rng_, 0, 200));
        return (chance(rng_, 0.1) ? "/" : "") + std::to_string(prefix);
    }
    if (field == "plan/network" || field == "plan/field/prefix") {
        // With a block, six in ten lie inside it and one is the block itself. Without one, rolls 0
        // to 6 match nothing here and fall through to the random network at the end.
        const int roll = pick(rng_, 0, 9);
        if (block && roll < 6) return inside(rng_, *block, 8).cidr();
        if (block && roll == 6) return block->cidr();  // the block itself: there already
        if (roll == 7) return near_valid_network(rng_);
        if (roll == 8) return chance(rng_, 0.5) ? "::/0" : "0.0.0.0/0";
        return random_network(rng_, 0);
    }
    if (field == "plan/field/vlan") {
        // Usable VLAN numbers run from 1 to 4094, so 4094 is the last that fits, and 0 and 4095
        // lie just outside. Two entries carry the number inside a name.
        static constexpr std::array<const char*, 8> VLANS = {"10", "VLAN 20", "Servers (30)", "4094", "4095", "0", "", "x"};
        return chance(rng_, 0.3) ? std::to_string(pick(rng_, 1, 4094)) : one_of(rng_, VLANS);
    }
    // Separators, quotes, outer spaces, a spreadsheet formula and a byte that UTF-8 does not
    // allow. One literal is written in two pieces because the "e" after it would otherwise be read
    // as part of the hex escape.
    static constexpr std::array<const char*, 12> TEXTS = {
        "Servers", "Lab", "Büro 2", "サーバー", "a;b,c|d", "say \"hi\"", " padded ", "=SUM(A1)", "\xE2\x80\xAE" "evil",
        "x\xFF", "", "ops,prod"};
    if (chance(rng_, 0.02)) return std::string(pick<std::size_t>(rng_, 1000, 6000), 'n');
    return one_of(rng_, TEXTS);
}

// Edits a field of the selected block: click, select all, type, and leave
// it by Return, Tab, a click elsewhere or not at all (it is applied when
// it is left).
void Generator::queue_plan_field(const std::string& field, const Harness& h) {
    if (field == "plan/field/status") {
        queue_click(field);
        static constexpr std::array<const char*, 5> WORDS = {"none", "container", "active", "reserved", "deprecated"};
        // The status is picked from a list: the click above opens it and this one takes an entry,
        // so there is nothing to type or leave.
        queue_click(std::string("plan/field/status/") + one_of(rng_, WORDS));
        return;
    }
    queue_select_all(field);
    queue_type(plan_text(field, h));
    // Five in ten leave by Return, two by Tab, two by a click on the title, and one stays in the
    // field.
    const int leave = pick(rng_, 0, 9);
    if (leave < 5) queue_keys({Chord{false, false, false, "enter"}});
    else if (leave < 7) queue_keys({Chord{false, false, false, "tab"}});
    else if (leave < 9) queue_click("plan/title");
}

// The dialogs a click or key opens, answered before it: a plan to open, a
// place to save to; for a prompt, the dialogs its answer leads to.
void Generator::queue_answers_for(const std::string& item, const Harness& h) {
    const PlanPage& page = h.app().plan;
    const auto answer = [&](Content c) {
        Action a;
        a.kind = Action::Kind::Answer;
        a.content = std::move(c);
        queued_.push_back(a);
    };
    // A plan without a path has nowhere to be saved yet, so a plain save asks for a place just as
    // Save As does.
    const bool untitled = !page.doc.path;
    if (item == "plan/open" || item == "ctrl+o") answer(random_plan(rng_, large_files_));
    if (item == "plan/save_as" || item == "ctrl+shift+s" || ((item == "plan/save" || item == "ctrl+s") && untitled)) {
        answer(random_save_target(rng_));
    }
    if (item == "prompt/save" || item == "prompt/discard") {
        // Order matters when both apply: saving an untitled plan before opening another takes the
        // place to save first, then the plan to open.
        if (item == "prompt/save" && untitled) answer(random_save_target(rng_));
        if (page.prompt.pending.kind == PlanRequest::Kind::Open) answer(random_plan(rng_, large_files_));
    }
}

void Generator::queue_plan_file(const Harness& h) {
    const PlanPage& page = h.app().plan;
    const int roll = pick(rng_, 0, 99);
    // Drawn for every command, the recent list included, where it has no effect.
    const bool by_key = chance(rng_, 0.4);
    std::string item;
    std::vector<Chord> chord;
    if (roll < 15) {
        item = by_key ? "ctrl+n" : "plan/new";
        chord = {Chord{true, false, false, "n"}};
    } else if (roll < 45) {
        item = by_key ? "ctrl+o" : "plan/open";
        chord = {Chord{true, false, false, "o"}};
    } else if (roll < 60) {
        queue_click("plan/recent");
        // The entry is taken from the list as it stands now; with no recent plans the list is
        // merely opened.
        if (!page.recent.empty()) queue_click("plan/recent/" + std::to_string(pick<std::size_t>(rng_, 0, page.recent.size() - 1)));
        return;
    } else if (roll < 85) {
        item = by_key ? "ctrl+s" : "plan/save";
        chord = {Chord{true, false, false, "s"}};
    } else {
        item = by_key ? "ctrl+shift+s" : "plan/save_as";
        chord = {Chord{true, true, false, "s"}};
    }
    // The queue is built as answers, then the file limit if there is one, then the key or click
    // that sets the command off.
    queue_answers_for(item, h);
    // Now and then the disk fills up while the file is written.
    if (starts_with(item, "ctrl+s") || starts_with(item, "plan/save") || starts_with(item, "ctrl+shift+s")) {
        if (chance(rng_, 0.1)) {
            Action limit;
            limit.kind = Action::Kind::FileLimit;
            // Cut to 1 << 30 before the cast, so even a huge table's size fits an int.
            const auto size = static_cast<int>(std::min<std::size_t>(page.doc.plan.table().byte_size(), 1 << 30));
            // A table of 500 bytes gives a limit of 0 to 499, less than its whole size. The lower
            // bound of 1 keeps the range valid for a table of 0 or 1 bytes.
            limit.count = pick(rng_, 0, std::max(1, size - 1));
            queued_.push_back(limit);
        }
    }
    if (by_key) {
        queue_keys(chord);
    } else {
        queue_click(item);
    }
}

// Queues one step, or nothing at all when what the roll needs is missing, such as rows, fields or
// a file path. The caller must therefore look at the queue before taking from it.
void Generator::queue_plan(const Harness& h) {
    const PlanPage& page = h.app().plan;
    std::vector<std::string> rows, toggles, fields;
    for (const auto& [name, rect] : probe::items()) {
        if (starts_with(name, "plan/row/")) rows.push_back(name);
        if (starts_with(name, "plan/toggle/")) toggles.push_back(name);
        // "plan/field/" is 11 characters long, so the search starts after it: "plan/field/status"
        // is kept, while its entry "plan/field/status/active" has a further slash and is dropped.
        if (starts_with(name, "plan/field/") && name.find('/', 11) == std::string::npos) fields.push_back(name);
    }
    const auto maybe_select = [&](double p) {
        if (!rows.empty() && chance(rng_, p)) queue_click(any(rng_, rows));
    };
    // The text is chosen now, while a row click from maybe_select is still waiting in the queue.
    // It suits the block selected before that click, and may not suit the new one.
    const auto fill = [&](const char* field) {
        queue_select_all(field);
        queue_type(plan_text(field, h));
    };
    // Out of a hundred: 20 select a row, 7 open or close one, 13 add by prefix, 8 add a network, 7
    // split, 5 delete, 16 edit a field, 7 undo or redo, 12 use a file command, 3 scroll, 2 change
    // the file on disk.
    const int roll = pick(rng_, 0, 99);
    if (roll < 20) {
        if (!rows.empty()) queue_click(any(rng_, rows));
    } else if (roll < 27) {
        if (!toggles.empty() && chance(rng_, 0.7)) {
            queue_click(any(rng_, toggles));
        } else if (!rows.empty()) {
            Action a;
            a.kind = Action::Kind::DoubleClick;
            a.at = Target{any(rng_, rows), fraction(rng_), fraction(rng_), 0, 0};
            queued_.push_back(a);
        }
    } else if (roll < 40) {
        maybe_select(0.5);
        if (chance(rng_, 0.7)) fill("plan/add_prefix");
        if (chance(rng_, 0.4)) fill("plan/add_name");
        queue_click("plan/add");
    } else if (roll < 48) {
        maybe_select(0.4);
        fill("plan/network");
        if (chance(rng_, 0.3)) fill("plan/add_name");
        queue_click("plan/add_network");
    } else if (roll < 55) {
        maybe_select(0.6);
        fill("plan/split_prefix");
        queue_click("plan/split");
    } else if (roll < 60) {
        maybe_select(0.6);
        queue_click(chance(rng_, 0.7) ? "plan/delete" : "plan/delete_all");
    } else if (roll < 76) {
        maybe_select(0.3);
        if (!fields.empty()) {
            const int edits = chance(rng_, 0.8) ? 1 : pick(rng_, 2, 6);  // a block renamed again and again
            // One field is drawn for all the edits, so a run of them changes the same value over
            // and over.
            const std::string field = any(rng_, fields);
            for (int i = 0; i < edits; ++i) queue_plan_field(field, h);
        }
    } else if (roll < 83) {
        if (chance(rng_, 0.5)) {
            const int n = pick(rng_, 1, 5);
            // Clicked steps all go one way; the key presses in the other branch choose undo or
            // redo afresh for each press.
            const bool redo = chance(rng_, 0.4);
            for (int i = 0; i < n; ++i) queue_click(redo ? "plan/redo" : "plan/undo");
        } else {
            std::vector<Chord> chords;
            const int n = pick(rng_, 1, 30);
            for (int i = 0; i < n; ++i) chords.push_back(Chord{true, false, false, chance(rng_, 0.6) ? "z" : "y"});
            queue_keys(std::move(chords));
        }
    } else if (roll < 95) {
        queue_plan_file(h);
    } else if (roll < 98) {
        Action a;
        a.kind = Action::Kind::Scroll;
        a.at = Target{"plan/table", fraction(rng_), fraction(rng_), 0, 0};
        // Whole and half steps from -40 to 40, 0 among them.
        a.wheel = static_cast<float>(pick(rng_, -80, 80)) / 2.0f;
        queued_.push_back(a);
    } else if (page.doc.path) {
        // Another program changes the file; the page looks once a second.
        Action a;
        a.kind = Action::Kind::Disk;
        const int what = pick(rng_, 0, 9);
        a.content = what < 2 ? Content{"touch", 0, 0} : what < 3 ? Content{"gone", 0, 0} : random_plan(rng_, false);
        // random_plan may give something other than a plan; that is swapped for a small fixed one,
        // while "touch" and "gone" pass as they are.
        if (!is_plan_kind(a.content->kind) && a.content->kind != "touch" && a.content->kind != "gone") a.content = Content{"plan", 20, 1};
        queued_.push_back(a);
        Action idle;
        idle.kind = Action::Kind::Idle;
        // Enough frames in a row without input for the page to come round to its look at the file.
        idle.count = pick(rng_, 60, 70);
        queued_.push_back(idle);
    }
}

// [SECTION] The next action

Action Generator::next(const Harness& h) {
    // A queued sequence is played to its end before anything new is chosen, so no random action
    // gets between a click and its typing. The branches below rely on this: they fill the queue,
    // then call next() again to take its first entry.
    if (!queued_.empty()) {
        Action a = std::move(queued_.front());
        queued_.pop_front();
        return a;
    }

    // What the last frame shows.
    std::vector<std::string> items, texts, fields, loads, exports, popup, blocks, prompts;
    bool plan_page_shown = false;
    for (const auto& [name, rect] : probe::items()) {
        // Texts and examples stay out of the item list, so they are aimed at only by way of the
        // separate draw below.
        if (starts_with(name, "text:") || starts_with(name, "example:")) {
            texts.push_back(name);
            continue;
        }
        items.push_back(name);
        if (is_field(name)) fields.push_back(name);
        // A name can go into several lists at once: a load button is both an item and a load.
        if (ends_with(name, "/load") || ends_with(name, "/load_a") || ends_with(name, "/load_b")) loads.push_back(name);
        if (ends_with(name, "/export")) exports.push_back(name);
        if (starts_with(name, "map/menu/") || starts_with(name, "menu:") || starts_with(name, "lang:") ||
            starts_with(name, "cloud:") || starts_with(name, "plan/recent/") || starts_with(name, "plan/field/status/")) {
            popup.push_back(name);
        }
        if (starts_with(name, "prompt/")) prompts.push_back(name);
        if (starts_with(name, "plan/")) plan_page_shown = true;
        if (starts_with(name, "map/block/")) blocks.push_back(name);
    }
    // Either list may be empty; target() then picks a point in the window.
    const std::vector<std::string>& clickable = !texts.empty() && chance(rng_, 0.1) ? texts : items;

    // An open menu is answered more often than not, and so is a question,
    // with the dialogs its answer leads to answered first.
    if (!popup.empty() && chance(rng_, 0.5)) return pointer(Action::Kind::Click, popup, h);
    if (!prompts.empty() && chance(rng_, 0.6)) {
        const std::string& button = any(rng_, prompts);
        queue_answers_for(button, h);
        queue_click(button);
        return next(h);
    }
    if (plan_page_shown && chance(rng_, 0.3)) {
        queue_plan(h);
        // When queue_plan had nothing to do, the choice goes on below instead of calling next()
        // with an empty queue.
        if (!queued_.empty()) return next(h);
    }
    // Add to Plan under the Calculator's map and the VLSM results.
    for (const char* offer : {"calculator/add_to_plan", "vlsm/add_to_plan"}) {
        if (h.has(offer) && chance(rng_, 0.04)) {
            queue_click(offer);
            return next(h);
        }
    }
    if (!plan_page_shown && chance(rng_, 0.01)) {
        Action a;
        a.kind = Action::Kind::Page;
        a.count = page_index(CalcMode::Plan);
        return a;
    }

    // Now and then a purposeful sequence.
    if (fill_again_ > 0 && !fields.empty()) {
        // The second round after a purposeful fill. It waits for a frame that shows fields, and
        // works on the fields of that frame, including those that came with the result.
        --fill_again_;
        queue_fill(fields, h);
        return next(h);
    }
    if (!blocks.empty() && chance(rng_, 0.1)) {
        queue_map_edits(blocks);
        return next(h);
    }
    if (!fields.empty() && chance(rng_, 0.06)) {
        queue_fill(fields, h);
        fill_again_ = 1;
        return next(h);
    }

    const int roll = pick(rng_, 0, 999);
    int edge = 0;
    // Each call moves the edge up by its weight: the first covers rolls 0 to 219, the second 220
    // to 269. The weights add up to 915, and the other 85 rolls end in the idle action. A call
    // must be made even if its branch cannot apply, or the later ranges shift.
    const auto within = [&](int weight) { return roll < (edge += weight); };

    if (within(220)) return pointer(Action::Kind::Click, clickable, h);
    if (within(50)) return pointer(Action::Kind::RightClick, chance(rng_, 0.4) && !blocks.empty() ? blocks : clickable, h);
    if (within(40)) return pointer(Action::Kind::DoubleClick, chance(rng_, 0.6) && !blocks.empty() ? blocks : clickable, h);
    if (within(40)) {
        Action a = pointer(Action::Kind::Drag, clickable, h);
        // The drag ends on an item or point of its own draw, so it may well start and end on the
        // same item.
        a.to = target(items, h);
        return a;
    }
    if (within(40)) {
        Action a = pointer(Action::Kind::Scroll, clickable, h);
        a.wheel = static_cast<float>(pick(rng_, -20, 20)) / 2.0f;
        return a;
    }
    // On a page without fields these 130 rolls drop into the next branch, whose edge lies higher,
    // and so become typing without a click.
    if (within(130) && !fields.empty()) {
        queue_typing(any(rng_, fields));
        return next(h);
    }
    if (within(40)) {
        Action a;
        a.kind = Action::Kind::Type;
        a.text = random_field_text(rng_);
        return a;
    }
    if (within(80)) {
        // Editing and moving keys, alone or a few in one batch.
        static constexpr std::array<const char*, 17> EDIT = {
            "up",  "down",   "left", "right", "home", "end", "backspace", "delete", "enter",
            "tab", "escape", "a",    "c",     "x",    "v",   "pageup",    "pagedown"};
        std::vector<Chord> chords;
        const int n = chance(rng_, 0.8) ? 1 : pick(rng_, 2, 8);
        for (int i = 0; i < n; ++i) {
            const std::string key = one_of(rng_, EDIT);
            // The single letters get Control every time, so they act as shortcuts and not as typed
            // text. Shift is drawn for the named keys only.
            const bool letter = key.size() == 1;
            chords.push_back(Chord{letter || chance(rng_, 0.1), !letter && chance(rng_, 0.25), chance(rng_, 0.3), key});
        }
        return keys(std::move(chords));
    }
    if (within(50)) {
        // The plan's file commands, from any page: the dialogs they open
        // answered first.
        if (chance(rng_, 0.2)) {
            static constexpr std::array<const char*, 4> COMMANDS = {"ctrl+n", "ctrl+o", "ctrl+s", "ctrl+shift+s"};
            const std::string command = one_of(rng_, COMMANDS);
            queue_answers_for(command, h);
            // The chord must match the command spelled above: Shift for "ctrl+shift+s" alone, and
            // "s" for both ways to save.
            queue_keys({Chord{true, command == "ctrl+shift+s", false, command == "ctrl+n" ? "n" : command == "ctrl+o" ? "o" : "s"}});
            return next(h);
        }
        // The shortcuts, digits of both rows, the unbound ones too.
        std::string key = std::to_string(pick(rng_, 0, 9));
        if (chance(rng_, 0.2)) key = "kp" + key;
        // Replaces the digit, with or without its "kp", by an undo or redo key.
        if (chance(rng_, 0.2)) key = chance(rng_, 0.5) ? "z" : "y";
        return keys({Chord{true, chance(rng_, 0.05), chance(rng_, 0.5), key}});
    }
    if (within(40)) {
        // Undo and redo in a burst, in one batch of events.
        std::vector<Chord> chords;
        const int n = pick(rng_, 2, 60);
        // The share of undo is drawn once for the burst, in tenths: 0 makes it all redo, 10 all
        // undo, 5 an even mix.
        const double undo = static_cast<double>(pick(rng_, 0, 10)) / 10.0;
        for (int i = 0; i < n; ++i) chords.push_back(Chord{true, false, chance(rng_, 0.3), chance(rng_, undo) ? "z" : "y"});
        return keys(std::move(chords));
    }
    if (within(40)) {
        if (!fields.empty() && chance(rng_, 0.8)) {
            Action click;
            click.kind = Action::Kind::Click;
            click.at = Target{any(rng_, fields), fraction(rng_), fraction(rng_), 0, 0};
            // The queue is empty at this point and the click is returned directly, so the order is
            // click, select all, paste.
            queued_.push_back(keys({Chord{true, false, false, "a"}}));
            Action paste;
            paste.kind = Action::Kind::Paste;
            if (chance(rng_, 0.3)) {
                paste.content = random_list_content(rng_, large_files_);
            } else {
                paste.text = random_field_text(rng_);
            }
            queued_.push_back(paste);
            return click;
        }
        // Without a click first, the paste goes to whatever has the focus, if anything does.
        Action paste;
        paste.kind = Action::Kind::Paste;
        paste.text = random_field_text(rng_);
        return paste;
    }
    if (within(20)) {
        Action a;
        a.kind = Action::Kind::Resize;
        const bool smallest = chance(rng_, 0.3);
        a.width = smallest ? 720 : pick(rng_, 720, 1600);
        a.height = smallest ? 400 : pick(rng_, 400, 1100);
        return a;
    }
    if (within(15)) {
        Action a;
        a.kind = Action::Kind::Lang;
        a.text = std::string(lang_code(static_cast<Lang>(pick<std::size_t>(rng_, 0, LANG_COUNT - 1))));
        return a;
    }
    if (within(10)) {
        Action a;
        a.kind = Action::Kind::Theme;
        a.text = chance(rng_, 0.5) ? "light" : "dark";
        return a;
    }
    if (within(35)) {
        Action a;
        a.kind = Action::Kind::Page;
        a.count = pick<int>(rng_, 0, static_cast<int>(std::size(PAGES)) - 1);
        return a;
    }
    if (within(15)) {
        Action a;
        a.kind = Action::Kind::Family;
        a.text = chance(rng_, 0.5) ? "v4" : "v6";
        return a;
    }
    if (within(30)) {
        // Load File, answered with a generated file; or first a page with a
        // list to load.
        if (loads.empty()) {
            Action a;
            a.kind = Action::Kind::Page;
            a.count = pick<int>(rng_, 0, static_cast<int>(std::size(PAGES)) - 1);
            return a;
        }
        // The answer is returned now and the click queued behind it, so the file is ready before
        // the dialog asks for it.
        Action answer;
        answer.kind = Action::Kind::Answer;
        answer.content = random_answer(rng_, large_files_);
        Action click;
        click.kind = Action::Kind::Click;
        click.at = Target{any(rng_, loads), fraction(rng_), fraction(rng_), 0, 0};
        queued_.push_back(click);
        return answer;
    }
    // With no export button on the page, these 15 rolls fall to the branch below and raise its
    // weight from 5 to 20.
    if (within(15) && !exports.empty()) {
        Action answer;
        answer.kind = Action::Kind::Answer;
        // Large files are kept out here even in long runs, as the call passes false instead of
        // large_files_.
        answer.content = random_answer(rng_, false);
        Action click;
        click.kind = Action::Kind::Click;
        click.at = Target{any(rng_, exports), fraction(rng_), fraction(rng_), 0, 0};
        queued_.push_back(click);
        return answer;
    }
    if (within(5)) {
        Action a;
        a.kind = Action::Kind::Leave;
        return a;
    }
    Action idle;
    idle.kind = Action::Kind::Idle;
    // Mostly a short pause of 1 to 4 frames; the longer ones give work spread over several frames
    // time to move on.
    idle.count = chance(rng_, 0.9) ? pick(rng_, 1, 4) : pick(rng_, 5, 60);
    return idle;
}

}  // namespace cidrova::monkey
