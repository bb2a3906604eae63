/*
 * Holds the main menu as one flat table and decides which of its entries a given level may see.
 * The window walks the table from top to bottom, creating each entry under the parent it names,
 * and then asks the level test about each named entry that carries a level. Nesting exists only
 * through the parent names, so the order of rows is both the display order and the build order.
 * The table is constant and shared; visibility is worked out from the level passed in and never
 * stored here.
 */
#include "shell/main_menu.h"

namespace mossbank {

namespace {
// Names and parents are plain ASCII keys, so Latin-1 conversion is enough, while captions arrive
// as ready QString because they hold Korean text. The level has no default, so each row has to
// state its gate or std::nullopt.
MainMenuItem item(const char *name, const QString &caption, const char *parent, std::optional<int> level,
                  bool hidden = false)
{
    return {QString::fromLatin1(name), caption, QString::fromLatin1(parent), level, hidden};
}
// The empty name is what makes isSeparator() true. Left out, the level is 0, which passes for an
// admin level of 0 or more; a separator in a third-level menu passes std::nullopt to stay out of
// the gate.
MainMenuItem separator(const char *parent, std::optional<int> level = 0)
{
    return {QString(), QString(), QString::fromLatin1(parent), level, false};
}
// On an entry with a level this is only the state before the gate: N42 is marked H with level 8,
// so it starts hidden and level 9 shows it.
constexpr bool H = true; // hidden in the form
} // namespace

// Built on the first call and returned by reference afterwards. Names must stay unique among the
// entries, because the window keys its actions and menus by them. An entry turns into a submenu as
// soon as another row names it as parent.
const QList<MainMenuItem> &mainMenuItems()
{
    static const QList<MainMenuItem> items = {
        item("N210", QStringLiteral("메인"), "", 0),
        item("N39", QStringLiteral("Exit"), "N210", 0),

        item("tewt1", QStringLiteral("데이타추출관리"), "", 1),
        item("isbn4", QStringLiteral("인터넷서점 신간 isbn 추출"), "tewt1", 0),
        item("Isbn5", QStringLiteral("가격,목차,Isbn 검색 추출"), "tewt1", 0),
        item("Isbnnaver1", QStringLiteral("가격,목차,Isbn 검색 추출(naver)"), "tewt1", 5, H),
        item("N16", QStringLiteral("어린이도서관도서목록추출"), "tewt1", 8),
        separator("tewt1"),
        item("N47", QStringLiteral("목차/책소개/서평/이미지 파일추출"), "tewt1", 0),
        separator("tewt1"),
        item("N50", QStringLiteral("네이버 표지"), "tewt1", 0),
        item("N51", QStringLiteral("알라딘 표지"), "tewt1", 0),
        item("bestwebbuyscom1", QStringLiteral("bestwebbuys.com 표지"), "tewt1", 0),
        item("BarnsandNoblecom2", QStringLiteral("BarnesandNoble.com 표지"), "tewt1", 0),
        item("Amazoncom2", QStringLiteral("Amazon.com 표지"), "tewt1", 0),
        item("Booklookerde2", QStringLiteral("Booklooker.de(독일) 표지"), "tewt1", 0),
        item("Amazonde2", QStringLiteral("Amazon.de(독일) 표지"), "tewt1", 0),

        item("N40", QStringLiteral("마크관리"), "", 1),
        item("ImportMARC1", QStringLiteral("MARC 반입"), "N40", 0),
        item("ExportMARC1", QStringLiteral("MARC 반출"), "N40", 0),
        item("NewCreateMARC1", QStringLiteral("MARC 생성"), "N40", 0),
        separator("N40"),
        item("marcto2", QStringLiteral("MARC To Excel"), "N40", 0, H),
        item("DB3", QStringLiteral("Excel To MARC"), "N40", 0),
        item("ConvertDatatoMARC1", QStringLiteral("Convert Data to MARC"), "N40", 8, H),
        item("tomarc3", QStringLiteral("서지 to marc(개별)"), "N40", 8, H),
        item("ExtractMARCLC1", QStringLiteral("외부MARC다운로드(국중/방통대/LC)"), "N40", 0),
        item("marcLC3", QStringLiteral("marc해외추출(LC/해외대학)"), "N40", 8, H),
        item("marckv2", QStringLiteral("marc_kv"), "N40", 8, H),

        item("N41", QStringLiteral("십진분류"), "", 1),

        item("N42", QStringLiteral("서지데이타관리"), "", 8, H),
        item("N53", QStringLiteral("엑셀을이용한 도서일괄복본검색"), "N42", 5, H),
        item("N54", QStringLiteral("서지정보추출"), "N42", 5, H),

        item("N43", QStringLiteral("검수(입/출고)관리"), "", 0),
        item("N7", QStringLiteral("유통사메뉴"), "N43", 0),
        item("N5", QStringLiteral("주문도서등록"), "N7", std::nullopt),
        separator("N7", std::nullopt),
        item("N61", QStringLiteral("발주관리"), "N7", std::nullopt),
        item("OrderprocessMng1", QStringLiteral("주문현황"), "N7", std::nullopt),
        separator("N7", std::nullopt),
        item("N57", QStringLiteral("입고관리-검수"), "N7", std::nullopt),
        item("N58", QStringLiteral("출고관리"), "N7", std::nullopt),
        separator("N7", std::nullopt),
        item("N63", QStringLiteral("재고관리"), "N7", std::nullopt),
        item("N3", QStringLiteral("입금관리"), "N7", std::nullopt),
        item("N1", QStringLiteral("거래처관리"), "N43", 0),
        item("N2", QStringLiteral("거래처(발주처)등록/수정(현매)"), "N1", std::nullopt),
        item("mnuPublisher", QStringLiteral("출판사메뉴"), "N43", 5),
        item("mnuRegBook", QStringLiteral("신규(출간)도서등록"), "mnuPublisher", std::nullopt),
        item("mnuStockPub", QStringLiteral("재고관리"), "mnuPublisher", std::nullopt),

        item("N44", QStringLiteral("신간도서주문"), "", 5),
        item("N64", QStringLiteral("신간목록 조회"), "N44", 0),
        separator("N44"),
        item("N4", QStringLiteral("도서주문"), "N44", 0),
        item("N12", QStringLiteral("주문내역"), "N44", 0),

        item("N18", QStringLiteral("라벨출력"), "", 8),
        item("N20", QStringLiteral("청구기호/표지라벨"), "N18", 0),

        item("N45", QStringLiteral("업데이트내역"), "", 0),

        item("DLS2", QStringLiteral("DLS"), "", 8),
        item("N14", QStringLiteral("거래처관리"), "DLS2", 0),

        item("N46", QStringLiteral("관리자모드"), "", 8),
        item("N66", QStringLiteral("업체관리"), "N46", 0),
        item("N21", QStringLiteral("업체관리2"), "N46", 8),
        item("N17", QStringLiteral("영업관리"), "N46", 0),
        separator("N46", 8),
        item("N68", QStringLiteral("버전관리"), "N46", 8),

        item("N23", QStringLiteral("통계"), "", 0),
    };
    return items;
}

// The level is a minimum: an entry of level 5 shows at 5 and 9 but not at 3. Each entry is judged
// alone, so N64 with level 0 counts as visible even while its parent N44 with level 5 is hidden
// and keeps it out of reach.
bool menuItemVisible(const MainMenuItem &item, int adminLevel)
{
    if (!item.level)
        return !item.hiddenInForm;
    // The designed visibility is not consulted here; the level alone decides.
    return *item.level <= adminLevel;
}

} // namespace mossbank
