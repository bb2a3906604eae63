#pragma once
// The columns of the record grids of the MARC list window, by fixed position. The cell-edit rules
// and the other windows address cells by these numbers, so the order never changes; the user may
// move columns on screen only.
#include <QStringList>

enum TMarcGridCol : int {
    mgcCheck = 0,
    mgcNo = 1,
    mgcSno = 2,
    mgcIsbn = 3,
    mgcSearchIsbn = 4,
    mgcRegNo = 5,
    mgcTitle = 6,
    mgcAuthor = 7,
    mgcPublisher = 8,
    mgcPubYear = 9,
    mgcKdc = 10,
    mgcDdc = 11,
    mgcClassNo = 12,
    mgcAuthorMark = 13,
    mgcVolume = 14,
    mgcPages = 15,
    mgcIllus = 16,
    mgcSize = 17,
    mgcPrice = 18,
    mgcSeriesTitle = 19,
    mgcSeriesNo = 20,
    mgcMarc = 21,
    mgcOrigin = 22,
    mgcPartNo = 23,
    mgcPartTitle = 24,
    mgcDone = 25,
    mgcFirstRegId = 26,
    mgcFirstRegDate = 27,
    mgcModifyId = 28,
    mgcModifyDate = 29,
};

namespace mossbank {

inline constexpr int kMarcGridColCount = mgcModifyDate + 1;

// The header texts of a page's record grid (page 1 names the series columns by tag).
inline QStringList marcGridHeaderTexts(int page)
{
    QStringList h = {
        QString(), QStringLiteral("No"), QStringLiteral("Sno"), QStringLiteral("ISBN"),
        QStringLiteral("검색ISBN"), QStringLiteral("등록번호"), QStringLiteral("서명"), QStringLiteral("저자"),
        QStringLiteral("출판사"), QStringLiteral("출판년도"), QStringLiteral("분류(KDC)"), QStringLiteral("분류(DDC)"),
        QStringLiteral("090 a(분류)"), QStringLiteral("090 b(저자기호)"), QStringLiteral("090 c(권차)"),
        QStringLiteral("페이지"), QStringLiteral("삽도/삽화"), QStringLiteral("크기"), QStringLiteral("가격"),
        QStringLiteral("총서명"), QStringLiteral("총서번호"), QStringLiteral("마크"), QStringLiteral("국내/해외구분"),
        QStringLiteral("245 n(권차)"), QStringLiteral("245 p(권차서명)"), QStringLiteral("처리여부"),
        QStringLiteral("최초등록자"), QStringLiteral("최초등록일"), QStringLiteral("수정등록자"), QStringLiteral("수정등록일"),
    };
    if (page == 1) {
        h[mgcSeriesTitle] = QStringLiteral("440 a(총서명)");
        h[mgcSeriesNo] = QStringLiteral("440 v(총서번호)");
    }
    return h;
}

} // namespace mossbank
