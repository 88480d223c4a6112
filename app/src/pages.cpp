// The list of the window's pages: one row a page.
#include "pages.hpp"

#include <string>

#include "app.hpp"
#include <imgui.h>

#include "fonts.hpp"
#include "widgets/calculator_panel.hpp"
#include "widgets/overlap_panel.hpp"
#include "widgets/plan_panel.hpp"
#include "widgets/sets_panel.hpp"
#include "widgets/supernet_panel.hpp"
#include "widgets/vlsm_panel.hpp"

namespace cidrova {

namespace {

// A list page's error on the status bar when it names the file and line
// ("routes.txt:120384: Invalid network …").
std::optional<Page::Said> list_error_status(const std::optional<std::string>& error, bool names_file) {
    if (!error || !names_file) return std::nullopt;
    return Page::Said{*error, true};
}

// [SECTION] Calculator

// The calculator's IPv6 network, which an empty EUI-64 prefix field of the
// address builder stands for; nothing for IPv4.
std::string builder_network(const CalculatorPage& page) {
    return page.result && !page.result->subnet.is_v4() ? page.result->subnet.cidr() : std::string();
}

bool update_calculator(CidrovaApp& app, const Strings& s) {
    CalculatorPage& page = app.calculator;
    if (calculator_page::update(page, app.ip_version, s, app.cloud)) {
        for (const std::string* text : {&page.address_input, &page.prefix_input, &page.hosts_input, &page.subnets_input})
            fonts_note_text(*text);
    }
    calculator_page::enumerate(page, app.cloud);
    // The builder is shown for IPv6 only.
    if (app.ip_version == IpVersion::V6 && address_builder::update(page.builder, builder_network(page), s)) {
        const AddressBuilder& b = page.builder;
        for (const std::string* text : {&b.eui64_prefix, &b.mac, &b.nat64_prefix, &b.nat64_address}) fonts_note_text(*text);
    }
    return false;
}

std::size_t calculator_text_bytes(const CidrovaApp& app) {
    const CalculatorPage& c = app.calculator;
    const AddressBuilder& b = c.builder;
    return c.address_input.size() + c.prefix_input.size() + c.hosts_input.size() + c.subnets_input.size() +
           c.split_prefix_input.size() + c.key.size() + b.eui64_prefix.size() + b.mac.size() +
           b.nat64_prefix.size() + b.nat64_address.size() + b.key.size();
}

// [SECTION] VLSM

std::size_t vlsm_text_bytes(const CidrovaApp& app) {
    const VlsmPage& v = app.vlsm;
    std::size_t bytes = v.address_input.size() + v.prefix_input.size() + v.key.size();
    for (const VlsmRow& row : v.rows) bytes += row.name.size() + row.hosts.size() + 2;
    return bytes;
}

// [SECTION] Sets

std::size_t sets_text_bytes(const CidrovaApp& app) {
    const SetsPage& p = app.sets;
    std::size_t bytes = p.input_a.size() + p.input_b.size() + p.block_input.size() + p.key.size();
    if (p.cache) bytes += p.cache->a.key.size() + p.cache->b.key.size();
    return bytes;
}

// [SECTION] Plan

// The plan's own bytes are the file's, kept once; what grows with it
// besides are its fields as typed.
std::size_t plan_text_bytes(const CidrovaApp& app) {
    const PlanPage& p = app.plan;
    std::size_t bytes = p.doc.plan.table().byte_size() + p.add_prefix_input.size() + p.add_name_input.size() +
                        p.add_network_input.size() + p.split_prefix_input.size();
    for (const std::string& f : app.plan_view.fields) bytes += f.size();
    return bytes;
}

const Page ROWS[] = {
    {CalcMode::Calculator, "Calculator", &Strings::mode_calculator, 1, false,
     update_calculator,
     [](CidrovaApp& a, const PageFrame& f) { calculator_panel::show(f, a.calculator); },
     [](CidrovaApp& a) {
         a.calculator.key.clear();
         a.calculator.enumeration_key.clear();
         a.calculator.builder.key.clear();
     },
     calculator_text_bytes},
    {CalcMode::Vlsm, "Vlsm", &Strings::mode_vlsm, 2, true,
     [](CidrovaApp& a, const Strings& s) {
         vlsm_page::update(a.vlsm, s, a.cloud);
         return false;
     },
     [](CidrovaApp& a, const PageFrame& f) { vlsm_panel::show(f, a.vlsm); },
     [](CidrovaApp& a) { a.vlsm.key.clear(); },
     vlsm_text_bytes},
    {CalcMode::Supernet, "Supernet", &Strings::mode_supernet, 3, false,
     [](CidrovaApp& a, const Strings& s) { return supernet_page::update(a.supernet, s); },
     [](CidrovaApp& a, const PageFrame& f) { supernet_panel::show(f, a.supernet, a.supernet_view); },
     [](CidrovaApp& a) { a.supernet.key.clear(); },
     [](const CidrovaApp& a) { return a.supernet.input.size() + a.supernet.key.size(); },
     nullptr,
     [](const CidrovaApp& a) { return list_error_status(a.supernet.error, a.supernet.error_names_file); }},
    {CalcMode::Overlap, "Overlap", &Strings::mode_overlap, 5, false,
     [](CidrovaApp& a, const Strings& s) { return overlap_page::update(a.overlap, s); },
     [](CidrovaApp& a, const PageFrame& f) { overlap_panel::show(f, a.overlap, a.overlap_view); },
     [](CidrovaApp& a) { a.overlap.key.clear(); },
     [](const CidrovaApp& a) { return a.overlap.input.size() + a.overlap.key.size(); },
     nullptr,
     [](const CidrovaApp& a) { return list_error_status(a.overlap.error, a.overlap.error_names_file); }},
    {CalcMode::Sets, "Sets", &Strings::mode_sets, 7, false,
     [](CidrovaApp& a, const Strings& s) { return sets_page::update(a.sets, s); },
     [](CidrovaApp& a, const PageFrame& f) { sets_panel::show(f, a.sets, a.sets_view); },
     [](CidrovaApp& a) { a.sets.key.clear(); },
     sets_text_bytes,
     nullptr,
     [](const CidrovaApp& a) { return list_error_status(a.sets.error, a.sets.error_names_file); }},
    {CalcMode::Plan, "Plan", &Strings::mode_plan, 8, false,
     [](CidrovaApp& a, const Strings&) {
         plan_page::update(a.plan, ImGui::GetTime());
         return false;
     },
     [](CidrovaApp& a, const PageFrame& f) {
         const plan_panel::FileAction action = plan_panel::show(f, a.plan, a.plan_view);
         if (action.copy_link) a.copy_plan_link();
         a.carry_out(action.next);
     },
     [](CidrovaApp& a) {
         // Its sentences are made when something is done; the next edit
         // words them in the new language.
         a.plan.error.reset();
         a.plan.notice.reset();
         a.plan_view.fields_for.reset();
     },
     plan_text_bytes,
     [](CidrovaApp& a, bool redo) { return redo ? plan_page::redo(a.plan) : plan_page::undo(a.plan); },
     // The plan's file, named in full.
     [](const CidrovaApp& a) -> std::optional<Page::Said> {
         if (!a.plan.doc.path) return std::nullopt;
         return Page::Said{a.plan.doc.path->string(), false};
     }},
};

}  // namespace

const std::span<const Page> PAGES = ROWS;

const Page& page_of(CalcMode mode) noexcept {
    for (const Page& p : PAGES) {
        if (p.mode == mode) return p;
    }
    return PAGES[0];
}

std::string shortcut_digits() {
    std::string digits;
    for (char d = '0'; d <= '9'; ++d) {
        const int n = d - '0';
        bool taken = n == IPV4_SHORTCUT_DIGIT || n == IPV6_SHORTCUT_DIGIT;
        for (const Page& p : PAGES) taken = taken || p.shortcut_digit == n;
        if (taken) digits += d;
    }
    return digits;
}

std::optional<CalcMode> page_from_settings_name(std::string_view name) noexcept {
    for (const Page& p : PAGES) {
        if (p.settings_name == name) return p.mode;
    }
    return std::nullopt;
}

}  // namespace cidrova
