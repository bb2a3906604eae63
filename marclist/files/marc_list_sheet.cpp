/*
 * Maps one decoded record to a row of seventeen cells, with the matching headers and the list of
 * columns to save as text. The three functions share one column order by position only, so a
 * column added or moved in one must change in the others and in kMarcListSheetColCount.
 */
#include "marclist/files/marc_list_sheet.h"

#include "core/isbn.h"

namespace mossbank {

QStringList MarcListSheetHeaders()
{
    return {QString(),
            QStringLiteral("NO"),
            QStringLiteral("ISBN"),
            QStringLiteral("등록번호(049_L)"),
            QStringLiteral("서명(245_A)"),
            QStringLiteral("부서명(245_B)"),
            QStringLiteral("제1저자(245_D)"),
            QStringLiteral("제2저자(245_E)"),
            QStringLiteral("출판사(260_B)"),
            QStringLiteral("출판년(260_C)"),
            QStringLiteral("페이지(300_A)"),
            QStringLiteral("삽화(300_B)"),
            QStringLiteral("크기(300_C)"),
            QStringLiteral("KDC(056_A)"),
            QStringLiteral("DDC(082_A)"),
            QStringLiteral("주제어(650_A)"),
            QStringLiteral("주제어(653_A)")};
}

// Indexes count from 0 with the check-box column included, so 13 and 14 are the KDC and DDC cells.
// As numbers, such values could lose leading zeros.
QList<int> MarcListSheetTextColumns()
{
    return {2, 3, 13, 14};
}

QStringList MarcListSheetRow(const MarcFileRecord &record, int no)
{
    // The generic lambda is compiled for both record classes, so each must offer GetTagItem and
    // RawMarc.
    return std::visit(
        [no](const auto &r) {
            auto v = [&r](const char *tag, const char *code) {
                return r.GetTagItem(QString::fromLatin1(tag), QString::fromLatin1(code), false);
            };
            // Shown whole as typed: the record model's value stops at the first hyphen or blank.
            QString isbn = Marc020Shown(r.RawMarc(), u'a');
            if (isbn.isEmpty())
                isbn = Marc020Shown(r.RawMarc(), u'z');
            // The author cell falls back from 245 $d to $c when $d is empty.
            QString author = v("245", "d");
            if (author.isEmpty())
                author = v("245", "c");
            return QStringList{QString(),       QString::number(no), isbn,          v("049", "l").trimmed(),
                               v("245", "a"),   v("245", "b"),       author,        v("245", "e"),
                               v("260", "b"),   v("260", "c"),       v("300", "a"), v("300", "b"),
                               v("300", "c"),   v("056", "a"),       v("082", "a"), v("650", "a"),
                               v("653", "a")};
        },
        record);
}

} // namespace mossbank
