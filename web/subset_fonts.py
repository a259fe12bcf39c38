#!/usr/bin/python3
"""Cuts the game's fonts down to the characters it can draw, for the page's download.

  subset_fonts.py OUT_DIR SOURCE_DIR FONT...

Kept: Latin-1, the common punctuation and symbols, and every character the game's own texts
hold (SOURCE_DIR's data/ and src/), so a text added later still finds its glyphs."""
import pathlib
import sys

from fontTools import subset

out_dir, source_dir, fonts = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3:]
chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100))
chars |= set(range(0x2010, 0x2028)) | set(range(0x2030, 0x203B))
chars |= {0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2212, 0x25B2, 0x25BC, 0xFFFD}
for pattern in ("data/**/*.json", "src/**/*.cpp", "src/**/*.h"):
    for f in source_dir.glob(pattern):
        chars |= {ord(c) for c in f.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7E}

out_dir.mkdir(parents=True, exist_ok=True)
options = subset.Options()
options.layout_features = ["*"]  # kerning and ligatures as the full font draws them
options.name_IDs = ["*"]
options.notdef_outline = True
options.hinting = True
for font_file in fonts:
    font = subset.load_font(font_file, options)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(chars))
    sub.subset(font)
    subset.save_font(font, str(out_dir / pathlib.Path(font_file).name), options)
