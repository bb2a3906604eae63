#!/usr/bin/python3
"""Writes a MARC exchange file of N seeded records (about 1.1 KB each, with Hangul) for the
reading benchmarks. Lengths are counted here, without the program's own code:
bytes for --utf8 and --ansi (CP949), UTF-16 code units for --utf16 (little-endian, with a mark)."""

import argparse
import random

SYLLABLES = ("가나다라마바사아자차카타파하고노도로모보소오조초코토포호구누두루무부수우주추쿠투푸후"
             "한국도서관정보학문화역사사회과학기술철학종교언어문학예술자연의사람들이야기시대세계생각"
             "서울출판부편집위원회연구소대학교교육방법이론실제현대고전번역김이박최정강조윤장임")
WORDS = ["MARC", "ISBN", "Library", "catalog", "record", "data", "2016", "Seoul", "Korea"]
US, FT, RT = "\x1f", "\x1e", "\x1d"


def hangul(rng, lo, hi):
    return "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(lo, hi)))


def phrase(rng, words):
    parts = []
    for _ in range(words):
        parts.append(hangul(rng, 1, 4) if rng.random() < 0.8 else rng.choice(WORDS))
    return " ".join(parts)


def fields(rng, n):
    isbn = "97889" + "".join(rng.choice("0123456789") for _ in range(8))
    year = str(rng.randint(1980, 2024))
    out = [
        ("001", "KMO%09d" % n),
        ("005", "20160101%06d" % rng.randint(0, 235959)),
        ("008", "160101s%s    ulk           000 0 kor  " % year),
        ("020", "  " + US + "a" + isbn + " :" + US + "c" + str(rng.randint(5, 50) * 1000)),
        ("040", "  " + US + "a011001" + US + "c011001"),
        ("056", "  " + US + "a%d.%d" % (rng.randint(100, 999), rng.randint(1, 99)) + US + "24"),
        ("082", "04" + US + "a%d.%d" % (rng.randint(100, 999), rng.randint(1, 99)) + US + "222"),
        ("100", "1 " + US + "a" + hangul(rng, 2, 3)),
        ("245", "10" + US + "a" + phrase(rng, 4) + " :" + US + "b" + phrase(rng, 5) + " /"
         + US + "d" + hangul(rng, 2, 3) + " 지음"),
        ("260", "  " + US + "a서울 :" + US + "b" + hangul(rng, 2, 5) + "," + US + "c" + year + "."),
        ("300", "  " + US + "a%d p. :" % rng.randint(100, 900) + US + "b삽화 ;" + US + "c23 cm"),
        ("440", "00" + US + "a" + phrase(rng, 3) + " ;" + US + "v" + str(rng.randint(1, 30))),
        ("500", "  " + US + "a" + phrase(rng, 12)),
        ("520", "  " + US + "a" + phrase(rng, 45)),
        ("650", " 8" + US + "a" + hangul(rng, 2, 4) + US + "x" + hangul(rng, 2, 3)),
        ("653", "  " + US + "a" + hangul(rng, 2, 3) + US + "a" + hangul(rng, 2, 3)),
        ("700", "1 " + US + "a" + hangul(rng, 2, 3)),
        ("950", "0 " + US + "b\\" + str(rng.randint(5, 50) * 1000)),
    ]
    return [(tag, data + FT) for tag, data in out]


def record(rng, n, units):
    fs = fields(rng, n)
    directory, data, start = "", "", 0
    for tag, content in fs:
        length = units(content)
        directory += "%s%04d%05d" % (tag, length, start)
        start += length
        data += content
    base = 24 + len(directory) + 1
    total = base + start + 1
    leader = "%05dnam  22%05d k 4500" % (total, base)
    return leader + directory + FT + data + RT


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    parser.add_argument("--count", "-n", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=8)
    enc = parser.add_mutually_exclusive_group()
    enc.add_argument("--utf8", dest="encoding", action="store_const", const="utf8")
    enc.add_argument("--ansi", dest="encoding", action="store_const", const="ansi")
    enc.add_argument("--utf16", dest="encoding", action="store_const", const="utf16")
    args = parser.parse_args()
    encoding = args.encoding or "utf8"
    codec = {"utf8": "utf-8", "ansi": "cp949", "utf16": "utf-16-le"}[encoding]
    if encoding == "utf16":
        units = lambda s: len(s.encode(codec)) // 2
    else:
        units = lambda s: len(s.encode(codec))
    rng = random.Random(args.seed)
    with open(args.output, "wb") as f:
        if encoding == "utf16":
            f.write(b"\xff\xfe")
        for n in range(args.count):
            f.write(record(rng, n + 1, units).encode(codec))


if __name__ == "__main__":
    main()
