// A plan carried in a link: whether a link made for the plan can be passed
// on, and the sentences about it.
#include "model/plan_link.hpp"

#include <string>

namespace cidrova::plan_link {

std::optional<std::string> link_made(PlanPage& page, std::string_view link, const Strings& s) {
    const std::size_t hash = link.find('#');
    if (hash == std::string_view::npos) return std::nullopt;
    const std::size_t fragment = link.size() - hash - 1;
    if (fragment > MAX_FRAGMENT_BYTES) {
        // Rounded up: a link just over the limit never reads as fitting.
        const std::size_t kib = (fragment + 1023) / 1024;
        page.error = fill(s.plan_link_too_big, std::to_string(kib), std::to_string(MAX_FRAGMENT_BYTES / 1024));
        page.notice.reset();
        return std::nullopt;
    }
    page.error.reset();
    page.notice = s.plan_link_copied;
    return std::string(link);
}

void link_unreadable(PlanPage& page, std::string_view name, const Strings& s) {
    page.error = fill(s.plan_err_open, name, s.plan_err_link);
    page.notice.reset();
}

}  // namespace cidrova::plan_link
