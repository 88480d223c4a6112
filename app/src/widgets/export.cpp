// Export button and save flow.
#include "widgets/export.hpp"

#include <imgui.h>

#include "file_io.hpp"
#include "platform/platform.hpp"
#include "widgets/common.hpp"

namespace cidrova {

namespace {

bool write_export(const std::filesystem::path& path, const std::function<std::string(ExportFormat)>& content) {
    return write_file_atomically(path, content(export_format_for_path(path))).has_value();
}

}  // namespace

bool run_export(const Strings& s, const std::function<std::string(ExportFormat)>& content,
                std::string_view requester) {
    const platform::FileFilter filters[] = {{s.filter_csv, {"csv"}}, {s.filter_html, {"html"}}};
    const auto path = platform::save_file_dialog(filters, "export.csv", requester);
    return path && write_export(*path, content);
}

bool export_button(const char* id, const Palette& p, const Strings& s,
                   const std::function<std::string(ExportFormat)>& content) {
    ImGui::PushID(id);
    const bool clicked = button(s.button_export, p);
    ImGui::PopID();
    if (clicked) return run_export(s, content, id);
    // In the browser the file name arrives on a later frame; the table
    // written is the one shown then.
    const auto late = platform::take_late_answer(id);
    return late && write_export(*late, content);
}

}  // namespace cidrova
