// The built font atlas kept in the user's cache folder, so that a start
// with the same fonts, language and scale takes the texture and the glyphs
// from one file instead of rasterising every size again. A file is used only
// when its key (everything the atlas is made from) matches exactly and its
// checksum holds; anything else is ignored and the atlas is built as usual.
// Files are written whole or not at all.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct ImFontAtlas;

namespace cidrova::atlas_cache {

// The file that holds the atlas of `key` in `folder`.
std::filesystem::path file_for(const std::filesystem::path& folder, std::string_view key);

// The atlas's fonts, texture and glyphs as one file's content: the key,
// a checksum, and the data. Empty when the atlas cannot be kept (pixels
// that are not white with alpha).
std::string serialise(const ImFontAtlas& atlas, std::string_view key);

// Replaces the atlas's fonts and texture with the content's, when the
// content is whole and made for `key`; false (atlas untouched) otherwise.
bool deserialise(ImFontAtlas& atlas, std::string_view content, std::string_view key);

}  // namespace cidrova::atlas_cache
