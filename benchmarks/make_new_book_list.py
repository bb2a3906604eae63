#!/usr/bin/python3
"""A new-book order list for the benchmarks: a header row and COUNT rows in columns A-H
(running number, ISBN, title, author, publisher, publication date, price, quantity), Hangul texts,
both date forms. With --publisher, a publisher's list instead: columns A-L (the same eight, then
status, introduction, contents, author introduction). Seeded, so every run writes the same sheet.

    make_new_book_list.py OUT.xlsx [--count N] [--publisher]
"""
import argparse
import random

import openpyxl


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--count", type=int, default=10000)
    ap.add_argument("--publisher", action="store_true")
    args = ap.parse_args()
    rnd = random.Random(37)
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("Sheet1")
    header = ["연번", "ISBN", "서명", "저자", "출판사", "출판일", "가격", "수량"]
    if args.publisher:
        header += ["상태", "책소개", "목차", "저자소개"]
    ws.append(header)
    syll = "가나다라마바사아자차카타파하한글도서출판문학역사과학"
    for i in range(1, args.count + 1):
        title = "".join(rnd.choice(syll) for _ in range(rnd.randint(5, 30)))
        date = "2026%02d%02d" % (rnd.randint(1, 12), rnd.randint(1, 28))
        if i % 2:
            date = date[:4] + "-" + date[4:6] + "-" + date[6:]
        row = [i, "979%010d" % (11000000000 // 10 + i), title, "저자%d" % (i % 500), "출판사%d" % (i % 80),
               date, rnd.randint(5, 40) * 1000, rnd.randint(1, 5)]
        if args.publisher:
            row += ["", title * 10, "1장 " + title, "저자%d 소개" % (i % 500)]
        ws.append(row)
    wb.save(args.out)


if __name__ == "__main__":
    main()
