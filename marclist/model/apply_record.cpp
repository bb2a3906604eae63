/*
 * Turns a MARC record into the column values a store write needs and decides whether a stored row
 * still holds the same book. Inserts and updates share one field reader and differ only in where
 * the ISBN comes from: the record's own 020 $a or the row. The comparison works on match keys
 * taken from the stored text first and the ISBN column second, and the same key names the book in
 * messages.
 */
#include "marclist/model/apply_record.h"

#include "core/isbn.h"
#include "core/marc_line_sort.h"
#include "core/marc_record.h"
#include "core/string_helpers.h"

namespace mossbank {

namespace {

QString sub(const TMARC &record, const char *tag, const char *code)
{
    return record.GetTagItem(QString::fromLatin1(tag), QString::fromLatin1(code), false).trimmed();
}

// The class comes from the ISBN passed in, so the row's ISBN on an update can pick another author
// subfield than the record's own would. Class "2" reads 245 $c, any other class 245 $d. The index
// title is built from the full title and cut afterwards, so each is cut to the limit on its own.
MarcTextValues valuesOf(const TMARC &record, const QString &isbn, const QString &sortedText)
{
    MarcTextValues v;
    v.isbn = isbn;
    v.gubun = IsbnLanguageClass(isbn);
    const QString title = sub(record, "245", "a");
    v.title = StrLeftWhole(title, kStoreTitleLength);
    v.ititle = StrLeftWhole(MakeIndexTitle(title), kStoreTitleLength);
    v.author = StrLeftWhole(v.gubun == QLatin1String("2") ? sub(record, "245", "c") : sub(record, "245", "d"), kStoreNameLength);
    v.publisher = StrLeftWhole(sub(record, "260", "b"), kStoreNameLength);
    v.pubYear = sub(record, "260", "c");
    v.marc = sortedText;
    return v;
}

} // namespace

QString applyChangedByOther(const QString &isbn, const QString &title)
{
    return QStringLiteral("다른 사용자가 수정한 마크입니다 (ISBN: %1, 서명: %2). 덮어쓰시겠습니까?").arg(isbn, title);
}

QString applyAnotherBook(const QString &isbn, const QString &title)
{
    return QStringLiteral("이 마크 번호에는 지금 다른 책이 저장되어 있어 저장하지 않았습니다 (ISBN: %1, 서명: %2).\n"
                          "다시 조회한 뒤 확인하세요.")
        .arg(isbn, title);
}

namespace {

// 020 $a as typed, of MARC text or an ISO record: the record model's value stops at the first
// hyphen, so "978-89-…" would read as "978".
QString typed020(const QString &record)
{
    return Marc020Subfield(TMARC(record).RawMarc(), u'a');
}

} // namespace

QString storedBookKey(const QString &marcText, const QString &isbnColumn)
{
    if (QString key = IsbnMatchKey(typed020(marcText)); !key.isEmpty())
        return key;
    return IsbnMatchKey(isbnColumn);
}

QString storedBookIsbn(const QString &marcText, const QString &isbnColumn)
{
    if (QString key = storedBookKey(marcText, isbnColumn); !key.isEmpty())
        return key;
    if (QString stored = IsbnStoredText(typed020(marcText)); !stored.isEmpty())
        return stored;
    return isbnColumn.trimmed();
}

bool holdsAnotherBook(const QString &seen, const QString &seenIsbn, const QString &now, const QString &nowIsbn)
{
    // An empty key on either side proves nothing, so the answer is then false and the write is not
    // refused as another book.
    const QString was = storedBookKey(seen, seenIsbn), is = storedBookKey(now, nowIsbn);
    // The ISBN column compares case-blind: "upc …" and "UPC …" are one key there.
    return !was.isEmpty() && !is.isEmpty() && was.compare(is, Qt::CaseInsensitive) != 0;
}

QString storeStamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyyMMddHHmmss"));
}

MarcTextValues insertValues(const QString &sortedText)
{
    const TMARC record(sortedText);
    // 020 $a as typed, cleaned to its key: the record model's value stops at the first hyphen.
    return valuesOf(record, StoredIsbnOfRecord(sortedText), sortedText);
}

MarcTextValues updateValues(const QString &sortedText, const QString &rowIsbn)
{
    const TMARC record(sortedText);
    return valuesOf(record, rowIsbn.trimmed(), sortedText);
}

StoreNumber storeNumberOf(const QString &sno)
{
    const QString t = sno.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return {};
    bool ok = false;
    const qint64 no = t.toLongLong(&ok);
    // toLongLong takes a sign, so "+5" would parse as 5; the digit check turns it down. "00"
    // passes the digits but gives 0 and is Invalid, unlike a plain "0", which means not stored.
    for (QChar c : t)
        if (!c.isDigit())
            ok = false;
    if (!ok || no <= 0)
        return {StoreNumber::Invalid, 0};
    return {StoreNumber::Number, no};
}

} // namespace mossbank
