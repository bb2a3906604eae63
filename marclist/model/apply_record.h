#pragma once
// The widget-free rules of applying a record to the store: the values an insert or update writes,
// the store number a row carries, the texts the apply shows.
#include "marclist/model/marc_text_store.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace mossbank {

inline const QString kApplyGridOnly = QStringLiteral("수정처리, but DB업데이트는 안됨. ");
inline const QString kApplyDone = QStringLiteral("수정 및 DB업데이트 완료.");
inline const QString kApplyNoIsbn = QStringLiteral("ISBN(020 $a)이 없거나 형식이 맞지 않아 DB에 저장하지 않았습니다.");
inline const QString kApplyNoMatch = QStringLiteral("DB에 해당 마크가 없거나 수정 권한이 없어 업데이트하지 못했습니다.");
inline const QString kApplyChangedByOther = QStringLiteral("다른 사용자가 수정한 마크입니다. 덮어쓰시겠습니까?");
// The question about a stored record another user changed, naming the book it holds now:
// kApplyChangedByOther with "(ISBN: .., 서명: ..)".
QString applyChangedByOther(const QString &isbn, const QString &title);
// Told instead of asking when the number now holds another book than the record the user saw.
QString applyAnotherBook(const QString &isbn, const QString &title);
// The key a stored record names its book by: its 020 $a, read whole, through the one key function;
// where that holds none, its row's ISBN column's; "" when neither holds one.
QString storedBookKey(const QString &marcText, const QString &isbnColumn);
// The ISBN a question or refusal names a stored record's book by: its key, else the text a writer
// stores for its 020 $a ("ISBN미상"), else its ISBN column as written.
QString storedBookIsbn(const QString &marcText, const QString &isbnColumn);
// Whether the stored record `now` (with its row's ISBN column) is another book than the record
// `seen` (with the column as then read): their keys (storedBookKey) differ. A record keyed by neither
// is taken as the same book.
bool holdsAnotherBook(const QString &seen, const QString &seenIsbn, const QString &now, const QString &nowIsbn);
inline const QString kApplyUnseen =
    QStringLiteral("읽어 온 때의 마크를 알 수 없어 DB에는 저장하지 않았습니다. 다시 조회한 뒤 저장하세요.");
inline const QString kApplyNoRow = QStringLiteral("적용할 행을 선택하지 않았습니다.");
inline const QString kBadStoreNumber = QStringLiteral("Sno가 숫자가 아니어서 DB에 저장하지 않았습니다.");

// Longest TITLE/ITITLE and AUTHOR/PUBLISHER the store takes.
inline constexpr int kStoreTitleLength = 400;
inline constexpr int kStoreNameLength = 100;

// "YYYYMMDDHHMMSS" of a local time.
QString storeStamp(const QDateTime &time = QDateTime::currentDateTime());

// The values of a record (sorted MARC text) as an insert writes them: a ten-character ISBN in its
// thirteen-character form (kept as typed when it does not convert), the origin class of that
// ISBN, the author by origin class, the title key, the cuts.
MarcTextValues insertValues(const QString &sortedText);
// As an update writes them: the ISBN as the row shows it (no conversion); the rest as the insert.
MarcTextValues updateValues(const QString &sortedText, const QString &rowIsbn);

// What the row's mgcSno means.
struct StoreNumber {
    enum Kind { None, Number, Invalid } kind = None;
    qint64 no = 0;
};
// Blank or "0": not stored; a whole number above 0: that row; anything else: invalid.
StoreNumber storeNumberOf(const QString &sno);

// Whether the grid holding a row's record is its save: so for a row without a store number, except
// on the project registration page (2), whose rows are saved when the project is registered.
inline bool gridHoldsItsSave(int page, const QString &sno)
{
    return page != 2 && storeNumberOf(sno).kind == StoreNumber::None;
}

} // namespace mossbank
