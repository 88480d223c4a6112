// Finding and ordering the font faces.
#include "fonts/faces.hpp"

namespace cidrova::faces {

namespace {

std::optional<LoadedFace> load(const std::optional<platform::FontFace>& face) {
    if (!face) return std::nullopt;
    const auto data = platform::map_file(face->file);
    if (!data) return std::nullopt;
    return LoadedFace{*face, *data};
}

}  // namespace

bool same_face(const LoadedFace& a, const LoadedFace& b) {
    return a.face.file == b.face.file && a.face.index == b.face.index;
}

FaceSet find_faces() {
    using platform::FontRole;
    FaceSet set;
    set.base[0] = load(platform::find_font(FontRole::Proportional));
    set.base[1] = load(platform::find_font(FontRole::Monospace));
    set.broad = load(platform::find_font(FontRole::Fallback));
    set.thai = load(platform::find_font(FontRole::Thai));
    set.cjk[0] = load(platform::find_font(FontRole::ChineseSimplified));
    set.cjk[1] = load(platform::find_font(FontRole::ChineseTraditional));
    set.cjk[2] = load(platform::find_font(FontRole::Japanese));
    set.cjk[3] = load(platform::find_font(FontRole::Korean));
    set.symbols = load(platform::find_font(FontRole::Symbols));
    return set;
}

std::optional<LoadedFace> face_for(char32_t character) { return load(platform::find_font_for(character)); }

std::vector<std::pair<const LoadedFace*, glyph_sets::Script>> fallback_order(const FaceSet& set, Lang lang,
                                                                             std::span<const LoadedFace> typed) {
    using glyph_sets::Script;
    std::vector<std::pair<const LoadedFace*, Script>> order;
    const auto add = [&](const std::optional<LoadedFace>& f, Script script) {
        if (!f) return;
        for (const auto& [o, unused] : order) {
            if (o->face.file == f->face.file && (script == Script::Cjk || same_face(*o, *f))) return;
        }
        order.emplace_back(&*f, script);
    };
    add(set.broad, Script::Any);
    add(set.thai, Script::Thai);
    int first = 0;
    if (lang == Lang::ZhTw) first = 1;
    if (lang == Lang::Ja) first = 2;
    if (lang == Lang::Ko) first = 3;
    add(set.cjk[first], Script::Cjk);
    for (int i = 0; i < 4; ++i) add(set.cjk[i], Script::Cjk);
    add(set.symbols, Script::Any);
    for (const LoadedFace& f : typed) {
        bool dup = false;
        for (const auto& [o, unused] : order) dup = dup || same_face(*o, f);
        if (!dup) order.emplace_back(&f, Script::Any);
    }
    return order;
}

}  // namespace cidrova::faces
