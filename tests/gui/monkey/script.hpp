// The monkey's actions and their text form. A run is a header (the window's
// start: its size, locale and settings file) and a list of actions, one a
// line; every action the random driver makes is printed in this form and
// read back the same, so a failing run can be cut down, replayed and kept as
// a regression test.
//
//   size 800 600                    the window's inner size at start
//   locale "de_DE.UTF-8"            or: locale none
//   settings "theme=Light\n…"       or: settings none
//   recovery plan:30:4              an autosave a crashed window left (optional)
//   click "map/block/3" 0.25 0.5    a named item of the last frame, at a
//   click @312,80                   fraction of its rectangle; or a point
//   rclick …   dclick …             secondary click, double click
//   drag "table/area" 0.5 0.1 -> @400,300
//   scroll "overlap/input" 0.5 0.5 -3
//   keys ctrl+z ctrl+z ctrl+y^ up   chords in one batch of events ("^":
//                                   Control let go before the key)
//   type "10.0.0.0/8\xe2\x80\xae"   characters typed in one batch
//   paste v4:20000:7                clipboard set to a generated text, Control+V
//   paste "2001:db8::/32"           or to a literal one
//   answer v4:5000:3                what the next file dialog answers (several
//                                   answers in a row answer the dialogs that
//                                   follow, in order; answers the next action
//                                   does not take are dropped)
//   disk plan:40:7                  the plan's file rewritten by another program
//                                   with a generated text (disk touch:0:0: the
//                                   same bytes, a new time)
//   fsize 3000                      files of the next action cut at 3,000 bytes
//                                   (a disk that fills up while a file is written)
//   resize 720 400
//   lang de      theme light      page 2      family v6
//   idle 12      leave            (the pointer leaves the window)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cidrova::monkey {

// Where a pointer action lands: a named item of the last frame (its probe
// rectangle) at a fraction of its size, or a point of the window. An item
// the frame does not have makes the action do nothing.
struct Target {
    std::string item;
    float fx = 0.5f;
    float fy = 0.5f;
    float x = 0;  // without an item
    float y = 0;
    friend bool operator==(const Target&, const Target&) = default;
};

// A text or a file made from a kind, a size and a seed (content.hpp), so
// that one line names a 50 MB file.
struct Content {
    std::string kind;
    std::uint64_t size = 0;
    std::uint64_t seed = 0;
    friend bool operator==(const Content&, const Content&) = default;
};

// A key with the modifiers held around it.
struct Chord {
    bool ctrl = false;
    bool shift = false;
    bool modifiers_first = false;  // the modifiers are let go before the key
    std::string key;               // "z", "7", "kp3", "up", "enter", …
    friend bool operator==(const Chord&, const Chord&) = default;
};

struct Action {
    enum class Kind : std::uint8_t {
        Click,
        RightClick,
        DoubleClick,
        Drag,
        Scroll,
        Keys,
        Type,
        Paste,
        Answer,
        Resize,
        Lang,
        Theme,
        Page,
        Family,
        Idle,
        Leave,
        Disk,
        FileLimit,
    };
    Kind kind = Kind::Idle;
    Target at;                       // pointer actions
    Target to;                       // Drag's end
    float wheel = 0;                 // Scroll
    std::vector<Chord> chords;       // Keys
    std::string text;                // Type, Paste (literal); Lang code; Theme "light" or "dark"; Family "v4" or "v6"
    std::optional<Content> content;  // Paste (generated), Answer, Disk
    int width = 0;                   // Resize
    int height = 0;
    int count = 0;                   // Idle frames; Page index in the list of pages; FileLimit bytes
    friend bool operator==(const Action&, const Action&) = default;
};

// How the window starts.
struct Header {
    int width = 800;
    int height = 600;
    std::optional<std::string> locale;
    std::optional<std::string> settings;  // the settings file's bytes; none: no file
    // The plan an autosave of a crashed window holds, offered back at the
    // start; even seeds belong to a new plan, odd ones to a file of the
    // scratch folder.
    std::optional<Content> recovery;
    friend bool operator==(const Header&, const Header&) = default;
};

struct Script {
    Header header;
    std::vector<Action> actions;
};

std::string to_line(const Action& a);
std::string to_text(const Header& h);
std::string to_text(const Script& s);

// Reads one action line; nothing for a line that is none.
std::optional<Action> parse_action(std::string_view line);
// Reads a whole script: header lines, then actions; blank lines and lines
// starting with "#" are skipped. Throws std::invalid_argument naming the
// first line it cannot read.
Script parse_script(std::string_view text);

// A text quoted as the script writes it: printable ASCII as it is, "\\",
// "\"", "\n", "\r", "\t" and every other byte as "\xHH", so that no
// control or bidirectional character reaches the terminal.
std::string quoted(std::string_view text);

}  // namespace cidrova::monkey
