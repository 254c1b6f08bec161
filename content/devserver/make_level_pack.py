#!/usr/bin/env python3
"""Writes the sample level pack, assets/levels/levels.bundle: an engine bundle (a zip archive with
manifest.json {"name": "levels", "formatVersion": 1}) holding two extra levels under
templates/levels/pack/. They are copies of generated levels (content/templates/levels/), renamed, so
the pack uses only vehicles, props and models the game already ships. Run it again after the
levels change; the output is deterministic (fixed entry order and times)."""
import json
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
OUT = os.path.join(HERE, "assets", "levels", "levels.bundle")

# (generated level it is copied from, name in the pack)
PACK = [
    ("templates/levels/level3.json", "Pack Level 1"),
    ("templates/levels/level5.json", "Pack Level 2"),
]
FIXED_TIME = (2026, 1, 1, 0, 0, 0)


def entry(archive, name, data):
    info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    archive.writestr(info, data)


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with zipfile.ZipFile(OUT, "w") as archive:
        entry(archive, "manifest.json", json.dumps({"name": "levels", "formatVersion": 1}) + "\n")
        for number, (source, title) in enumerate(PACK, start=1):
            with open(os.path.join(CONTENT, source), encoding="utf-8") as f:
                level = json.load(f)
            level["name"] = title
            entry(archive, f"templates/levels/pack/level{number}.json", json.dumps(level, indent=1) + "\n")
    print(f"wrote {os.path.relpath(OUT, CONTENT)}")


if __name__ == "__main__":
    main()
