// [SECTION] Writing
// [SECTION] Reading
#include "script.hpp"

#include <charconv>
#include <stdexcept>

namespace cidrova::monkey {

namespace {

struct KindName {
    Action::Kind kind;
    std::string_view name;
};

constexpr KindName KIND_NAMES[] = {
    {Action::Kind::Click, "click"},   {Action::Kind::RightClick, "rclick"}, {Action::Kind::DoubleClick, "dclick"},
    {Action::Kind::Drag, "drag"},     {Action::Kind::Scroll, "scroll"},     {Action::Kind::Keys, "keys"},
    {Action::Kind::Type, "type"},     {Action::Kind::Paste, "paste"},       {Action::Kind::Answer, "answer"},
    {Action::Kind::Resize, "resize"}, {Action::Kind::Lang, "lang"},         {Action::Kind::Theme, "theme"},
    {Action::Kind::Page, "page"},     {Action::Kind::Family, "family"},     {Action::Kind::Idle, "idle"},
    {Action::Kind::Leave, "leave"},   {Action::Kind::Disk, "disk"},           {Action::Kind::FileLimit, "fsize"},
};

std::string_view kind_name(Action::Kind kind) {
    for (const KindName& k : KIND_NAMES) {
        if (k.kind == kind) return k.name;
    }
    return "idle";
}

// [SECTION] Writing

// The shortest text that reads back as the same float.
std::string number(float v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

std::string target_text(const Target& t) {
    std::string out;
    if (t.item.empty()) return out.append("@").append(number(t.x)).append(",").append(number(t.y));
    return out.append(quoted(t.item)).append(" ").append(number(t.fx)).append(" ").append(number(t.fy));
}

std::string content_text(const Content& c) {
    return c.kind + ":" + std::to_string(c.size) + ":" + std::to_string(c.seed);
}

std::string chord_text(const Chord& c) {
    std::string out;
    if (c.ctrl) out += "ctrl+";
    if (c.shift) out += "shift+";
    out += c.key;
    if (c.modifiers_first) out += "^";
    return out;
}

}  // namespace

std::string quoted(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

std::string to_line(const Action& a) {
    std::string out(kind_name(a.kind));
    const auto add = [&out](const std::string& part) { out.append(" ").append(part); };
    switch (a.kind) {
        case Action::Kind::Click:
        case Action::Kind::RightClick:
        case Action::Kind::DoubleClick: add(target_text(a.at)); break;
        case Action::Kind::Drag:
            add(target_text(a.at));
            add("->");
            add(target_text(a.to));
            break;
        case Action::Kind::Scroll:
            add(target_text(a.at));
            add(number(a.wheel));
            break;
        case Action::Kind::Keys:
            for (const Chord& c : a.chords) add(chord_text(c));
            break;
        case Action::Kind::Type: add(quoted(a.text)); break;
        case Action::Kind::Paste:
        case Action::Kind::Answer:
        case Action::Kind::Disk: add(a.content ? content_text(*a.content) : quoted(a.text)); break;
        case Action::Kind::Resize:
            add(std::to_string(a.width));
            add(std::to_string(a.height));
            break;
        case Action::Kind::Lang:
        case Action::Kind::Theme:
        case Action::Kind::Family: add(a.text); break;
        case Action::Kind::Page:
        case Action::Kind::Idle:
        case Action::Kind::FileLimit: add(std::to_string(a.count)); break;
        case Action::Kind::Leave: break;
    }
    return out;
}

std::string to_text(const Header& h) {
    std::string out = "size ";
    out.append(std::to_string(h.width)).append(" ").append(std::to_string(h.height)).append("\n");
    out.append("locale ").append(h.locale ? quoted(*h.locale) : "none").append("\n");
    out.append("settings ").append(h.settings ? quoted(*h.settings) : "none").append("\n");
    // Written only when there is one, so that scripts without stay as they were.
    if (h.recovery) out.append("recovery ").append(content_text(*h.recovery)).append("\n");
    return out;
}

std::string to_text(const Script& s) {
    std::string out = to_text(s.header);
    for (const Action& a : s.actions) out.append(to_line(a)).append("\n");
    return out;
}

// [SECTION] Reading

namespace {

class Tokens {
public:
    explicit Tokens(std::string_view line) : line_(line) {}

    bool done() {
        skip_blanks();
        return at_ >= line_.size();
    }
    bool next_is_quote() {
        skip_blanks();
        return at_ < line_.size() && line_[at_] == '"';
    }
    bool next_is_point() {
        skip_blanks();
        return at_ < line_.size() && line_[at_] == '@';
    }

    std::string word() {
        skip_blanks();
        const std::size_t start = at_;
        while (at_ < line_.size() && line_[at_] != ' ') ++at_;
        if (start == at_) fail();
        return std::string(line_.substr(start, at_ - start));
    }

    std::string quoted_text() {
        if (!next_is_quote()) fail();
        ++at_;
        std::string out;
        while (at_ < line_.size() && line_[at_] != '"') {
            char c = line_[at_++];
            if (c == '\\') {
                if (at_ >= line_.size()) fail();
                const char e = line_[at_++];
                switch (e) {
                    case 'n': c = '\n'; break;
                    case 'r': c = '\r'; break;
                    case 't': c = '\t'; break;
                    case '\\':
                    case '"': c = e; break;
                    case 'x': {
                        if (at_ + 2 > line_.size()) fail();
                        unsigned v = 0;
                        const auto r = std::from_chars(line_.data() + at_, line_.data() + at_ + 2, v, 16);
                        if (r.ptr != line_.data() + at_ + 2) fail();
                        at_ += 2;
                        c = static_cast<char>(v);
                        break;
                    }
                    default: fail();
                }
            }
            out += c;
        }
        if (at_ >= line_.size()) fail();
        ++at_;
        return out;
    }

    template <typename T>
    T number() {
        const std::string w = word();
        T v{};
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        if (r.ec != std::errc() || r.ptr != w.data() + w.size()) fail();
        return v;
    }

    Target target() {
        Target t;
        if (next_is_point()) {
            ++at_;
            const std::string w = word();
            const std::size_t comma = w.find(',');
            if (comma == std::string::npos) fail();
            t.x = parse_float(w.substr(0, comma));
            t.y = parse_float(w.substr(comma + 1));
            return t;
        }
        t.item = quoted_text();
        t.fx = number<float>();
        t.fy = number<float>();
        return t;
    }

    [[noreturn]] void fail() const { throw std::invalid_argument("cannot read: " + std::string(line_)); }

private:
    void skip_blanks() {
        while (at_ < line_.size() && line_[at_] == ' ') ++at_;
    }
    float parse_float(const std::string& w) const {
        float v = 0;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        if (r.ec != std::errc() || r.ptr != w.data() + w.size()) fail();
        return v;
    }

    std::string_view line_;
    std::size_t at_ = 0;
};

Content parse_content(Tokens& t, const std::string& w) {
    const std::size_t a = w.find(':');
    const std::size_t b = a == std::string::npos ? a : w.find(':', a + 1);
    if (b == std::string::npos) t.fail();
    Content c;
    c.kind = w.substr(0, a);
    const auto read = [&](std::string_view s, std::uint64_t& v) {
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (r.ec != std::errc() || r.ptr != s.data() + s.size()) t.fail();
    };
    read(std::string_view(w).substr(a + 1, b - a - 1), c.size);
    read(std::string_view(w).substr(b + 1), c.seed);
    return c;
}

Chord parse_chord(Tokens& t, std::string w) {
    Chord c;
    if (!w.empty() && w.back() == '^') {
        c.modifiers_first = true;
        w.pop_back();
    }
    for (;;) {
        if (w.rfind("ctrl+", 0) == 0) {
            c.ctrl = true;
            w.erase(0, 5);
        } else if (w.rfind("shift+", 0) == 0) {
            c.shift = true;
            w.erase(0, 6);
        } else {
            break;
        }
    }
    if (w.empty()) t.fail();
    c.key = w;
    return c;
}

}  // namespace

std::optional<Action> parse_action(std::string_view line) {
    Tokens t(line);
    if (t.done()) return std::nullopt;
    const std::string name = t.word();
    Action a;
    bool known = false;
    for (const KindName& k : KIND_NAMES) {
        if (k.name == name) {
            a.kind = k.kind;
            known = true;
        }
    }
    if (!known) return std::nullopt;
    switch (a.kind) {
        case Action::Kind::Click:
        case Action::Kind::RightClick:
        case Action::Kind::DoubleClick: a.at = t.target(); break;
        case Action::Kind::Drag:
            a.at = t.target();
            if (t.word() != "->") t.fail();
            a.to = t.target();
            break;
        case Action::Kind::Scroll:
            a.at = t.target();
            a.wheel = t.number<float>();
            break;
        case Action::Kind::Keys:
            while (!t.done()) a.chords.push_back(parse_chord(t, t.word()));
            break;
        case Action::Kind::Type: a.text = t.quoted_text(); break;
        case Action::Kind::Paste:
        case Action::Kind::Answer:
        case Action::Kind::Disk:
            if (t.next_is_quote()) {
                a.text = t.quoted_text();
            } else {
                a.content = parse_content(t, t.word());
            }
            break;
        case Action::Kind::Resize:
            a.width = t.number<int>();
            a.height = t.number<int>();
            break;
        case Action::Kind::Lang:
        case Action::Kind::Theme:
        case Action::Kind::Family: a.text = t.word(); break;
        case Action::Kind::Page:
        case Action::Kind::Idle:
        case Action::Kind::FileLimit: a.count = t.number<int>(); break;
        case Action::Kind::Leave: break;
    }
    if (!t.done()) t.fail();
    return a;
}

Script parse_script(std::string_view text) {
    Script s;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        Tokens t(line);
        const std::string first = Tokens(line).word();
        if (first == "size") {
            t.word();
            s.header.width = t.number<int>();
            s.header.height = t.number<int>();
        } else if (first == "locale" || first == "settings") {
            t.word();
            std::optional<std::string> value;
            if (!t.next_is_quote()) {
                if (t.word() != "none") t.fail();
            } else {
                value = t.quoted_text();
            }
            (first == "locale" ? s.header.locale : s.header.settings) = value;
        } else if (first == "recovery") {
            t.word();
            s.header.recovery = parse_content(t, t.word());
            if (!t.done()) t.fail();
        } else if (auto a = parse_action(line)) {
            s.actions.push_back(std::move(*a));
        } else {
            t.fail();
        }
    }
    return s;
}

}  // namespace cidrova::monkey
