// Address plans in words and tables: the findings of a check, the reasons a
// file is no plan and an edit was refused, as sentences of a language; a
// plan's tree as CSV, HTML and Markdown tables, and as NetBox's prefix
// import file. Pure: the plan comes in, text goes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plan/check.hpp"
#include "plan/plan.hpp"
#include "text/export_format.hpp"
#include "text/strings.hpp"

namespace cidrova {

// [SECTION] Sentences

// A finding's message, without its place, severity and code.
std::string plan_finding_message(const Strings& s, const Finding& f);
// Why a file is no plan, without its place.
std::string plan_load_error_message(const Strings& s, const PlanLoadError& e);

// What an edit was asked to do, for the sentence that refuses it.
struct PlanEditAttempt {
    std::string network;  // the new block, as text
    std::string parent;   // the block it goes under
    unsigned prefix = 0;  // the prefix length asked for
    unsigned shortest = 0;  // the prefix lengths allowed there
    unsigned longest = 0;
};
// An attempt under a block of the plan (Plan::NONE: at the top): the block
// and the prefix lengths a child of it can have.
PlanEditAttempt attempt_under(const Plan& plan, std::uint32_t parent);
// The sentence of a refused add (OutsideParent, Exists, InsideChild,
// NoFreeBlock, PrefixOutOfRange, TooManyBlocks).
std::string plan_edit_error_message(const Strings& s, const PlanEditError& e, const PlanEditAttempt& attempt);

// A share as a percentage with one decimal ("37.5%"): "0%" and "100%"
// exactly, "<0.1%" and ">99.9%" near them, so that a nearly empty /32 of
// IPv6 does not read as empty nor a nearly full block as full.
std::string percent_text(double ratio);

// [SECTION] Tables

// The block's figures a table shows: its status word, and its use where it
// holds blocks or is marked container (empty otherwise).
std::string plan_used_text(const Plan& plan, std::uint32_t node);

// The view of plan_lines as a table: Depth (CSV only), Network (HTML
// indents it), VRF (where the plan has VRFs), Name, Status ("free" for a
// free block), VLAN, Site, Role, Description, Used. CSV cells that a
// spreadsheet would run as a formula are neutralised (spreadsheet_safe).
std::string export_plan_table(const Plan& plan, const Strings& s, ExportFormat format);
// The same as a Markdown table under a heading, the network indented by
// its depth, cells escaped so that no text turns into markup.
std::string export_plan_markdown(const Plan& plan, const Strings& s);
// NetBox's prefix import (CSV): prefix, status, vrf, tenant, vlan_site,
// vlan, role, description, tags, one row per block in display order;
// statuses in NetBox's words (a block without one: container or active as
// the tree says); the site as vlan_site where the block has a VLAN (NetBox
// takes a prefix's own site as a numeric scope ID, which a plan does not
// know); tags separated by commas.
std::string export_plan_netbox(const Plan& plan);

// A cell written from a user's text into CSV that a spreadsheet will open:
// one beginning with "=", "+", "-", "@", a tab or a CR would be run as a
// formula, so it gets a leading apostrophe and is read as text.
std::string spreadsheet_safe(std::string_view cell);

}  // namespace cidrova
