// Helpers for the window's tests: entering the calculator's inputs, reading
// what was painted, choosing entries of context menus, and what cidrova-cli
// writes for the same question.
#pragma once

#include <imgui.h>

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli.hpp"
#include "harness.hpp"

namespace cidrova::testing {

// Sets the calculator's inputs as the input panel would and runs frames.
inline void enter(Harness& h, const std::string& address, const std::string& prefix, const std::string& split = "",
                  IpVersion version = IpVersion::V4) {
    CidrovaApp& app = h.app();
    app.ip_version = version;
    app.calculator.address_input = address;
    app.calculator.prefix_input = prefix;
    app.calculator.split_prefix_input = split;
    // The map shows a new list from the frame after the enumeration.
    h.frames(2);
}

// A window tall enough to show the whole page, subnet table included (the
// table builds only the rows on screen).
inline const ImVec2 TALL(800, 1400);

// Whether a text helper drew exactly this text in the last frame.
inline bool drew(const Harness& h, const std::string& text) { return h.has("text:" + text); }

// The colour of the topmost solid triangle (not an anti-aliasing fringe)
// painted over `pt` in the last frame, or 0 when nothing was.
inline ImU32 colour_at(ImVec2 pt) {
    const auto sign = [](ImVec2 a, ImVec2 b, ImVec2 c) { return (a.x - c.x) * (b.y - c.y) - (b.x - c.x) * (a.y - c.y); };
    ImU32 found = 0;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
        const ImDrawList* dl = data->CmdLists[l];
        for (const ImDrawCmd& cmd : dl->CmdBuffer) {
            if (cmd.UserCallback) continue;
            if (pt.x < cmd.ClipRect.x || pt.y < cmd.ClipRect.y || pt.x >= cmd.ClipRect.z || pt.y >= cmd.ClipRect.w)
                continue;
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                const ImDrawVert& a = dl->VtxBuffer[static_cast<int>(cmd.VtxOffset + dl->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
                const ImDrawVert& b = dl->VtxBuffer[static_cast<int>(cmd.VtxOffset + dl->IdxBuffer[static_cast<int>(cmd.IdxOffset + i + 1)])];
                const ImDrawVert& c = dl->VtxBuffer[static_cast<int>(cmd.VtxOffset + dl->IdxBuffer[static_cast<int>(cmd.IdxOffset + i + 2)])];
                const float d1 = sign(pt, a.pos, b.pos);
                const float d2 = sign(pt, b.pos, c.pos);
                const float d3 = sign(pt, c.pos, a.pos);
                const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
                const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
                if (!(neg && pos) && a.col == b.col && b.col == c.col) found = a.col;
            }
        }
    }
    return found;
}

inline ImU32 colour_of(Rgba c) { return to_imgui(c); }

// The colours of the uniform triangles (fills, glyph boxes, line quads)
// drawn topmost over the points of a row, left to right.
inline std::set<ImU32> colours_along(ImVec2 from, float length) {
    std::set<ImU32> out;
    for (float x = 0; x < length; x += 0.5f) out.insert(colour_at(ImVec2(from.x + x, from.y)));
    return out;
}

// Opens the context menu of a named item and chooses an entry of it.
inline void choose(Harness& h, const std::string& item, const std::string& entry) {
    h.right_click(item);
    h.click(entry);
}

inline std::vector<std::string> cidrs(const std::vector<Subnet>& list) {
    std::vector<std::string> out;
    for (const Subnet& n : list) out.push_back(n.cidr());
    return out;
}

// What cidrova-cli writes for a command line, run in this process.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

inline CliRun cli(const std::vector<std::string_view>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliRun r{cli::run(args, -1, ::fileno(out), ::fileno(err)), {}, {}};
    for (auto [file, text] : {std::pair(out, &r.out), std::pair(err, &r.err)}) {
        std::rewind(file);
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) text->append(buf, n);
        std::fclose(file);
    }
    return r;
}

}  // namespace cidrova::testing
