// The table of networks the Supernet and Sets pages list as their result: a
// row number, the network and how many addresses it holds, one row per
// network, only the visible rows built (a result may have millions).
#pragma once

#include <functional>
#include <span>

#include "cidrova/subnet.hpp"
#include "cidrova/u128.hpp"
#include "text/strings.hpp"
#include "theme.hpp"

namespace cidrova::network_table {

// The widest text of each column. The table builds only its visible rows,
// so ImGui's own fitting would see only those and the columns would change
// width while scrolling: a result's rows are measured once, each row (or,
// for millions of blocks of one size, a sample) passed to add().
class ColumnMeasure {
public:
    void add(const Subnet& network);
    // The widest texts of the number, network and total columns of a table
    // of `rows` rows.
    void finish(Count rows, std::span<float, 3> widths) const;

private:
    bool any_ = false;
    std::size_t longest_ = 0;  // characters of the longest CIDR text
    Subnet widest_;            // the first network of that length
    Count largest_;            // the most addresses of a network
};

// Draws the table `id`: its network column headed `network_header`, the
// columns at least as wide as `widths` (from ColumnMeasure), `rows` rows,
// row i showing row_at(i).
void show(const char* id, const char* network_header, Count rows, std::span<const float, 3> widths,
          const std::function<Subnet(u128)>& row_at, const Palette& p, const Strings& s);

}  // namespace cidrova::network_table
