// The plan: the tree derived from containment (per VRF, repeats as
// siblings), the figures of a block against a slow reference, and the
// operations: each one changes only the rows it must, and undo gives back
// the very bytes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cidrova/text.hpp"
#include "plan/plan.hpp"
#include "set_reference.hpp"

namespace cidrova {
namespace {

Plan load(std::string text) {
    auto plan = Plan::load(std::move(text));
    EXPECT_TRUE(plan) << "fixture is a plan";
    return plan ? std::move(*plan) : Plan();
}

Subnet net(const char* text) { return *Subnet::parse(text); }

// A new block's fields: these columns set, the others left out.
PlanFields fields_of(std::initializer_list<std::pair<PlanColumn, const char*>> set) {
    PlanFields fields;
    for (const auto& [column, value] : set) fields[static_cast<std::size_t>(column)] = value;
    return fields;
}

// The tree as "depth network line" rows, in display order.
std::vector<std::string> tree_of(const Plan& plan) {
    std::vector<std::string> out;
    for (std::uint32_t n = 0; n < plan.nodes().size(); ++n) {
        const PlanNode& node = plan.node(n);
        std::string row = std::to_string(node.depth) + " " + plan.network(n).cidr() + " " +
                          std::to_string(plan.line(node.row));
        if (node.repeat) row += " repeat";
        if (!plan.vrf_name(plan.row_of(n).vrf).empty()) row += " vrf=" + std::string(plan.vrf_name(plan.row_of(n).vrf));
        out.push_back(row);
    }
    return out;
}

std::uint32_t node_named(const Plan& plan, std::string_view name) {
    const auto found = plan.find_named(name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? 0 : found.front();
}

// [SECTION] Cells

TEST(PlanCells, StatusWords) {
    const struct {
        const char* text;
        std::optional<BlockStatus> want;
    } cases[] = {
        {"container", BlockStatus::Container}, {"Active", BlockStatus::Active},
        {" RESERVED ", BlockStatus::Reserved}, {"deprecated", BlockStatus::Deprecated},
        {"In use", BlockStatus::Active},       {"planned", BlockStatus::Reserved},
        {"retired", BlockStatus::Deprecated},  {"free", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_block_status(c.text), c.want) << c.text;
}

TEST(PlanCells, VlanIds) {
    const struct {
        const char* text;
        std::optional<std::uint16_t> want;
        const char* why;
    } cases[] = {
        {"10", 10, "plain"},
        {" 4094 ", 4094, "the last one, blanks around"},
        {"VLAN 20", 20, "spreadsheet"},
        {"vlan-30", 30, "hyphen"},
        {"Servers (40)", 40, "NetBox's name (vid)"},
        {"0", std::nullopt, "reserved, no VLAN"},
        {"4095", std::nullopt, "reserved"},
        {"12a", std::nullopt, "not a number"},
        {"-1", std::nullopt, "negative"},
        {"99999999999", std::nullopt, "no overflow"},
        {"", std::nullopt, "empty"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_vlan_id(c.text), c.want) << c.why;
}

// [SECTION] The tree

TEST(PlanTree, ContainmentPerVrfWithRepeatsAfterTheirTwin) {
    const Plan plan = load(
        "prefix,name,status,vrf\n"
        "10.0.0.0/8,Corp,container,\n"    // 2
        "10.1.0.0/16,Berlin,,\n"          // 3
        "10.1.1.0/24,Servers,active,\n"   // 4
        "2001:db8::/32,V6,,\n"            // 5
        "10.1.0.0/24,Clients,,\n"         // 6: out of order in the file
        "192.168.0.0/24,Lab,,\n"          // 7
        "10.0.0.0/8,Red,,red\n"           // 8: the same network in another VRF
        "10.1.1.0/24,Servers again,,\n"   // 9: a repeat
        "2001:db8:1::/48,V6 child,,\n"    // 10
        "10.1.1.0/25,Half,,\n");          // 11: inside the first of the twins
    const std::vector<std::string> want = {
        "0 10.0.0.0/8 2",
        "1 10.1.0.0/16 3",
        "2 10.1.0.0/24 6",
        "2 10.1.1.0/24 4",
        "3 10.1.1.0/25 11",
        "2 10.1.1.0/24 9 repeat",
        "0 192.168.0.0/24 7",
        "0 2001:db8::/32 5",
        "1 2001:db8:1::/48 10",
        "0 10.0.0.0/8 8 vrf=red",
    };
    EXPECT_EQ(tree_of(plan), want);
    EXPECT_TRUE(plan.has_vrfs());

    const std::uint32_t berlin = node_named(plan, "Berlin");
    EXPECT_EQ(plan.node(berlin).parent, node_named(plan, "Corp"));
    EXPECT_EQ(plan.used(berlin), 512u) << "a repeat counts once";
    EXPECT_EQ(plan.status(berlin), BlockStatus::Container) << "no status, holds blocks";
    EXPECT_EQ(plan.status(node_named(plan, "Lab")), BlockStatus::Active) << "no status, holds nothing";
    EXPECT_EQ(plan.status(node_named(plan, "Red")), BlockStatus::Active);
    EXPECT_DOUBLE_EQ(plan.utilisation(node_named(plan, "Corp")), 65536.0 / 16777216.0);

    EXPECT_EQ(plan.find(0, net("10.1.1.0/24")), node_named(plan, "Servers")) << "the first of twins";
    // A repeat holds nothing of its own: its twin's children fill it too.
    const std::uint32_t twin = node_named(plan, "Servers");
    const std::uint32_t again = node_named(plan, "Servers again");
    EXPECT_EQ(plan.used(again), plan.used(twin));
    EXPECT_EQ(plan.free_blocks(again), plan.free_blocks(twin));
    EXPECT_EQ(plan.free_blocks(again), std::vector<Subnet>{net("10.1.1.128/25")});
    EXPECT_EQ(plan.find_all(net("10.0.0.0/8")).size(), 2u) << "one per VRF";
    EXPECT_FALSE(plan.find(0, net("10.9.0.0/16")));
}

TEST(PlanTree, RowsThatAreNoBlock) {
    const Plan plan = load(
        "Address plan 2026,,\n"   // a title above the header
        "Subnet,Mask,Name\n"
        "10.0.0.0,8,Corp\n"
        ",,\n"                    // blank
        "TBD,,Later\n"            // not a network
        ",,Orphan\n"              // cells without a network
        "10.0.0.5,24,Host bits\n"
        "\n");
    using K = PlanRow::Kind;
    const std::vector<K> want = {K::Preamble, K::Header, K::Block, K::Blank, K::Invalid,
                                 K::NoNetwork, K::Block, K::Blank};
    ASSERT_EQ(plan.rows().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(plan.rows()[i].kind, want[i]) << "record " << i;
    EXPECT_EQ(plan.rows()[6].network, net("10.0.0.0/24"));
    EXPECT_TRUE(plan.rows()[6].host_bits);
    EXPECT_FALSE(plan.rows()[2].host_bits);
    EXPECT_EQ(plan.network_text(6), "10.0.0.5/24");
    EXPECT_EQ(plan.nodes().size(), 2u);
}

// The tree and the figures against a slow reference: blocks drawn at
// random inside one /20, parents found by looking at every block, used and
// free addresses counted one by one.
TEST(PlanTree, AgreesWithASlowReference) {
    std::mt19937 rng(2026);
    const u128 base = 0x0A000000;  // 10.0.0.0/20
    for (int round = 0; round < 60; ++round) {
        std::string text = "prefix,name\n";
        std::vector<Subnet> blocks;
        const int count = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < count; ++i) {
            const auto prefix = static_cast<std::uint8_t>(20 + rng() % 13);
            const Subnet s = Subnet::of(Family::V4, base + (rng() % 4096), prefix);
            blocks.push_back(s);
            text += s.cidr() + ",b" + std::to_string(i) + "\n";
        }
        const Plan plan = load(text);
        ASSERT_EQ(plan.nodes().size(), blocks.size());
        for (std::uint32_t n = 0; n < plan.nodes().size(); ++n) {
            const std::size_t row = plan.node(n).row - 1;  // the block's index in `blocks`
            const Subnet& s = blocks[row];
            ASSERT_EQ(plan.network(n), s);
            // The parent: the smallest block strictly holding it, the first
            // in the file among twins; a repeat's parent is its twin's.
            std::optional<std::size_t> parent;
            std::optional<std::size_t> twin;
            for (std::size_t j = 0; j < blocks.size(); ++j) {
                if (blocks[j] == s && j < row && !twin) twin = j;
                if (blocks[j] == s || !blocks[j].contains(s)) continue;
                if (!parent || (blocks[*parent].contains(blocks[j]) && blocks[*parent] != blocks[j])) parent = j;
            }
            EXPECT_EQ(plan.node(n).repeat, twin.has_value()) << s.cidr();
            if (plan.node(n).parent == Plan::NONE) {
                EXPECT_FALSE(parent) << s.cidr();
            } else {
                ASSERT_TRUE(parent) << s.cidr();
                EXPECT_EQ(plan.network(plan.node(n).parent), blocks[*parent]) << s.cidr();
            }
            if (twin) continue;
            // Used and free, address by address.
            testing::BitUniverse all(Family::V4, base), used(Family::V4, base);
            all.add(s);
            for (std::size_t j = 0; j < blocks.size(); ++j) {
                if (blocks[j] != s && s.contains(blocks[j])) used.add(blocks[j]);
            }
            EXPECT_EQ(plan.used(n), used.count()) << s.cidr();
            const testing::BitUniverse free = all.without(used);
            EXPECT_EQ(plan.free_blocks(n), ranges_to_cidrs(free.ranges())) << s.cidr();
            for (std::uint8_t p = s.prefix(); p <= 32; p = static_cast<std::uint8_t>(p + 3)) {
                std::optional<Subnet> first;
                for (u128 a = s.address(); a <= s.last_address() && !first; a += u128{1} << (32 - p)) {
                    const Subnet candidate = Subnet::of(Family::V4, a, p);
                    bool whole = true;
                    for (u128 x = candidate.address(); x <= candidate.last_address() && whole; ++x) whole = free.has(x);
                    if (whole) first = candidate;
                }
                const auto got = plan.next_free(n, p);
                EXPECT_EQ(got.has_value(), first.has_value()) << s.cidr() << " /" << int{p};
                if (got && first) {
                    EXPECT_EQ(*got, *first) << s.cidr() << " /" << int{p};
                }
            }
        }
    }
}

// [SECTION] Operations

// The spreadsheet of a European office: semicolons, a byte-order mark, CRLF,
// address and mask apart, a note with a line break.
const std::string EUROPEAN =
    "\xEF\xBB\xBF"
    "Standort;Subnetz;Maske;VLAN;Name;Notizen\r\n"
    "HQ;10.20.0.0;255.255.0.0;;Campus;\r\n"
    "HQ;10.20.1.0;255.255.255.0;10;Server;\"Rack 1\r\nRack 2\"\r\n"
    "HQ;10.20.2.0;255.255.255.0;20;Clients;\r\n"
    "Lab;192.168.50.0;255.255.255.0;;Labor;\r\n";

TEST(PlanOperations, AnAddChangesOneLineAndUndoGivesTheFileBack) {
    Plan plan = load(EUROPEAN);
    EXPECT_EQ(plan.save(), EUROPEAN) << "unchanged: the same bytes";
    EXPECT_FALSE(plan.dirty());

    const PlanFields fields = fields_of({{PlanColumn::Name, "Drucker; 2. OG"}, {PlanColumn::Vlan, "30"}});
    const auto added = plan.add_free_block(node_named(plan, "Campus"), 26, fields);
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, 4u) << "after the parent's last descendant";
    EXPECT_EQ(plan.save(),
              "\xEF\xBB\xBF"
              "Standort;Subnetz;Maske;VLAN;Name;Notizen\r\n"
              "HQ;10.20.0.0;255.255.0.0;;Campus;\r\n"
              "HQ;10.20.1.0;255.255.255.0;10;Server;\"Rack 1\r\nRack 2\"\r\n"
              "HQ;10.20.2.0;255.255.255.0;20;Clients;\r\n"
              ";10.20.0.0;255.255.255.192;30;\"Drucker; 2. OG\";\r\n"
              "Lab;192.168.50.0;255.255.255.0;;Labor;\r\n");
    EXPECT_TRUE(plan.dirty());
    EXPECT_EQ(plan.save_checked(), plan.save());

    plan.set_field(2, PlanColumn::Name, "Server A");
    EXPECT_NE(plan.save().find("HQ;10.20.1.0;255.255.255.0;10;Server A;\"Rack 1\r\nRack 2\"\r\n"),
              std::string::npos);

    ASSERT_TRUE(plan.undo());
    ASSERT_TRUE(plan.undo());
    EXPECT_FALSE(plan.can_undo());
    EXPECT_EQ(plan.save(), EUROPEAN);
    EXPECT_FALSE(plan.dirty()) << "back where it was read";
    ASSERT_TRUE(plan.redo());
    EXPECT_TRUE(plan.dirty());
    EXPECT_EQ(plan.nodes().size(), 5u);
    plan.mark_saved();
    EXPECT_FALSE(plan.dirty());
    ASSERT_TRUE(plan.undo());
    EXPECT_TRUE(plan.dirty()) << "the saved file had the new block";
}

TEST(PlanOperations, RefusedAdds) {
    using K = PlanEditError::Kind;
    Plan plan = load(
        "prefix,name\n"
        "10.0.0.0/16,Site\n"     // 2
        "10.0.1.0/24,Servers\n"  // 3
        "2001:db8::/48,V6\n");   // 4
    const std::uint32_t site = node_named(plan, "Site");
    const struct {
        const char* network;
        std::uint32_t parent;
        K kind;
        std::uint32_t line;
    } cases[] = {
        {"10.1.0.0/24", site, K::OutsideParent, 0},
        {"10.0.0.0/16", site, K::OutsideParent, 0},  // the parent itself
        {"2001:db8::/64", site, K::OutsideParent, 0},
        {"10.0.1.0/24", site, K::Exists, 3},
        {"10.0.1.128/25", site, K::InsideChild, 3},
        {"10.0.0.0/16", Plan::NONE, K::Exists, 2},
        {"10.0.5.0/24", Plan::NONE, K::InsideChild, 2},
    };
    const std::string before = plan.save();
    for (const auto& c : cases) {
        const auto r = plan.add_block(c.parent, net(c.network));
        ASSERT_FALSE(r) << c.network;
        EXPECT_EQ(r.error().kind, c.kind) << c.network;
        EXPECT_EQ(r.error().line, c.line) << c.network;
    }
    EXPECT_EQ(plan.save(), before);
    EXPECT_FALSE(plan.can_undo()) << "a refused add is no step";

    EXPECT_EQ(plan.add_free_block(site, 15).error().kind, K::PrefixOutOfRange);
    EXPECT_EQ(plan.add_free_block(site, 16).error().kind, K::PrefixOutOfRange) << "the parent itself";
    EXPECT_EQ(plan.add_free_block(site, 33).error().kind, K::PrefixOutOfRange);
    Plan full = load("prefix\n10.0.0.0/30\n10.0.0.0/31\n10.0.0.2/31\n");
    EXPECT_EQ(full.add_free_block(0, 31).error().kind, K::NoFreeBlock);
}

// A top-level block is checked against the blocks of the VRF its fields
// name, not against the global table's.
TEST(PlanOperations, ATopLevelBlockInAVrf) {
    using K = PlanEditError::Kind;
    Plan plan = load(
        "prefix,name,vrf\n"
        "10.0.0.0/8,Global,\n"  // 2
        "10.0.0.0/16,Red,red\n"  // 3
        "10.1.0.0/16,Red 2,red\n");
    const struct {
        const char* network;
        const char* vrf;
        std::optional<K> refused;
        std::uint32_t line;
        const char* why;
    } cases[] = {
        {"10.0.0.0/16", "red", K::Exists, 3, "the VRF has it"},
        {"10.0.5.0/24", " red ", K::InsideChild, 3, "inside a block of the VRF, its name read trimmed"},
        {"10.2.0.0/16", "red", std::nullopt, 0, "free in red, though inside the global 10.0.0.0/8"},
        {"10.0.0.0/8", "blue", std::nullopt, 0, "a VRF no block has yet"},
        {"10.0.0.0/8", "", K::Exists, 2, "no VRF: the global table"},
    };
    for (const auto& c : cases) {
        Plan p = plan;
        const auto r = p.add_block(Plan::NONE, net(c.network), fields_of({{PlanColumn::Vrf, c.vrf}}));
        if (c.refused) {
            ASSERT_FALSE(r) << c.why;
            EXPECT_EQ(r.error().kind, *c.refused) << c.why;
            EXPECT_EQ(r.error().line, c.line) << c.why;
            continue;
        }
        ASSERT_TRUE(r) << c.why;
        const auto found = p.find_all(net(c.network));
        ASSERT_FALSE(found.empty()) << c.why;
        const std::uint32_t added = p.rows()[*r].node;
        EXPECT_EQ(p.vrf_name(p.row_of(added).vrf), trim_white_space(c.vrf)) << c.why;
        EXPECT_EQ(p.node(added).parent, Plan::NONE) << c.why;
    }
}

// Several blocks in one operation: each row where add_block puts it, blocks
// for one place in the order given, the records returned where the rows
// are, one step of undo.
TEST(PlanOperations, BlocksAddedTogether) {
    const std::string file =
        "prefix,name\n"
        "10.0.0.0/16,Site\n"
        "10.0.1.0/24,Servers\n"
        "10.1.0.0/16,Other";  // no line break at the end
    Plan plan = load(file);
    const std::uint32_t site = node_named(plan, "Site");
    const auto named = [](const char* name) { return fields_of({{PlanColumn::Name, name}}); };
    const std::vector<Plan::NewBlock> blocks = {
        {Plan::NONE, net("192.168.0.0/16"), named("Top")},
        {site, net("10.0.2.0/24"), named("Second")},
        {site, net("10.0.3.0/24"), named("Third")},
        {Plan::NONE, net("192.168.1.0/24"), named("Inside Top")},  // under a block of the same call
    };
    const auto records = plan.add_blocks(blocks);
    ASSERT_TRUE(records);
    EXPECT_EQ(plan.save(),
              "prefix,name\n"
              "10.0.0.0/16,Site\n"
              "10.0.1.0/24,Servers\n"
              "10.0.2.0/24,Second\n"
              "10.0.3.0/24,Third\n"
              "10.1.0.0/16,Other\n"
              "192.168.0.0/16,Top\n"
              "192.168.1.0/24,Inside Top");
    ASSERT_EQ(records->size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(plan.rows()[(*records)[i]].network, blocks[i].network) << i;
    }
    EXPECT_EQ(plan.node(plan.rows()[(*records)[3]].node).parent, plan.rows()[(*records)[0]].node)
        << "the tree is read from the blocks, the new ones too";
    EXPECT_EQ(plan.save_checked(), plan.save());
    ASSERT_TRUE(plan.undo());
    EXPECT_EQ(plan.save(), file) << "one step";
    EXPECT_FALSE(plan.can_undo());
}

TEST(PlanOperations, BlocksAddedTogetherOrNotAtAll) {
    using K = PlanEditError::Kind;
    const std::string file = "prefix,name\n10.0.0.0/16,Site\n10.0.1.0/24,Servers\n";
    Plan plan = load(file);
    const std::uint32_t site = node_named(plan, "Site");
    const std::vector<Plan::NewBlock> blocks = {
        {site, net("10.0.2.0/24"), {}},         // fine alone
        {site, net("10.0.1.0/24"), {}},         // in the plan, line 3
        {site, net("10.0.2.0/24"), {}},         // twice in the call
        {site, net("10.0.1.128/25"), {}},       // inside a child of the parent
        {Plan::NONE, net("10.0.4.0/24"), {}},   // inside a top-level block
    };
    const auto added = plan.add_blocks(blocks);
    ASSERT_FALSE(added);
    const Plan::Refusals want = {{1, {K::Exists, 3}}, {2, {K::Exists, 0}}, {3, {K::InsideChild, 3}}, {4, {K::InsideChild, 2}}};
    ASSERT_EQ(added.error().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(added.error()[i].first, want[i].first) << i;
        EXPECT_EQ(added.error()[i].second.kind, want[i].second.kind) << i;
        EXPECT_EQ(added.error()[i].second.line, want[i].second.line) << i;
    }
    EXPECT_EQ(plan.save(), file) << "nothing added";
    EXPECT_FALSE(plan.can_undo());
    // The same network in two VRFs is two blocks.
    Plan vrfs = load("prefix,vrf\n10.0.0.0/8,red\n");
    const PlanFields blue = fields_of({{PlanColumn::Vrf, "blue"}});
    const std::vector<Plan::NewBlock> twins = {{0, net("10.1.0.0/16"), {}}, {Plan::NONE, net("10.1.0.0/16"), blue}};
    EXPECT_TRUE(vrfs.add_blocks(twins));
}

TEST(PlanOperations, ABlockAroundExistingBlocksTakesThemIn) {
    Plan plan = load("prefix,name\n10.0.0.0/8,Corp\n10.1.1.0/24,A\n10.1.2.0/24,B\n10.2.0.0/24,C\n");
    ASSERT_TRUE(plan.add_block(node_named(plan, "Corp"), net("10.1.0.0/16")));
    EXPECT_EQ(tree_of(plan), (std::vector<std::string>{"0 10.0.0.0/8 2", "1 10.1.0.0/16 6", "2 10.1.1.0/24 3",
                                                       "2 10.1.2.0/24 4", "1 10.2.0.0/24 5"}));
}

TEST(PlanOperations, SplitRemoveAndNewColumns) {
    const std::string file =
        "prefix,name,vrf\n"
        "10.0.0.0/24,Net,red\n"
        "10.9.0.0/24,Other,";  // no line break at the end
    Plan plan = load(file);

    // Split: the children after the block, in its VRF.
    ASSERT_TRUE(plan.split(node_named(plan, "Net"), 26));
    EXPECT_EQ(plan.save(),
              "prefix,name,vrf\n"
              "10.0.0.0/24,Net,red\n"
              "10.0.0.0/26,,red\n"
              "10.0.0.64/26,,red\n"
              "10.0.0.128/26,,red\n"
              "10.0.0.192/26,,red\n"
              "10.9.0.0/24,Other,");
    using K = PlanEditError::Kind;
    EXPECT_EQ(plan.split(node_named(plan, "Net"), 28).error().kind, K::HasChildren);
    EXPECT_EQ(plan.split(node_named(plan, "Other"), 24).error().kind, K::PrefixOutOfRange);
    EXPECT_EQ(plan.split(node_named(plan, "Other"), 33).error().kind, K::PrefixOutOfRange);
    Plan wide = load("prefix,name\n2001:db8::/32,W\n");
    EXPECT_EQ(wide.split(0, 64).error().kind, K::TooManyBlocks);

    // Remove without descendants: the children move up; with them: gone.
    plan.remove(node_named(plan, "Net"), false);
    EXPECT_EQ(plan.nodes().size(), 5u);
    EXPECT_EQ(plan.node(0).depth, 0);
    ASSERT_TRUE(plan.undo());
    plan.remove(node_named(plan, "Net"), true);
    EXPECT_EQ(plan.save(), "prefix,name,vrf\n10.9.0.0/24,Other,");
    // The last row removed: the file still ends without a line break.
    plan.remove(node_named(plan, "Other"), false);
    EXPECT_EQ(plan.save(), "prefix,name,vrf");

    // A field of a column the file lacks: the header gets it, the other
    // rows keep their bytes.
    while (plan.undo()) {
    }
    EXPECT_EQ(plan.save(), file);
    plan.set_field(1, PlanColumn::Vlan, "10");
    EXPECT_EQ(plan.save(), "prefix,name,vrf,vlan\n10.0.0.0/24,Net,red,10\n10.9.0.0/24,Other,");
    EXPECT_EQ(plan.rows()[1].vlan, 10);
    ASSERT_TRUE(plan.undo());
    EXPECT_EQ(plan.save(), file);
    EXPECT_FALSE(plan.columns().of(PlanColumn::Vlan));
    ASSERT_TRUE(plan.redo());
    EXPECT_EQ(plan.columns().of(PlanColumn::Vlan), 3u);
}

TEST(PlanOperations, ANetworkEditGoesIntoAddressAndMask) {
    Plan plan = load("Subnet;Mask;Name\r\n10.0.0.0;/24;A\r\n");
    plan.set_field(1, PlanColumn::Network, "10.0.8.0/22");
    EXPECT_EQ(plan.save(), "Subnet;Mask;Name\r\n10.0.8.0;/22;A\r\n");
    EXPECT_EQ(plan.rows()[1].network, net("10.0.8.0/22"));
    plan.set_field(1, PlanColumn::Network, "not yet");  // kept as typed, a finding
    EXPECT_EQ(plan.rows()[1].kind, PlanRow::Kind::Invalid);
    plan.set_field(1, PlanColumn::Name, "A");  // the same text: no step to undo
    ASSERT_TRUE(plan.undo());
    EXPECT_EQ(plan.rows()[1].network, net("10.0.8.0/22"));
}

TEST(PlanOperations, AFileThatWouldNotReadBackIsNotWritten) {
    Plan plan = load("prefix,name\n10.0.0.0/8,A\n");
    plan.set_cell(0, 0, "Colour");  // the header no longer names a network column
    EXPECT_FALSE(plan.save_checked());
    ASSERT_TRUE(plan.undo());
    EXPECT_TRUE(plan.save_checked());

    // Emptied of the row that showed "Prefix" to be a mask column, the file
    // reads with other columns, and still as the same (empty) plan.
    Plan split = load("Network,Prefix\n10.0.0.0,24\n");
    ASSERT_EQ(split.columns().of(PlanColumn::Mask), 1u);
    split.remove(0, false);
    EXPECT_EQ(split.save_checked(), "Network,Prefix\n");
}

TEST(PlanOperations, ANewPlan) {
    Plan plan;
    EXPECT_EQ(plan.save(), "prefix,name,status,vlan,site,role,description,tags\n");
    const PlanFields fields = fields_of({{PlanColumn::Name, "HQ"}, {PlanColumn::Status, "container"}});
    ASSERT_TRUE(plan.add_block(Plan::NONE, net("10.0.0.0/8"), fields));
    ASSERT_TRUE(plan.add_free_block(0, 16));
    EXPECT_EQ(plan.save(),
              "prefix,name,status,vlan,site,role,description,tags\n"
              "10.0.0.0/8,HQ,container,,,,,\n"
              "10.0.0.0/16,,,,,,,\n");
    EXPECT_EQ(plan.save_checked(), plan.save());
}

TEST(PlanOperations, QuotedFilesGetQuotedRows) {
    Plan plan = load("\"prefix\",\"name\"\n\"10.0.0.0/8\",\"A\"\n");
    ASSERT_TRUE(plan.add_free_block(0, 9));
    EXPECT_EQ(plan.save(), "\"prefix\",\"name\"\n\"10.0.0.0/8\",\"A\"\n\"10.0.0.0/9\",\"\"\n");
}

// [SECTION] Views

TEST(PlanLines, FreeBlocksInTheirPlace) {
    const Plan plan = load("prefix,status\n10.0.0.0/24,\n10.0.0.64/26,\n10.0.0.192/27,\n10.1.0.0/30,container\n");
    std::vector<std::string> got;
    for (const PlanLine& line : plan_lines(plan)) {
        const std::string what = line.kind == PlanLine::Kind::Free ? "free " + line.free.cidr()
                                                                    : plan.network(line.node).cidr();
        got.push_back(std::to_string(line.depth) + " " + what);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"0 10.0.0.0/24", "1 free 10.0.0.0/26", "1 10.0.0.64/26",
                                             "1 free 10.0.0.128/26", "1 10.0.0.192/27", "1 free 10.0.0.224/27",
                                             "0 10.1.0.0/30", "1 free 10.1.0.0/30"}));
    EXPECT_EQ(plan_lines(plan, false).size(), 4u);
}

}  // namespace
}  // namespace cidrova
