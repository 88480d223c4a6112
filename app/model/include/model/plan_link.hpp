// A plan carried in a link: the address of the page the program runs in,
// with the plan's own bytes, compressed, in the address's fragment (after
// "#", which browsers keep to themselves). The platform makes the link
// (platform::make_link); this decides whether it is one a user can pass on,
// and words what the Plan page says about it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/plan_page.hpp"
#include "text/strings.hpp"

namespace cidrova::plan_link {

// The most a link's fragment may hold, in bytes (its characters are ASCII).
// Browsers keep far longer addresses (Chromium two million characters,
// Firefox and Safari tens of thousands at least); what cuts links short is
// where people paste them: chat programs, mail and ticket systems break or
// refuse lines long before that, and 8 KiB goes through those in one piece.
// With base64 and deflate that is about 6 KiB of compressed plan: a few
// hundred rows of a typical plan.
inline constexpr std::size_t MAX_FRAGMENT_BYTES = std::size_t{8} << 10;

// The link made for the page's plan: the link to put on the clipboard
// (page.notice then says it is there), or nothing when it is too big to
// pass on (page.error says so, with what it would take) or is no link.
std::optional<std::string> link_made(PlanPage& page, std::string_view link, const Strings& s);

// A link the page was opened with that holds no plan (cut short on the
// way, damaged): page.error says so, naming the plan the link named.
void link_unreadable(PlanPage& page, std::string_view name, const Strings& s);

}  // namespace cidrova::plan_link
