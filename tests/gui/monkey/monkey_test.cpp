// The faults the monkey test found, each as the fewest actions it was cut
// down to, replayed on the real window with every invariant checked after
// every frame; and the script form the monkey prints and replays.
#include <gtest/gtest.h>

#include "session.hpp"
#include "temp_dir.hpp"

namespace cidrova::monkey {
namespace {

using testing::TempDir;

struct Regression {
    const char* name;
    const char* why;
    const char* script;
};

const Regression REGRESSIONS[] = {
    {"SelectionAfterReenumeration",
     "a list enumerated afresh (a split on a list undone to the previous network's rewrote the split field) kept "
     "the old list's selection, past the end of the new one",
     R"(size 800 600
locale none
settings none
click "calculator/mode/subnets" 0.84375 0.1875
click "calculator/subnets" 0.734375 0.171875
type "24"
click "calculator/address" 0.078125 0.078125
type "98.161.160.70"
click "calculator/prefix" 0.84375 0.921875
keys ctrl+a
type "18"
click "calculator/split" 0.796875 0.921875
type "29"
click "calculator/subnets" 0.734375 0.453125
rclick "map/block/0" 0.90625 0.0625
click "map/menu/split" 0.515625 0.796875
click "calculator/prefix" 0.46875 0.5625
keys ctrl+a
type "22"
keys ctrl+z^
dclick "map/block/11" 0.296875 0.078125
)"},
    {"HugePasteIntoAField",
     "a paste of 828,368 hostile lines (tens of megabytes) into the address field: ImGui's editor made one line of it and "
     "measured it every frame, 7.2 s in one frame under the sanitizers",
     R"(size 800 600
locale none
settings none
click "calculator/address" 0.5 0.5
paste hostile:828368:500990
idle 2
)"},
    {"HugePasteIntoTheListEditor",
     "a paste of one 60 MB line into the overlap list's editor, then typing: the editor drew all of it, four "
     "vertices a character kept by the window, 8.4 GB in use",
     R"(size 800 600
locale none
settings none
page 3
click "overlap/input" 0.8125 0.09375
paste longline:60007595:166743
keys ctrl+a
type "2001:db8::/32\n10.0.0.0/8\n"
)"},
    {"ThinOutlinedBar",
     "an overlapping IPv6 bar cut by the edge of the smallest window to just over 2 points: ImGui's clamp gave its "
     "outline a corner radius of 1e-6 and ImGui's arc divided by zero (SIGFPE)",
     R"(size 800 600
locale none
settings none
resize 720 400
keys ctrl+kp5^
click "overlap/input" 0.53125 0.78125
type "2001:db8::/42\ne1aa:b16d:7000::/49\n\n2001:db8:0:63c3:8733:a839:cc82:88d0/124\neb0:b59d:ca60:48b1:8fe5:9f5e:6002:cb00/120\n\xc2\xa02001:db8:0:d2c3:8400::/71\xe3\x80\x80\n"
click "overlap/input" 0.71875 0.171875
)"},
    {"EveryIdeographLoaded",
     "a loaded file of all 20,992 ideographs of U+4E00-U+9FFF asked the system's fonts for each one and put "
     "all of them into every font of the atlas: 9.6 s in one frame under the sanitizers, a texture taller than "
     "graphics cards take",
     R"(size 800 600
locale none
settings none
page 2
answer unihan:64:0
click "supernet/load" 0.5 0.5
idle 3
page 3
idle 3
lang ja
idle 2
)"},
    {"LongLinesPastedIntoTwoEditors",
     "a line of 3.3 MB pasted into the supernet list's editor, another into the overlap list's, both texts then "
     "replaced: ImGui reserved vertices for every character of the lines it drew, and the two windows kept "
     "690 MB of room with 13 KiB of text left",
     R"(size 800 600
locale none
settings "theme=Light\nip_version=V4\ncalc_mode=Supernet\nlanguage=sl"
click "supernet/input" 0.6875 0.484375
paste longline:3349992:943619
keys ctrl+a^
type "\xe3\x81\x8e"
keys ctrl+kp5^
click "overlap/input" 0.421875 0.21875
paste longline:3471048:126426
keys ctrl+a
paste blank:6:481374
)"},
    {"BinaryPastedInTheView",
     "random bytes pasted over a loaded text in the read-only view went in as they were; selected in the editor "
     "and typed over, ImGui took the text's length below zero (an assertion under the sanitizers)",
     R"(size 800 600
locale none
settings none
keys ctrl+3
answer hostile:4:492821
click "supernet/load" 0.96875 0.96875
click "supernet/input" 0.9375 0.84375
keys ctrl+a
paste binary:433:803247
click "supernet/input" 0.359375 0.796875
keys ctrl+a
type "/"
)"},
    {"SaveAsThroughALinkToAMissingFile",
     "Save As answered with a symbolic link to a file not yet there: the writer resolved the link only when its target "
     "existed, wrote the plan beside it and renamed it over the link, which became a file",
     R"(size 800 600
locale none
settings none
page 5
click "plan/network" 0.5 0.5
type "10.0.0.0/16"
click "plan/add_network" 0.5 0.5
answer link:0:0
keys ctrl+shift+s
)"},
};

TEST(MonkeyRegressions, ScriptsRunWithoutBreakingAnInvariant) {
    for (const Regression& r : REGRESSIONS) {
        TempDir dir;
        const Script script = parse_script(r.script);
        const auto failure = run_script(script, dir.path(), Limits{});
        EXPECT_FALSE(failure) << r.name << " (" << r.why << "): action " << failure->action << ", "
                              << failure->failure.invariant << ": " << failure->failure.detail;
    }
}

// The monkey prints every action it makes and replays what it printed, so
// the text form must give back the same actions, odd bytes included.
TEST(MonkeyScript, ActionsReadBackAsWritten) {
    const char* text = R"(size 720 400
locale "de_DE.UTF-8"
settings "theme=Light\n\x00\xff"
recovery plan-cell:2000:3
click "map/block/3" 0.25 0.5
click @-8,612.5
rclick "text:\xe2\x80\xae\"quoted\"" 0.015625 1
dclick "table/row/0" 0.5 0.5
drag "table/area" 0.5 0.1 -> @400,300
scroll "overlap/input" 0.5 0.5 -3.5
keys ctrl+z ctrl+y^ shift+left kp3 ctrl+shift+7
type "10.0.0.0/8\t\\\xe2\x80\xae\xff"
paste v4:20000:7
paste "2001:db8::/32\n"
answer cancel:0:2
resize 720 400
lang zh_tw
theme light
page 2
family v6
idle 12
leave
disk plan:40:7
fsize 3000
)";
    const Script s = parse_script(text);
    ASSERT_EQ(s.actions.size(), 20u);
    EXPECT_EQ(s.header.recovery, (Content{"plan-cell", 2000, 3}));
    EXPECT_EQ(s.header.settings, std::string("theme=Light\n\0\xff", 14));
    EXPECT_EQ(s.actions[7].text, "10.0.0.0/8\t\\\xe2\x80\xae\xff");
    EXPECT_EQ(to_text(s), text) << "written back byte for byte";
    for (const Action& a : s.actions) EXPECT_EQ(parse_action(to_line(a)), a) << to_line(a);

    for (const char* bad : {"click", "click \"x\" 0.5", "type \"open", "keys ctrl+", "resize 720", "idle x",
                            "size 1", "settings \"\\q\"", "recovery plan", "fsize", "disk"}) {
        EXPECT_THROW(parse_script(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace cidrova::monkey
