#!/usr/bin/env python3
"""Writes the code-page tables of the East Asian stroke fonts as C++ sources.

Each table is built from the decoding tables of Python's codecs, inverted (never
from the encoders, whose best fits differ), plus the one-way entries, exceptions
and dropped codes of each code page. The counts the maps must meet are checked
here, so a Python whose codecs or character database differ fails loudly instead
of writing other tables.

Usage: generate.py [--out DIR]   (default: the folder of this script)
"""

import argparse
import os
import sys
import unicodedata

# --------------------------------------------------------------------------- helpers


def pack(lead, trail):
    return lead + 128 * trail


def decode(codec, raw):
    """The single BMP unit a byte string decodes to, or None."""
    try:
        text = raw.decode(codec)
    except UnicodeDecodeError:
        return None
    if len(text) != 1 or ord(text) > 0xFFFF:
        return None
    return ord(text)


def double_bytes(codec, leads, trails):
    """{(lead, trail): unit} for every double-byte code the codec decodes."""
    out = {}
    for lead in leads:
        for trail in trails:
            unit = decode(codec, bytes([lead, trail]))
            if unit is not None:
                out[(lead, trail)] = unit
    return out


def invert(pairs):
    """{unit: code} from {code: unit}; the codes must decode to distinct units."""
    out = {}
    for code, unit in pairs.items():
        require(unit not in out, "U+%04X decodes from two codes" % unit)
        out[unit] = code
    return out


class Mapping(dict):
    """{unit: code} grown one entry at a time; a unit takes one code, and only one that exists."""

    def add(self, unit, code):
        require(unit not in self and code is not None, "U+%04X: no single code" % unit)
        self[unit] = code


def nfkc_char(unit):
    """The compatibility form of a unit when it is one BMP character, else None."""
    form = unicodedata.normalize("NFKC", chr(unit))
    return ord(form) if len(form) == 1 else None


def enclosed_char(unit):
    """The one ideograph an enclosed ideograph stands for (parentheses removed)."""
    form = unicodedata.normalize("NFKC", chr(unit)).strip("()")
    return ord(form) if len(form) == 1 else None


def units(spec):
    """Units from a text such as '1100-1112 1114 1116-1118'."""
    out = []
    for item in spec.split():
        first, _, last = item.partition("-")
        out.extend(range(int(first, 16), int(last or first, 16) + 1))
    return out


def require(condition, what):
    if not condition:
        sys.exit("generate.py: " + what)


def expect(what, got, want):
    require(got == want, "%s is %r, expected %r" % (what, got, want))


def check_table(name, table, two_way, unit_count, code_count, low, high):
    """Counts and the one invariant all five maps share."""
    expect(name + " units", len(table), unit_count)
    expect(name + " codes", len(set(table.values())), code_count)
    packed = [pack(*c) for c in table.values()]
    expect(name + " lowest packed double-byte code", min(p for p in packed if p >= 256), low)
    expect(name + " highest packed code", max(packed), high)
    require(all(u >= 0x80 for u in table), name + " maps a unit below 128")
    # Every code has exactly one unit that decodes from it.
    owners = {}
    for unit, code in two_way.items():
        require(code not in owners, "%s: two units decode from one code" % name)
        owners[code] = unit
    for unit, code in table.items():
        require(code in owners, "%s: U+%04X has a code without a two-way unit" % (name, unit))


# --------------------------------------------------------------------------- Shift-JIS


def shift_jis():
    leads = list(range(0x81, 0x85)) + list(range(0x88, 0xA0)) + list(range(0xE0, 0xEB))
    trails = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))
    pairs = double_bytes("cp932", leads, trails)
    for dropped in ((0x81, 0x40), (0xEA, 0xA3), (0xEA, 0xA4)):
        del pairs[dropped]
    expect("Shift-JIS double-byte pairs", len(pairs), 6876)
    two_way = invert(pairs)
    for byte in range(0xA1, 0xE0):
        two_way[decode("cp932", bytes([byte]))] = (byte, 0)
    table = Mapping(two_way)
    one_way = {0x00A2: 0xFFE0, 0x00A3: 0xFFE1, 0x00AB: 0x226A, 0x00AC: 0xFFE2, 0x00AF: 0xFFE3,
               0x00B5: 0x03BC, 0x00B7: 0x30FB, 0x00B8: 0xFF0C, 0x00BB: 0x226B, 0x3094: 0x30F4}
    for unit, owner in one_way.items():
        table.add(unit, two_way[owner])
    check_table("Shift-JIS", table, two_way, 6949, 6939, 8323, 32489)
    return table


# --------------------------------------------------------------------------- EUC-JP


def euc_jp():
    leads = list(range(0xA1, 0xA9)) + list(range(0xB0, 0xF5))
    pairs = double_bytes("euc_jp", leads, range(0xA1, 0xFF))
    for dropped in ((0xA1, 0xA1), (0xF4, 0xA5), (0xF4, 0xA6)):
        del pairs[dropped]
    expect("EUC-JP code set 1", len(pairs), 6876)
    for trail in range(0xA1, 0xE0):
        pairs[(0x8E, trail)] = decode("euc_jp", bytes([0x8E, trail]))
    table = invert(pairs)
    check_table("EUC-JP", table, table, 6939, 6939, 20750, 32755)
    return table


# --------------------------------------------------------------------------- Big5


def big5():
    trails = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))
    pairs = double_bytes("cp950", range(0xA1, 0xFA), trails)
    never = [(0xA1, 0x40), (0xA3, 0xBC), (0xA3, 0xE1), (0xA2, 0xCC), (0xA2, 0xCE)]
    never += [(0xA2, t) for t in range(0xA4, 0xA8)]
    never += [(0xF9, t) for t in range(0xDD, 0xFF)]
    never += [(l, t) for l in range(0xC6, 0xC9) for t in trails if (l, t) >= (0xC6, 0xA1)]
    for code in never:
        pairs.pop(code, None)
    two_way = invert(pairs)
    expect("Big5 two-way pairs", len(two_way), 13460)
    code_of = two_way.get
    table = Mapping(two_way)
    add = table.add

    # Compatibility forms; the enclosed ideographs below have a rule of their own.
    enclosed = {0x3298, 0x32A2, 0x32A9, 0x32AB}
    compat = [0x00B5] + list(range(0x3192, 0x31A0)) + list(range(0x3280, 0x32B1))
    compat += list(range(0xF900, 0xFA2E))
    count = 0
    for unit in compat:
        if unit in table or unit in enclosed or unit in (0xF92C, 0xF9E7):
            continue
        form = nfkc_char(unit)
        if form is not None and code_of(form) is not None:
            add(unit, code_of(form))
            count += 1
    expect("Big5 compatibility entries", count, 339)
    add(0xFA16, code_of(0x8C6C))

    # Enclosed ideographs; an ideograph without a code uses a related one's.
    related = {0x52B4: 0x52DE, 0x5199: 0x5BEB, 0x533B: 0x91AB, 0x5B66: 0x5B78}
    for unit in list(range(0x3220, 0x3244)) + sorted(enclosed):
        inside = enclosed_char(unit)
        add(unit, code_of(related.get(inside, inside)))

    substitutes = {
        0x00A2: 0xFFE0, 0x00A3: 0xFFE1, 0x00A5: 0xFFE5, 0x00A8: 0x2025, 0x00B4: 0x2019,
        0x00B8: 0xFE50, 0x0305: 0x00AF, 0x2015: 0x2500, 0x2016: 0x2225, 0x2022: 0x2027,
        0x2024: 0x02D9, 0x2033: 0x3003, 0x203E: 0xFFE3, 0x2216: 0xFE68, 0x2218: 0x00B0,
        0x2263: 0x2261, 0x2307: 0xFE34, 0x2609: 0x2299, 0x2641: 0x2295, 0x301C: 0xFF5E,
        0x3030: 0xFE4B, 0xFF02: 0x201D, 0xFF07: 0x2019, 0xFF3B: 0x3014, 0xFF3D: 0x3015,
        0xFF3E: 0xFE3F, 0xFF40: 0x2018, 0xFF64: 0xFE51,
    }
    for unit, owner in substitutes.items():
        add(unit, code_of(owner))
    check_table("Big5", table, two_way, 13868, 13460, 8354, 32760)
    return table


# --------------------------------------------------------------------------- KS X 1001

KS_MASKS = """
CA EDFDFFA00FBAF45EF71FDF78  CB 9C6B61FDFB283FAF5DEFD57C  CC 99FFF1B3FFCC5BFFA4043774
CD FFFF7EFFF3EDFFC9D23DFDC0  CE C0EF48E3F4F7DFFF7AFFAD5C  CF DFC80FFFAFB7FFC52FBD7EBC
D0 DFFFEFF6F3F6DAF3FFD57FE4  D1 A667FFA0FFD7F840AFFF38E0  D2 3F47FFF7FFFF3D77BFEDFF84
D3 243F4EAF4A1F77EF7FFD0FDC  D4 BE7FD1FFEE9F6F001148FFFC  D5 ABFADFA95E1E8062F3C7FFEC
D6 200EAFFFCF347DFA41FCB77C  D7 7417D75F7FFEFD92F577DA60  D8 0C0259C7BFE5EFF7F7C7F7EC
D9 FEFB9E85EBEF3C351AFE7D9C  DA 7AEFC57D021F7FFAFFFA027C  DB FFD627BCC038579FAD46EF7C
DC FEF5FB1C03D8C9408847EFBC  DD FF1C3FBF547DD40BFF204304  DE EBFFEF22BD92FA7DCA0F1838
DF 08FFFFEFFB4B7FF45FEF0F30  E0 5BF7DB1FFB7FF13EFE9FEFEC  E1 28F5E039F3FFDFF3FDFE7FF8
E2 3C2FE5DF9F5CA5C41E7F82F4
"""


def ks_present(standard):
    present = {(0xA1, 0xC1), (0xC9, 0xD3), (0xFE, 0xC0)}
    present |= {(0xA3, t) for t in range(0xA1, 0xFC)}
    for lead in range(0xA4, 0xAD):
        skip = {0xA6, 0xBF, 0xC0, 0xD1, 0xD3}
        if lead in (0xA4, 0xA8, 0xA9):
            skip |= set(range(0xFB, 0xFF))
        present |= {(lead, t) for t in range(0xA1, 0xFF) if t not in skip and (lead, t) in standard}
    missing = {0xACA8, 0xAD82, 0xB4E6, 0xC0F9, 0xC77E, 0xC7AC, 0xD711}
    for lead in range(0xB0, 0xC9):
        present |= {(lead, t) for t in range(0xA1, 0xFF) if standard[(lead, t)] not in missing}
    words = KS_MASKS.split()
    for lead, mask in zip(words[0::2], words[1::2]):
        bits = int(mask, 16)
        present |= {(int(lead, 16), 0xA1 + i) for i in range(94) if bits >> (95 - i) & 1}
    present |= {(lead, 0xC0) for lead in range(0xE3, 0xFE)}
    expect("KS X 1001 present codes", len(present), 4710)
    return present


def ks_letter(name):
    """The compatibility jamo of the letter a conjoining jamo name names, or None."""
    for kind in ("CHOSEONG ", "JUNGSEONG ", "JONGSEONG "):
        if name.startswith("HANGUL " + kind):
            letter = name[len("HANGUL " + kind):]
            for prefix in ("CHITUEUM", "CEONGCHIEUM"):
                if letter.startswith(prefix):
                    letter = letter[len(prefix):]
            try:
                return ord(unicodedata.lookup("HANGUL LETTER " + letter))
            except KeyError:
                return None
    return None


def ksx1001():
    standard = double_bytes("cp949", range(0xA1, 0xFF), range(0xA1, 0xFF))
    expect("KS X 1001 standard codes", len(standard), 8226)
    present = ks_present(standard)
    code_of_standard = invert(standard)
    table = {u: c for u, c in code_of_standard.items() if c in present}
    expect("KS X 1001 standard mappings", len(table), 4708)
    two_way = dict(table)
    two_way[0xE032] = (0xC9, 0xD3)
    two_way[0xE07D] = (0xFE, 0xC0)

    def code_of(unit):
        code = code_of_standard.get(unit)
        return code if code in present else None

    groups = {}

    def group(number, unit, code):
        require(unit not in table and code in present, "U+%04X: no single present code" % unit)
        table[unit] = code
        groups.setdefault(number, []).append(unit)

    # 1: conjoining jamo as the compatibility jamo of the same letter.
    jamo_fixed = {0x111A: (0xA4, 0xDD), 0x114C: (0xA4, 0xB7), 0x11F0: (0xA4, 0xB7),
                  0x1145: (0xA4, 0xF2), 0x1146: (0xA4, 0xF3), 0x115F: (0xA4, 0xD4)}
    for unit in range(0x1100, 0x1200):
        if unit in (0x115B, 0x115C, 0x11E2, 0x11FF):
            continue
        code = jamo_fixed.get(unit)
        if code is None:
            target = ks_letter(unicodedata.name(chr(unit), ""))
            code = code_of(target) if target and 0x3131 <= target <= 0x318E else None
        if code is not None:
            group(1, unit, code)
    # 2: half-width jamo as their narrow-form decompositions.
    for unit in range(0xFFA0, 0xFFDD):
        decomposition = unicodedata.decomposition(chr(unit)).split()
        if decomposition[:1] == ["<narrow>"]:
            code = code_of(int(decomposition[1], 16))
            if code is not None:
                group(2, unit, code)
    # 3: circled capitals as the circled small letters.
    for unit in range(0x24B6, 0x24D0):
        code = code_of(unit + 0x24D0 - 0x24B6)
        if code is not None:
            group(3, unit, code)
    # 4: enclosed ideographs as the ideograph they enclose.
    for unit in list(range(0x3192, 0x31A0)) + list(range(0x3220, 0x3244)) + list(range(0x3280, 0x32B1)):
        inside = enclosed_char(unit)
        code = code_of(0x52DE if inside == 0x52B4 else inside)
        if code is not None:
            group(4, unit, code)
    # 5: compatibility ideographs beyond the standard ones, by canonical decomposition.
    for unit in range(0xFA0C, 0xFA2E):
        code = code_of(ord(unicodedata.normalize("NFD", chr(unit))))
        if code is not None:
            group(5, unit, code)
    # 6, 7: single mappings and the two private-use codes.
    for unit, code in ((0x00A9, code_of(0x24D2)), (0x00B5, code_of(0x03BC)), (0x0110, code_of(0x0111))):
        group(6, unit, code)
    group(7, 0xE032, (0xC9, 0xD3))
    group(7, 0xE07D, (0xFE, 0xC0))

    listed = {
        1: units("1100-1112 1114-1115 111A 111C-111E 1120-1123 1127 1129 112B-112F 1132 1136"
                 " 113C-1140 1145-1147 114C 114E-1151 1154-1155 1157-1159 115F 1163-1172 1174"
                 " 1184-1185 1188 1191 11A8-11AC 11AE-11C2 11C6-11C8 11CC 11CE 11D3 11D7 11D9"
                 " 11DC-11DD 11DF 11E6-11E8 11EA-11EB 11EE 11F0-11F2 11F4 11F9"),
        2: units("FFA0-FFA5 FFA7-FFBE FFC4-FFC7 FFCA-FFCF FFD2-FFD7 FFDB"),
        3: units("24B6-24B9 24BB 24BD-24CF"),
        4: units("3194-3196 319B 3222-3223 3225 3228 322D-322E 3234 3238-3239 323C-323E"
                 " 3282-3283 3285 3288 328D-328E 3294 3298 329A-329B 32A4 32AC-32AE"),
        5: units("FA10 FA1A FA1B FA26"),
        6: units("00A9 00B5 0110"),
        7: units("E032 E07D"),
    }
    for number, want in listed.items():
        expect("KS X 1001 extra group %d" % number, sorted(groups[number]), want)
    expect("KS X 1001 group 5 codes", [table[u] for u in listed[5]],
           [(0xF5, 0xC0), (0xDF, 0xD4), (0xDC, 0xD8), (0xD4, 0xB4)])
    check_table("KS X 1001", table, two_way, 4944, 4710, 20771, 32738)
    return table


# --------------------------------------------------------------------------- GB2312

GB_RUN4_PRESENT = """
E766-E769:A2AB E76B:A2B0 E76C:A2E3 E76E:A2EF E772-E778:A4F4 E77A:A4FC E77C:A4FE E77D-E780:A5F7
E782:A5FC E784:A5FE E785-E78C:A6B9 E78D-E793:A6D9 E794-E795:A6EC E796:A6F3 E797-E79B:A6F6
E79D:A6FC E79F:A6FE E7A1:A7C3 E7A7:A7C9 E7A9-E7AB:A7CB E7AF-E7B7:A7F2 E7B9:A7FC E7BB:A7FE
E7CB:A8C3 E7CD-E7D3:A8EA E7D5-E7DD:A8F2 E7DF:A8FC E7E1:A8FE E7FE-E800:A9A1 E801:A9F0
E803-E80B:A9F2 E80D:A9FC E80F:A9FE E810-E812:D7FA
"""

GB_RUN4_POSITIONS = """
A2AB-A2B0 A2E3-A2E4 A2EF-A2F0 A2FD-A2FE A4F4-A4FE A5F7-A5FE A6B9-A6C0 A6D9-A6DF A6EC-A6ED A6F3
A6F6-A6FE A7C2-A7D0 A7F2-A7FE A896-A8A0 A8BC A8BF A8C1-A8C4 A8EA-A8FE A958 A95B A95D-A95F
A989-A995 A997-A9A3 A9F0-A9FE D7FA-D7FE FE50-FE7E FE80-FEA0
"""


def gb_codes(spec):
    return [(c >> 8, c & 0xFF) for c in units(spec)]


def gb2312():
    rows = double_bytes("gb2312", range(0xA1, 0xF8), range(0xA1, 0xFF))
    expect("GB2312 assigned codes", len(rows), 682 + 6763)
    gbk = {code: decode("gbk", bytes(code)) for code in rows}
    differing = {code for code in rows if rows[code] != gbk[code]}
    expect("GB2312 codes where code page 936 differs", differing, {(0xA1, 0xA4), (0xA1, 0xAA)})
    del gbk[(0xA1, 0xA1)]
    two_way = invert(gbk)
    expect("GB2312 group 1", len(two_way), 7444)
    code_of = two_way.get
    table = Mapping(two_way)
    add = table.add

    # Group 2: further code page 936 codes.
    further = [(0xA8, 0xBB)] + gb_codes("A2A2 A2A3 A2A5 A2A6 A2A9 A2AA")
    further += [(0xA6, t) for t in range(0xE0, 0xF6)]
    further += [(lead, 0xD5) for lead in range(0x81, 0xA1)]
    group2 = {}
    for code in further:
        unit = decode("gbk", bytes(code))
        if unit is not None:
            group2[unit] = code
    expect("GB2312 group 2", len(group2), 58)
    for unit, code in group2.items():
        add(unit, code)
    two_way.update(group2)

    # Group 3: private-use units laid on the user-defined and unassigned positions.
    run1 = [(lead, t) for lead in range(0xAA, 0xB0) for t in range(0xA1, 0xFF)]
    run2 = [(lead, t) for lead in range(0xF8, 0xFF) for t in range(0xA1, 0xFF)]
    run3 = [(lead, t) for lead in range(0xA1, 0xA8)
            for t in list(range(0x40, 0x7F)) + list(range(0x80, 0xA1))]
    taken = set(run1) | set(run2) | set(run3)
    run4 = [(lead, t) for lead in range(0x81, 0xFF)
            for t in list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))
            if (lead, t) not in taken and decode("gbk", bytes([lead, t])) is None]
    expect("GB2312 unassigned positions", run4, gb_codes(GB_RUN4_POSITIONS))
    positions = run1 + run2 + run3 + run4
    expect("GB2312 private-use positions", len(positions), 0xE865 - 0xE000)
    gaps = {0xAD, 0xAF, 0xC7, 0xCF, 0xD7, 0xDF, 0xEB, 0xEE, 0xF1, 0xFB, 0xFD}
    present = [u for u in range(0xE000, 0xE234) if positions[u - 0xE000][1] not in gaps]
    present += [u for u in range(0xE234, 0xE4C6) if positions[u - 0xE000][1] == 0xD4]
    for item in GB_RUN4_PRESENT.split():
        span, first = item.split(":")
        span_units = units(span)
        code = (int(first[:2], 16), int(first[2:], 16))
        expect("GB2312 position of U+%04X" % span_units[0], positions[span_units[0] - 0xE000], code)
        expect("GB2312 run at U+%04X" % span_units[0],
               [positions[u - 0xE000] for u in span_units],
               [(code[0], code[1] + i) for i in range(len(span_units))])
        present += span_units
    expect("GB2312 group 3", len(present), 605)
    for unit in present:
        add(unit, positions[unit - 0xE000])
        two_way[unit] = positions[unit - 0xE000]

    # Group 4: best fits onto group-1 codes.
    pinyin = units("0100 00C1 01CD 00C0 0112 00C9 011A 00C8 012A 00CD 01CF 00CC 014C 00D3 01D1"
                   " 00D2 016A 00DA 01D3 00D9 01D5 01D7 01D9 01DB 00DC 00CA")
    for i, unit in enumerate(pinyin):
        add(unit, (0xA8, 0xA1 + i))
    symbols = {0x00A2: 0xFFE0, 0x00A3: 0xFFE1, 0x00A5: 0xFFE5, 0x00AF: 0x02C9, 0x00B4: 0x2032,
               0x00B5: 0x03BC, 0x01C1: 0x2225, 0x203E: 0xFFE3, 0x2218: 0x00B0, 0x223C: 0xFF5E}
    for unit, owner in symbols.items():
        add(unit, code_of(owner))
    simplified = {0x8CA1: 0x8D22, 0x52B4: 0x52B3, 0x76E3: 0x76D1, 0x8CC7: 0x8D44,
                  0x5354: 0x534F, 0x9069: 0x9002, 0x512A: 0x4F18, 0x9805: 0x9879}
    enclosed = list(range(0x3192, 0x31A0)) + [u for u in range(0x322A, 0x3244) if u != 0x3231]
    enclosed += [u for u in range(0x3280, 0x32B1) if u != 0x329E and not 0x32A3 <= u <= 0x32A8]
    for unit in enclosed:
        inside = enclosed_char(unit)
        add(unit, code_of(simplified.get(inside, inside)))
    group1 = {u for u, c in two_way.items() if 0xA1 <= c[0] <= 0xF7 and c not in further}
    compat = [u for u in range(0xF900, 0xFA2E)
              if u not in (0xF92C, 0xF979, 0xFA0C, 0xFA16, 0xFA18)
              and ord(unicodedata.normalize("NFD", chr(u))) in group1]
    expect("GB2312 compatibility best fits", compat, units(
        "F901 F904-F906 F909-F90C F911-F912 F915-F919 F91C F925 F928-F92B F92E F934 F937-F938"
        " F93B F940 F943 F946-F947 F949 F94E-F94F F951-F953 F955 F958-F959 F95E F960-F961 F963"
        " F965 F967-F968 F96A F96C-F96D F971-F977 F97A F97C F97E F981 F983 F989-F98A F98E"
        " F99C-F9A0 F9A2-F9A4 F9A8-F9A9 F9AC-F9AD F9AF-F9B0 F9B2 F9B5 F9B7 F9BA-F9BE F9C0 F9C2"
        " F9C6 F9C9-F9CE F9D1-F9D2 F9D8 F9DA-F9E6 F9E9 F9EB-F9ED F9F3-F9F5 F9F7-F9F9 F9FB"
        " F9FD-FA06 FA08-FA09 FA0B FA12 FA17 FA19-FA1E FA25-FA26"))
    for unit in compat:
        add(unit, code_of(ord(unicodedata.normalize("NFD", chr(unit)))))
    expect("GB2312 best fits", len(table) - len(two_way), 262)
    check_table("GB2312", table, two_way, 8369, 8107, 20771, 32759)
    return table


# --------------------------------------------------------------------------- output

# A gap of this many unmapped units or fewer is cheaper inside a range than as a new range.
MERGE_GAP = 3


def ranges(table):
    """[(first, [packed code or 0 for none, ...]), ...] covering every unit of the table."""
    out = []
    for unit in sorted(table):
        if out and unit - (out[-1][0] + len(out[-1][1])) <= MERGE_GAP:
            first, codes = out[-1]
            codes.extend([0] * (unit - first - len(codes)))
            codes.append(pack(*table[unit]))
        else:
            out.append((unit, [pack(*table[unit])]))
    return out


def source(name, variable, table):
    spans = ranges(table)
    lines = [
        "// Generated by codepages/generate.py from the decoding tables of the code page;",
        "// do not edit. %d units, %d ranges." % (len(table), len(spans)),
        '#include "codepages/CodePageTable.h"',
        "",
        "namespace morvane::codepages {",
        "namespace {",
        "",
        "// First unit, unit count, offset of the first code.",
        "constexpr CodeRange kRanges[] = {",
    ]
    offset = 0
    for first, codes in spans:
        lines.append("    {0x%04X, %d, %d}," % (first, len(codes), offset))
        offset += len(codes)
    lines += ["};", "", "// Packed codes (lead + 128 * trail), 0 for an unmapped unit inside a range.",
              "constexpr std::uint16_t kCodes[] = {"]
    for first, codes in spans:
        for i in range(0, len(codes), 12):
            row = ", ".join("%5d" % c for c in codes[i:i + 12])
            lines.append("    %s,  // U+%04X" % (row, first + i))
    lines += [
        "};",
        "",
        "constexpr PageIndex kPages = IndexPages(kRanges);",
        "",
        "}  // namespace",
        "",
        "constinit const CodePageTable %s{kRanges, &kPages, kCodes};" % variable,
        "",
        "}  // namespace morvane::codepages",
        "",
    ]
    return "\n".join(lines)


MAPS = [
    ("ShiftJisTable.cpp", "kShiftJisTable", shift_jis),
    ("EucJpTable.cpp", "kEucJpTable", euc_jp),
    ("Big5Table.cpp", "kBig5Table", big5),
    ("Ksx1001Table.cpp", "kKsx1001Table", ksx1001),
    ("Gb2312Table.cpp", "kGb2312Table", gb2312),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for file_name, variable, build in MAPS:
        text = source(file_name, variable, build())
        with open(os.path.join(args.out, file_name), "w", encoding="ascii", newline="\n") as out:
            out.write(text)


if __name__ == "__main__":
    main()
