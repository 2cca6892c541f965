#!/usr/bin/env python3
"""Writes the seed corpora from cases of the unit tests, in FuzzInput.h's form.

Run from anywhere; rewrites tests/fuzz/corpus/*/seed-*. Inputs the fuzzers found stay beside
them under their own names."""
import hashlib
import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
SPECIALS = ("\u00A0\u202F\u200E\u200F\u061C\u2009\u3000\u5E74\u6708\u65E5\u0433\uC624\uC804\uD6C4"
            "\u5348\u524D\u5F8C\u0660\u0669\uFF10\uFF19\u00DF\u0130\u0131\u2212\u00B7\u060C\u066B")


def text(s):
    out = bytearray()
    for c in s:
        if 0 < ord(c) < 0x80:
            out.append(ord(c))
        elif c in SPECIALS:
            out.append(0x80 + SPECIALS.index(c))
        else:
            out += b"\xF0" + struct.pack("<H", ord(c))
    return bytes(out)


def fields(*texts):
    return b"\0".join(text(t) for t in texts)


def settings(flags, picture, date_sep, time_sep, am, pm, decimal, time_picture=None):
    if time_picture is None:
        return bytes([flags]) + fields(picture, date_sep, time_sep, am, pm, decimal) + b"\0"
    return bytes([flags | 8]) + fields(picture, date_sep, time_sep, am, pm, decimal,
                                       time_picture) + b"\0"


def command(verb, action=0, when=0, flags=0, minutes=0, wait=0, threshold=0, pid=0,
            ymd=(0, 0, 0), hm=(0, 0), program="", first=""):
    """The message a later start sends the running copy, as CommandMessage.cpp writes it."""
    units = program.encode("utf-16-le")
    first_units = first.encode("utf-16-le")
    return b"ZLVC" + struct.pack("<HBBBBIIIIHBBBBH", 2, verb, action, when, flags, minutes, wait,
                                 threshold, pid, *ymd, *hm, len(units) // 2) + units + \
        struct.pack("<H", len(first_units) // 2) + first_units


def reply(code, message):
    units = message.encode("utf-16-le")
    return b"ZLVR" + struct.pack("<HBH", 2, code, len(units) // 2) + units


# en-US, en-GB, de-DE, ja-JP, ko-KR, en-US two-digit year, as RegionalPresets holds them.
PRESETS = [
    settings(1, "M/d/yyyy", "/", ":", "AM", "PM", "."),
    settings(2, "dd/MM/yyyy", "/", ":", "AM", "PM", "."),
    settings(2, "dd.MM.yyyy", ".", ":", "", "", ","),
    settings(0, "yyyy/MM/dd", "/", ":", "\u5348\u524D", "\u5348\u5F8C", "."),
    settings(5, "yyyy-MM-dd", "-", ":", "\uC624\uC804", "\uC624\uD6C4", "."),
    settings(1, "M/d/yy", "/", ":", "AM", "PM", "."),
]
PICTURES = [
    ("d.MM.yyyy\u202F'\u0433'.", "."), ("d.M.yyyy '\u0433.'", "."), ("d\u200F/M\u200F/yyyy", "/"),
    ("yyyy-dd-MM", "-"), ("yyyy / dd / MM", "/"), ("dd/MM yyyy", "/"),
    ("yyyy\u5E74M\u6708d\u65E5", "\u5E74"), ("d. M. yyyy.", ". "), ("yyyyMMdd", "/"),
    ("ddd d-MMM-yy gg", "-"), ("'It''s' d/M/y", "/"), ("dMyyyy", "/"), ("dd/MM", "/"),
    ("MM/yy", "/"), ("d//M'x'yyyy", " "), ("d/M/yyyy", "\u00A0"), ("d/M/yyyy", "\u200F/"),
    ("d/M/yyyy", "\u200E-\u200E"),
]
DATE_TEXTS = ["12/14/2026", "12/14", " 12 / 14 / 2026 ", "14.12.", "2026-12-14", "26-12-14",
              "1/2/076", "14\u200F\u200F/3\u200F\u200F/2024", "14.3.2024 \u0433.", "12//14", "",
              "99999999999999999999/14/2026", "20240314"]
TIME_TEXTS = ["3:15:00 PM", "am3:15", "  9 : 05 : 07 . 250 PM ", "21:07:08,125",
              "\uC624\uD6C4 3:15:00", "\u5348\u5F8C3:15", "9:00:00.1000", "15 ", "3 PM"]


def seeds():
    yield "MinutesText", [text(t) for t in [
        "abc", "", "15 ", " 15", "$1E", "0x1e", "X1E", "FFFFFFFF", "$FFFFFFFF", "2147483648",
        "-2147483648", "-$80000000", "-x80000000", "+20", "\t15", "$100000000", "1,440", "0",
        "1.5", "-$FFFFFFFF"]]
    yield "SettingsValues", [text(t) for t in [
        "0", "-1", "+7", "007", "2147483647", "0X1f", "$fF", "-$10", "-0x80000000", "$000000001",
        "1x1", "1.0", "+-1", "$-1", "99999999999999999999", "\uFF11", "1010011", "11111"]]
    yield "CommandLine", [fields(line, arg) for line, arg in [
        ("zelvora.exe /AUTO", "/AUTO"), ('"C:\\Program Files\\Zelvora\\zelvora.exe" /auto', ""),
        ('zelvora.exe "/AUTO"', "a b"), ("zelvora.exe\t/AUTO", '"'),
        ('zelvora.exe "/AUTO x"', "x"), ("zelvora.exe /\u00C0UTO", "\t")]] + [
        fields("zelvora.exe " + args, "") for args in [
            "/?", "-STATUS", "/cancel", "/postpone 0x1E", "/logoff /now /graceful",
            "/shutdown /in 90", "/restart /at 7:05", "/standby -at 2028-02-29 23:59",
            '/hibernate /closed "C:\\Program Files\\b.exe" /wait 2', "/restart /closed 4242",
            "/shutdown /cpu-below 5 /for 10", "/shutdown /net-below 50 /for 15 /graceful",
            "/shutdown /away 20", "/shutdown /at 2026-02-29 10:00", "/logoff /in 5", "-AUTO",
            "/lock /in 5", "/displayoff /now /graceful", "/hibernate /in 5 /graceful",
            '/shutdown /in 30 /first "\\"C:\\My Tools\\b.exe\\" /q"',
            "/lock /now /first backup.exe"]]
    yield "CommandMessage", [
        command(4, minutes=30), command(5), command(6), command(3, 9, 1, flags=1),
        command(3, 0, 2, minutes=90), command(3, 1, 3, hm=(7, 5)),
        command(3, 2, 4, ymd=(2028, 2, 29), hm=(23, 59)),
        command(3, 3, 5, wait=2, program="C:\\Program Files\\b.exe"), command(3, 1, 5, pid=4242),
        command(3, 0, 6, minutes=10, threshold=5), command(3, 0, 7, 1, minutes=15, threshold=50),
        command(3, 0, 8, minutes=20), command(3, 10, 2, minutes=5),
        command(3, 11, 1, first="\"C:\\My Tools\\b.exe\" /q"),
        command(3, 3, 5, flags=1, wait=10, pid=65564),
        reply(0, ""), reply(1, "Nothing is armed."),
        reply(4, "Zelvora is not running.\r\n")]
    yield "RegionalRead", [struct.pack("<H", 2025) + p + text(t)
                           for p in PRESETS for t in DATE_TEXTS + TIME_TEXTS][::3]
    dates = [(2024, 3, 14, 15, 15, 7), (2000, 1, 1, 0, 0, 1), (1976, 12, 31, 12, 0, 0)]

    def round_trip(date, setting_bytes):
        y, m, d, h, mi, s = date
        return struct.pack("<H", y - 1) + bytes([m - 1, d - 1, h, mi, s]) + setting_bytes

    cases = [round_trip(d, p) for d in dates for p in PRESETS]
    for picture, sep in PICTURES:
        cases.append(round_trip(dates[0], settings(2, picture, sep, ":", "AM", "PM", ".")))
    for time_sep, am, pm, decimal in [("\u200F:", "AM", "PM", "."), ("\u00A0", "AM", "PM", "."),
                                      (" ", "AM", "PM", "."), (":", ". ", "PM", "."),
                                      (":", "AM", "PM", " ")]:
        for flags in (1, 5):
            cases.append(round_trip(dates[0],
                                    settings(flags, "M/d/yyyy", "/", time_sep, am, pm, decimal)))
    # Separators and the clock as the reader takes them from the pictures.
    for date_picture, time_picture in [("d.M.yyyy", "H.mm.ss"), ("dd/MM/yyyy", "tt hh:mm:ss"),
                                       ("d\u200F/M\u200F/yyyy", "h\u200F:mm:ss tt"),
                                       ("yyyy'\u5E74'M'\u6708'd'\u65E5'", "H' h 'mm' min 'ss"),
                                       ("d-MMM-yy", "HH\u00A0mm\u00A0ss")]:
        cases.append(round_trip(dates[0], settings(0, date_picture, "/", ":", "AM", "PM", ".",
                                                   time_picture)))
    yield "RegionalRoundTrip", cases
    # A picture size, then two pictures of 2 x 2 in one strip: one run of 8 pixels, deflated.
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    runs = compressor.compress(bytes([134, 1, 2, 3, 4])) + compressor.flush()
    strip = b"PSTR" + struct.pack("<HH", 2, 1) + struct.pack("<HIII", 2, 22, len(runs), 5) + runs
    yield "PictureStrip", [b"\x02" + strip, b"\x10" + strip, b"\x02" + strip[:-1]]


for name, inputs in seeds():
    folder = HERE / "corpus" / name
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("seed-*"):
        old.unlink()
    for data in inputs:
        (folder / ("seed-" + hashlib.sha1(data).hexdigest()[:12])).write_bytes(data)
