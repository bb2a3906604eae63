#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz/<target>/seed_*) from the test fixtures
and a few small inputs in each reader's shapes. Inputs that once failed are kept beside them as
crash_*: never delete those. Run it again after changing it."""

import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
WORKBOOKS = os.path.join(ROOT, "tests", "fixtures", "workbooks")
CATALOGUES = os.path.join(ROOT, "tests", "harvest", "fixtures", "catalogues")


def put(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, "seed_" + name), "wb") as f:
        f.write(data)


def copy(target, source):
    with open(source, "rb") as f:
        put(target, os.path.basename(source), f.read())


def small_xlsx(sheet, strings, workbook_tail=b""):
    import io
    import zipfile
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml",
                   b'<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://'
                   b'schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S1" sheetId="1"'
                   b' r:id="rId1"/></sheets>' + workbook_tail + b"</workbook>")
        z.writestr("xl/_rels/workbook.xml.rels",
                   b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship'
                   b' Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"'
                   b' Target="worksheets/sheet1.xml"/></Relationships>')
        z.writestr("xl/worksheets/sheet1.xml", b"<worksheet><sheetData>" + sheet + b"</sheetData></worksheet>")
        z.writestr("xl/sharedStrings.xml", strings)
    return out.getvalue()


def main():
    # Exchange files: the record seeds one after another, with a UTF-8 mark, cut inside a record,
    # and a UTF-16 file of two records.
    records = {}
    for name in ["record_ansi.mrc", "record_utf8.mrc", "record_utf16.mrc"]:
        with open(os.path.join(HERE, "marc_record", name), "rb") as f:
            records[name] = f.read()
    ansi, utf8, utf16 = records["record_ansi.mrc"], records["record_utf8.mrc"], records["record_utf16.mrc"]
    put("marc_file", "ansi_three.mrc", ansi * 3)
    put("marc_file", "utf8_bom.mrc", b"\xef\xbb\xbf" + utf8 * 2)
    put("marc_file", "cut.mrc", ansi + utf8[: len(utf8) // 2])
    put("marc_file", "lines_between.mrc", ansi + b"\r\n" + ansi + b"\n")
    put("marc_file", "utf16_two.mrc", utf16 + (utf16[2:] if utf16[:2] in (b"\xff\xfe", b"\xfe\xff") else utf16))
    for name in ["book_list.xlsx", "handmade.xlsx", "padded.xlsx", "broken_xml.xlsx", "last_cell.xlsx"]:
        copy("xlsx", os.path.join(WORKBOOKS, name))
    # Formulas without results a reader can trust (an empty <v>, a recalculation on opening), escapes
    # of control characters, a character section, a comment and an instruction among the parts.
    put("xlsx", "formulas_escapes.xlsx", small_xlsx(
        b'<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><f>"978"&amp;C1</f><v></v></c>'
        b'<c r="C1" t="inlineStr"><is><t><![CDATA[a<b]]>_x001F_</t></is></c></row>'
        b'<row r="2"><c r="A2" t="str"><f>A1</f><v>x_x0000_</v></c><c r="B2"><f>1</f><v>0</v></c></row>',
        b'<?xml version="1.0"?><!-- strings --><sst><si><t>ISBN_x001E_</t></si></sst>',
        b'<calcPr fullCalcOnLoad="1"/>'))
    for name in ["old_format.xls", "formulas.xls", "excel_cells.xls", "cell_kinds.xls", "encrypted.xls",
                 "broken_ole.xls"]:
        copy("xls", os.path.join(WORKBOOKS, name))
    # Hostile records in a sound compound file: a shared-string table claiming more strings and
    # characters than it holds, a sheet offset past the stream, a MULRK cut to its row and column.
    with open(os.path.join(WORKBOOKS, "cell_kinds.xls"), "rb") as f:
        kinds = f.read()
    sst = kinds.find(bytes.fromhex("fc002020"))
    put("xls", "sst_overlong.xls", kinds[:sst + 4] + b"\xff" * 10 + kinds[sst + 14:])
    sheet = kinds.find(bytes.fromhex("8500"))
    put("xls", "sheet_past_end.xls", kinds[:sheet + 4] + b"\xff\xff\xff\x7f" + kinds[sheet + 8:])
    mulrk = kinds.find(bytes.fromhex("bd00"))
    put("xls", "mulrk_cut.xls", kinds[:mulrk + 2] + b"\x06\x00" + kinds[mulrk + 4:])
    # Records cut inside the values they start, so each read runs past the record's end: the shared
    # strings' counts, a string's run and phonetic sizes, a formula's STRING, a FORMAT's text.
    def record_at(data, record_id):
        at = data.find(bytes.fromhex("0908"))  # the globals' BOF, then record after record
        while at + 4 <= len(data):
            if data[at:at + 2] == record_id:
                return at
            at += 4 + int.from_bytes(data[at + 2:at + 4], "little")
        raise ValueError(record_id.hex())

    def cut_record(data, record_id, length, name):
        at = record_at(data, record_id)
        put("xls", name, data[:at + 2] + length.to_bytes(2, "little") + data[at + 4:])
    # (Qt keeps two bytes after every byte array's end, so only a read of four bytes with one left
    # runs out of the allocation where the sanitizer sees it.)
    cut_record(kinds, bytes.fromhex("fc00"), 1, "sst_total_cut.xls")
    cut_record(kinds, bytes.fromhex("fc00"), 5, "sst_counts_cut.xls")
    cut_record(kinds, bytes.fromhex("fc00"), 9, "sst_string_count_cut.xls")
    cut_record(kinds, bytes.fromhex("fc00"), 12, "sst_string_cut.xls")
    with open(os.path.join(WORKBOOKS, "excel_cells.xls"), "rb") as f:
        cells = f.read()
    cut_record(cells, bytes.fromhex("0702"), 3, "formula_string_cut.xls")
    cut_record(kinds, bytes.fromhex("1e04"), 3, "format_count_cut.xls")
    sst_at = record_at(kinds, bytes.fromhex("fc00"))
    put("xls", "sst_runs_cut.xls", kinds[:sst_at + 2] + (14).to_bytes(2, "little") + kinds[sst_at + 4:sst_at + 12]
        + b"\x01\x00\x0c\x01\x00\x05" + kinds[sst_at + 18:])
    for name in ["old_format.xls", "excel_cells.xls", "encrypted.xlsx"]:
        copy("compound_file", os.path.join(WORKBOOKS, name))

    hangul = "<p>검색건수 : 1,234 건</p>"
    put("decode_page", "cp949.html", b"text/html; charset=euc-kr\n" + hangul.encode("cp949"))
    put("decode_page", "meta.html", b"\n<html><head><meta charset=\"utf-8\"></head>" + hangul.encode("utf-8"))
    put("decode_page", "bom16.html", b"text/html\n\xff\xfe" + hangul.encode("utf-16-le"))
    put("decode_page", "plain.html", hangul.encode("cp949"))

    shapes = {"nlk": "nlk", "nlcy": "nlcy", "lc": "lc", "knou": "knou", "myongji": "mju", "kookmin": "kookmin",
              "kyunghee": "khu", "korea": "korea", "hanyang": "hanyang"}
    for target, prefix in shapes.items():
        for name in sorted(os.listdir(CATALOGUES)):
            if name.startswith(prefix + "_"):
                copy("catalogue_" + target, os.path.join(CATALOGUES, name))

    view = ("머리\n서지정보\n표제/책임표시사항\n  곰 사냥을 떠나자 / 마이클 로젠 글  \n판사항\n개정판\n발행사항\n"
            "서울 : 시공주니어, 2008\n형태사항\n1책 : 천연색삽화 ; 26cm\n총서사항\n(네버랜드 그림책 ; 12)\nISBN/가격\n"
            "9788952748573 \\9500\n한국십진분류법\n843\n원저자명 : Rosen, Michael\n원표제 : We're going on a bear hunt\n")
    put("child_library", "view.txt", b"text/html; charset=UTF-8\n<p>" + view.encode("utf-8") + b"</p>")
    put("child_library", "total.html", b"text/html\n" + "<p>검색건수 : 1,234 건</p>".encode("cp949"))
    put("child_library", "pasted.txt", b"\n" + ("청구기호\t유 843 ㄹ\n서명\t\n  곰 사냥  \n저 자\t로젠\n"
                                              "원서명/원저자\tBear hunt / Rosen\n발행사항\t시공주니어, 2008\n"
                                              "ISBN\t9788952748573\n").encode("utf-8"))

    put("naver_answer", "two.xml", '<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"><channel><title>t</title>'
        "<total>2</total><item><title>&lt;B&gt;자바&lt;/b&gt; 입문</title><isbn>8901234564 9788901234564</isbn>"
        "<author>저자</author><publisher>출판</publisher><pubdate>20240305</pubdate><price>15000</price></item>"
        "<item><title>둘째</title><isbn>9788912345678</isbn></item></channel></rss>")
    put("naver_answer", "error.xml", "<result><errorMessage>Invalid</errorMessage><errorCode>024</errorCode></result>")
    aladin = ('<?xml version="1.0" encoding="utf-8"?><object xmlns="http://www.aladin.co.kr/ttb/apiguide.aspx">'
              "<totalResults>2</totalResults><item itemId=\"1\"><title>제목</title><isbn>8901234564</isbn>"
              "<isbn13>9788901234564</isbn13><pubDate>Tue, 05 Mar 2024 00:00:00 GMT</pubDate><subInfo><subTitle>부제"
              "</subTitle></subInfo><bookinfo><subTitle>속</subTitle><itemPage>320</itemPage><toc>1장*</toc></bookinfo>"
              "</item></object>")
    put("aladin_answer", "lookup.xml", aladin)
    put("aladin_answer", "error.xml", '<?xml version="1.0" encoding="utf-8"?><error xmlns="http://www.aladin.co.kr/ttb/'
        'apiguide.aspx"><errorCode>10</errorCode><errorMessage>한도 초과</errorMessage></error>')

    put("bookstore_lists", "barcodes.html", '<input name="barcode" value="9788912345679">x'
        '<input name="barcode" value="9791112345678"><a href="/product/detailViewKor.laf?barcode=9788912345679">'
        '<a href="goProduct(\'9788901234564\')">')
    put("book_text", "kyobo.html", "<html><body>\n<!-- *** s:목차 *** -->1장<br>2장<!-- *** //e:목차 *** -->\n"
        "<!-- *** s:책소개 *** -->소개 &amp; 글<!-- *** //e:책소개 *** -->\n<!-- *** s:출판사 서평 *** -->서평"
        "<!-- *** //e:출판사 서평 *** -->\n</body></html>")
    put("book_text", "bookshop.html", '<h2 style="font-size:12px">Contents</h2><p>One</p><h2 style="font-size:12px">'
        'Synopsis</h2><p>Two</p><a href="/title/x/oclc/123">r</a>'
        '<img src="https://images.example/images/I/51abc.jpg">')

    put("ftp_listing", "unix.txt", "drwxr-xr-x   2 o g 4096 Jan 01 12:00 .\r\ndrwxr-xr-x   2 o g 4096 Jan 01 12:00 ..\r\n"
        "-rw-r--r--   1 owner    group        1234 Jan 01 12:00 readme.txt\r\n"
        "drwxr-xr-x   2 owner    group        4096 Mar  5 09:30 sub folder\r\n"
        "lrwxrwxrwx   1 o g 7 Jan 01 12:00 link -> target\r\n-rwxr-xr-x 1 o g 9 Jan 01 2023 Mossbank_MARC\n")
    put("ftp_listing", "dos.txt", "01-02-23  10:15AM       <DIR>          Dos Folder\r\n"
        "01-02-23  10:15AM                 1234 file.txt\r\n")
    # Cover pages: the image host on the first line, then the page.
    put("cover_pages", "amazon_us_search.html", "\n<a class=\"a-link-normal s-access-detail-page\" "
        "href=\"https://www.example/dp/8900000012\"><h2 data-attribute=\"x\">")
    put("cover_pages", "amazon_us_product.html", "\n<img data-a-dynamic-image=\"{&quot;https://img.example/I/1.jpg"
        "&quot;:[1,1]}\">")
    put("cover_pages", "amazon_de_images.html", "\n<noscript><div id=\"imageViewerDiv\"><img src=\"https://img."
        "example/a.jpg\" id=\"prodImage\" /></div></noscript>")
    put("cover_pages", "bn_inquiry.html", "images.example\n<img src=\"http://images.example/images/97889000/"
        "00000123.JPG\">")
    # Program files: a stamp, one split over the reader's 64 KiB chunks, bare markers, a long version.
    stamp = b"MOSSBANK_FILE" + b"VERSION:"
    put("version_stamp", "stamped.bin", b"\x7fELF" + b"\0" * 100 + stamp + b"1.2.3.4\0" + b"\0" * 50)
    put("version_stamp", "split.bin", b"x" * (65536 - 10) + stamp + b"10.20.30.40\0")
    put("version_stamp", "bare_markers.bin", stamp + b"\0" + stamp + b"1.2.3\0" + stamp + b"9" * 80 + b"\0")
    for name in ["frontLabel.eti", "backLabel.eti"]:
        copy("label_template", os.path.join(ROOT, "platform", "labels", "templates", name))


if __name__ == "__main__":
    main()
