#!/usr/bin/python3
"""An order list workbook for the order registration benchmark: a header row, then COUNT lines of
Hangul titles, authors and publishers; ISBNs in both forms (ISBN-13 as text, ISBN-10 with hyphens,
some as numbers, some empty); suppliers mostly from the register, some unknown; prices and
quantities as numbers or empty. Seeded, so every run writes the same sheet.

  make_order_list.py OUT.xlsx [--count N]
"""
import argparse
import random

import openpyxl

KNOWN = ["인터파크", "교보문고", "예스24", "알라딘", "현매_동네서점"]
UNKNOWN = ["모르는 서점", "새 거래처"]
WORDS = ["바다", "하늘", "도서관", "역사", "이야기", "과학", "마을", "사계절", "고양이", "여행", "우리말", "수학"]
NAMES = ["김민수", "이서연", "박지훈", "최유진", "정하늘", "홍길동"]
PUBS = ["문학과지성사", "창비", "민음사", "한빛미디어", "사계절출판사"]


def check13(digits12):
    s = sum(int(d) * (1 if i % 2 == 0 else 3) for i, d in enumerate(digits12))
    return str((10 - s % 10) % 10)


def check10(digits9):
    s = sum(int(d) * (10 - i) for i, d in enumerate(digits9))
    r = (11 - s % 11) % 11
    return "X" if r == 10 else str(r)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--count", type=int, default=10000)
    args = ap.parse_args()
    rnd = random.Random(33)
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["no", "ISBN", "주문처", "발주처", "수서번호", "서명", "저자", "출판사", "출판일", "가격", "수량"])
    for n in range(1, args.count + 1):
        body = "89%07d" % rnd.randrange(10 ** 7)
        kind = n % 4
        if kind == 0:
            isbn = "978" + body + check13("978" + body)
        elif kind == 1:
            isbn = "%s-%s-%s-%s" % (body[:2], body[2:6], body[6:], check10(body))
        elif kind == 2:
            isbn = int("979" + body + check13("979" + body))
        else:
            isbn = None
        supplier = rnd.choice(UNKNOWN) if n % 10 == 0 else rnd.choice(KNOWN)
        title = " ".join(rnd.choice(WORDS) for _ in range(rnd.randrange(2, 6)))
        ws.append([n, isbn, "서울시립도서관", supplier, "2024-%05d" % n, title, rnd.choice(NAMES),
                   rnd.choice(PUBS), str(2000 + n % 25), rnd.randrange(5, 60) * 1000 if n % 7 else None,
                   rnd.randrange(1, 5)])
    wb.save(args.out)


if __name__ == "__main__":
    main()
