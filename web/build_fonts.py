#!/usr/bin/python3
"""Cuts the fonts of the browser build down to the characters it shows.

The desktop program maps whole system fonts; a web page downloads what it
uses, so the fonts are subsets (fontTools, the engine of pyftsubset):

  base/        always loaded, packed into the page's font data
    inter.otf      Inter: the scripts users type (Latin with Vietnamese,
                   Greek, Cyrillic, punctuation) and the interface texts
    mono.ttf       JetBrains Mono: the same for addresses and input fields
    symbols.ttf    Symbola: what the two lack (the interface symbols, the
                   two above U+FFFF among them)
    names.otf      Noto Sans CJK: the CJK names of the language menu
    th-names.ttf   Loma: the Thai name of the language menu
  th.ttf, ja.otf, ko.otf, zh_cn.otf, zh_tw.otf
                 a language's own script, fetched only when it is chosen

usage: build_fonts.py OUT_DIR LANG_DIR  (the interface texts and language
       names from LANG_DIR/*.lang; font files from the Debian packages,
       overridable with --inter= --mono= --symbols= --thai= --cjk=)
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FONTS = {
    "inter": "/usr/share/fonts/opentype/inter/Inter-Regular.otf",  # fonts-inter
    "mono": "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf",  # fonts-jetbrains-mono
    "symbols": "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",  # fonts-symbola
    "thai": "/usr/share/fonts/truetype/tlwg/Loma.ttf",  # fonts-thai-tlwg
    "cjk": "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",  # fonts-noto-cjk
}

# Faces of the Noto Sans CJK collection per language (fontconfig's answers).
CJK_FACES = {"ja": 0, "ko": 1, "zh_cn": 2, "zh_tw": 3}

# What users type and paste into the fields, in every language (the wide
# glyph set of app/src/fonts/glyph_sets.cpp).
TYPED = [(0x20, 0x24F), (0x300, 0x36F), (0x370, 0x3FF), (0x400, 0x4FF), (0x1E00, 0x1EFF),
         (0x2000, 0x206F), (0x2190, 0x2193), (0xFFFD, 0xFFFD)]

# Drawn by the views besides the interface texts (glyph_sets.cpp adds them
# to every glyph set).
SYMBOLS = "\u2600\u26a0\u2705\u00d7\u2014\u2026\u2191\u2193\U0001F319\U0001F4C2"


def is_thai(c):
    return 0x0E00 <= c <= 0x0E7F


def is_cjk(c):
    return (0x1100 <= c <= 0x11FF or 0x2E80 <= c <= 0x9FFF or 0xAC00 <= c <= 0xD7AF
            or 0xF900 <= c <= 0xFAFF or 0xFF00 <= c <= 0xFFEF)


def text_chars(path):
    with open(path, encoding="utf-8") as f:
        return {ord(ch) for ch in f.read() if ord(ch) > 0x7E}


def name_chars(path):
    """The characters of the language's name in the menu (language.name)."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, _, value = line.partition("=")
            if key.strip() == "language.name":
                return {ord(ch) for ch in value.strip().strip('"') if ord(ch) > 0x7E}
    sys.exit(f"build_fonts.py: {path} names no language")


def cmap_of(path, number=0):
    font = TTFont(path, fontNumber=number, lazy=True)
    return set(font.getBestCmap())


def write_subset(source, chars, out, number=0):
    options = subset.Options()
    options.font_number = number
    options.layout_features = []  # stb_truetype shapes nothing
    options.hinting = False        # nor hints
    options.notdef_outline = True
    options.name_IDs = ["*"]       # names and licence stay with the font
    options.recalc_timestamp = False
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(chars))
    subsetter.subset(font)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    font.save(out)
    font.close()
    return len(chars)


def main(argv):
    positional = [a for a in argv if not a.startswith("--")]
    for a in argv:
        if a.startswith("--") and "=" in a:
            key, value = a[2:].split("=", 1)
            if key not in FONTS:
                sys.exit(f"build_fonts.py: unknown option --{key}")
            FONTS[key] = value
    if len(positional) != 2:
        sys.exit(__doc__)
    out_dir, lang_dir = positional

    per_lang = {}
    names = set()
    for name in sorted(os.listdir(lang_dir)):
        if name.endswith(".lang"):
            path = os.path.join(lang_dir, name)
            per_lang[name[:-5]] = text_chars(path)
            names |= name_chars(path)
    all_texts = set().union(*per_lang.values()) | {ord(c) for c in SYMBOLS}

    typed = {c for lo, hi in TYPED for c in range(lo, hi + 1)}
    inter = cmap_of(FONTS["inter"])
    mono = cmap_of(FONTS["mono"])
    wanted = typed | all_texts
    write_subset(FONTS["inter"], wanted & inter, f"{out_dir}/base/inter.otf")
    write_subset(FONTS["mono"], wanted & mono, f"{out_dir}/base/mono.ttf")

    # The symbol font holds what either base font lacks, outside Thai and
    # CJK, which come from their own fonts.
    lacking = {c for c in all_texts | names if not (c in inter and c in mono) and not is_thai(c) and not is_cjk(c)}
    symbols = cmap_of(FONTS["symbols"])
    missing = sorted(c for c in lacking if c not in symbols and c not in inter)
    if missing:
        sys.exit("build_fonts.py: no font has " + " ".join(f"U+{c:04X}" for c in missing))
    write_subset(FONTS["symbols"], lacking & symbols, f"{out_dir}/base/symbols.ttf")

    write_subset(FONTS["cjk"], {c for c in names if is_cjk(c)}, f"{out_dir}/base/names.otf",
                 number=CJK_FACES["zh_cn"])
    write_subset(FONTS["thai"], {c for c in names if is_thai(c)}, f"{out_dir}/base/th-names.ttf")

    write_subset(FONTS["thai"], {c for c in per_lang["th"] | names if is_thai(c)}, f"{out_dir}/th.ttf")
    for code, face in CJK_FACES.items():
        write_subset(FONTS["cjk"], {c for c in per_lang[code] | names if is_cjk(c)}, f"{out_dir}/{code}.otf",
                     number=face)


if __name__ == "__main__":
    main(sys.argv[1:])
