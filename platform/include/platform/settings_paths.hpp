// Where each platform keeps cidrova.ini, as functions of the environment's
// values, so that every platform's rule can be checked on any machine. Each
// platform's settings_path() applies its own rule to its environment.
#pragma once

#include <filesystem>
#include <optional>

namespace cidrova::platform {

// Linux: $XDG_CONFIG_HOME/Brenmoor/Cidrova/cidrova.ini, or $HOME/.config/…
// when XDG_CONFIG_HOME is unset or empty; nothing without HOME. An empty
// HOME gives a relative path.
inline std::optional<std::filesystem::path> linux_settings_path(const char* home, const char* xdg_config_home) {
    std::filesystem::path base;
    if (xdg_config_home && *xdg_config_home) {
        base = xdg_config_home;
    } else if (home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        return std::nullopt;
    }
    return base / "Brenmoor" / "Cidrova" / "cidrova.ini";
}

// macOS: $HOME/Library/Application Support/Brenmoor/Cidrova/cidrova.ini.
inline std::optional<std::filesystem::path> macos_settings_path(const char* home) {
    if (!home) return std::nullopt;
    return std::filesystem::path(home) / "Library" / "Application Support" / "Brenmoor" / "Cidrova" / "cidrova.ini";
}

}  // namespace cidrova::platform
