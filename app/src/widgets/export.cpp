// Export button and save flow.
#include "widgets/export.hpp"

#include <imgui.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "io/file_io.hpp"
#include "platform/platform.hpp"
#include "widgets/common.hpp"

namespace cidrova {

namespace {

// What the export button that reported this frame hands to the save flow:
// its id, which names it to a dialog that answers late, and the late answer.
struct Reported {
    std::string_view requester;
    std::optional<std::filesystem::path> late_path;
};
Reported reported;

bool save_as(std::span<const platform::FileFilter> filters, StatusLine& status,
             const std::function<std::string(const std::filesystem::path&)>& content) {
    Reported r = std::exchange(reported, {});
    auto path = std::move(r.late_path);
    if (!path) path = platform::save_file_dialog(filters, "export.csv", r.requester);
    if (!path) return false;
    const auto written = write_file_atomically(*path, content(*path));
    if (written) {
        status.clear();
        return true;
    }
    status.set([error = written.error()](const Strings& s) { return export_failure_text(error, s); }, true);
    return false;
}

}  // namespace

bool run_export(const Strings& s, StatusLine& status, const std::function<std::string(ExportFormat)>& content) {
    const platform::FileFilter filters[] = {{s.filter_csv, {"csv"}}, {s.filter_html, {"html"}}};
    return save_as(filters, status, [&](const std::filesystem::path& path) { return content(export_format_for_path(path)); });
}

bool run_list_export(const Strings& s, StatusLine& status,
                     const std::function<std::string(const std::filesystem::path&)>& content) {
    const platform::FileFilter filters[] = {
        {s.filter_csv, {"csv"}}, {s.filter_html, {"html"}}, {s.filter_text, {"txt"}}};
    return save_as(filters, status, content);
}

bool export_button(const char* id, const Palette& p, const Strings& s) {
    ImGui::PushID(id);
    const bool clicked = button(s.button_export, p);
    ImGui::PopID();
    reported = {id, clicked ? std::nullopt : platform::take_late_answer(id)};
    return clicked || reported.late_path.has_value();
}

}  // namespace cidrova
