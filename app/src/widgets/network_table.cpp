// The table of networks of the Supernet and Sets pages.
#include "widgets/network_table.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <climits>

#include "widgets/common.hpp"
#include "widgets/panel_parts.hpp"

namespace cidrova::network_table {

void ColumnMeasure::add(const Subnet& network) {
    std::array<char, 64> buf{};
    const std::size_t len = network.write_cidr(buf.data());
    if (!any_ || len > longest_) {
        longest_ = len;
        widest_ = network;
    }
    largest_ = std::max(largest_, network.total_addresses());
    any_ = true;
}

void ColumnMeasure::finish(Count rows, std::span<float, 3> widths) const {
    widths[0] = text_width(to_decimal(rows), FontFamily::Proportional, 12);
    widths[1] = any_ ? text_width(widest_.cidr(), FontFamily::Monospace, 12) : 0;
    widths[2] = any_ ? text_width(to_decimal(largest_), FontFamily::Monospace, 12) : 0;
}

void show(const char* id, const char* network_header, Count rows, std::span<const float, 3> widths,
          const std::function<Subnet(u128)>& row_at, const Palette& p, const Strings& s) {
    using panel_parts::column_width;
    const panel_parts::TableColumn columns[] = {
        {s.col_index, column_width(50, s.col_index, widths[0])},
        {network_header, column_width(180, network_header, widths[1])},
        {s.col_total_addresses, column_width(100, s.col_total_addresses, widths[2])},
    };
    if (!panel_parts::begin_table(id, columns, p)) return;
    std::array<char, 64> cidr{};
    std::array<char, 48> number{};
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(std::min<u128>(rows.saturated(), INT_MAX)), panel_parts::TABLE_ROW_HEIGHT);
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const Subnet n = row_at(static_cast<u128>(row));
            panel_parts::table_row(p);
            panel_parts::table_cell(0, decimal(static_cast<u128>(row) + 1, number.data()), 12, p.muted_text, false);
            panel_parts::table_cell(1, std::string_view(cidr.data(), n.write_cidr(cidr.data())), 12, p.strong_text,
                                    true);
            panel_parts::table_cell(2, decimal(n.total_addresses(), number.data()), 12, p.strong_text, true);
        }
    }
    clipper.End();
    panel_parts::end_table();
}

}  // namespace cidrova::network_table
