#!/usr/bin/env python3
"""Writes src/base/shift_jis_table.cpp: the double-byte codes of Windows'
Shift_JIS (code page 932) that a text encoder writes, as the Unicode
character each stands for. Codes that only decode (the second spelling of
a doubled character) and the user-defined rows F0..F9 hold 0, so the table
read backwards gives each character exactly one code."""
import pathlib

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xF0)) + list(range(0xFA, 0xFD))
TRAILS = range(0x40, 0xFD)


def character(lead, trail):
    code = bytes([lead, trail])
    try:
        text = code.decode("cp932")
    except UnicodeDecodeError:
        return 0
    if len(text) != 1 or text.encode("cp932") != code:
        return 0
    return ord(text)


rows = []
for lead in LEADS:
    values = [character(lead, trail) for trail in TRAILS]
    lines = [", ".join(f"0x{v:04X}" for v in values[i:i + 12]) for i in range(0, len(values), 12)]
    rows.append(f"    // lead 0x{lead:02X}\n    " + ",\n    ".join(lines) + ",")

out = pathlib.Path(__file__).resolve().parent.parent / "src/base/shift_jis_table.cpp"
out.write_text(
    "// Made by scripts/make_shift_jis_table.py; do not edit by hand.\n"
    '#include "base/shift_jis_table.h"\n\n'
    "const std::array<std::uint8_t, ShiftJisLeadCount> ShiftJisLeads = {\n    "
    + ", ".join(f"0x{lead:02X}" for lead in LEADS)
    + "};\n\n"
    "const std::array<std::uint16_t, ShiftJisLeadCount * ShiftJisTrailCount> ShiftJisCharacters = {\n"
    + "\n".join(rows)
    + "\n};\n"
)
print(f"{out}: {len(LEADS)} lead bytes x {len(TRAILS)} trail bytes")
