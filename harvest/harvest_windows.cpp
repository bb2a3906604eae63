#include "harvest/harvest_windows.h"

#include "harvest/class_browser_window.h"
#include "harvest/bookinfo_ext_window.h"
#include "harvest/book_text_window.h"
#include "harvest/child_library_window.h"
#include "harvest/cover_download_window.h"
#include "harvest/get_marc_window.h"
#include "harvest/kyobo_book_window.h"
#include "harvest/open_api_search_window.h"
#include "platform/widgets/grid.h"

namespace mossbank {

void registerHarvestWindows(WindowOpeners &openers)
{
    // Opens maximised; an open one comes to the front as it is.
    openers.add(QStringLiteral("ExtractMARCLC1"), [] {
        openWindow<TfrmGetMarc>({}, {}, [](TfrmGetMarc &w) {
            if (!w.property("openedOnce").toBool()) {
                w.setProperty("openedOnce", true);
                w.showMaximized();
            }
        });
    });
    // The Naver opener writes the column titles before showing; both hide the status panel after.
    openers.add(QStringLiteral("Isbnnaver1"), [] {
        openWindow<TfrmNaverSearch>({}, [](TfrmNaverSearch &w) { w.grid()->setHeaderTexts(TfrmNaverSearch::columnTitles()); },
                                    [](TfrmNaverSearch &w) { w.statusPanel()->hide(); });
    });
    openers.add(QStringLiteral("Isbn5"), [] {
        openWindow<TfrmAladinSearch>({}, {}, [](TfrmAladinSearch &w) { w.statusPanel()->hide(); });
    });
    openers.add(QStringLiteral("N41"), [] { openWindow<TfrmKDCDDC>(); });
    // Bookstore new-book lists: a new instance on navy, its texts in white to be read on it. The
    // program's style sheet decides the colours of the texts it styles, so the window's own sheet
    // says them too (a palette alone is overruled).
    openers.add(QStringLiteral("isbn4"), [] {
        openWindow<TfrmKyobobook>({}, [](TfrmKyobobook &w) {
            QPalette p = w.palette();
            p.setColor(QPalette::Window, QColor(0, 0, 128));
            p.setColor(QPalette::WindowText, Qt::white);
            w.setPalette(p);
            w.setAutoFillBackground(true);
            w.setStyleSheet(QStringLiteral("QLabel, QCheckBox, QRadioButton, QGroupBox { color: #ffffff; }"
                                           " QCheckBox:disabled, QRadioButton:disabled { color: #b8c0e0; }"));
        });
    });
    // Cover downloads, one window per source.
    openers.add(QStringLiteral("N50"), [] { openWindow<TfrmKbImgDown>(); });
    openers.add(QStringLiteral("N51"), [] { openWindow<TfrmAladdinImgDown>(); });
    openers.add(QStringLiteral("bestwebbuyscom1"), [] { openWindow<TfrmBestWebBuy>(); });
    openers.add(QStringLiteral("BarnsandNoblecom2"), [] { openWindow<TfrmBNimageDown>(); });
    openers.add(QStringLiteral("Amazoncom2"), [] { openWindow<TfrmEngImageAmazon>(); });
    openers.add(QStringLiteral("Booklookerde2"), [] { openWindow<TfrmDeutchBookImage>(); });
    openers.add(QStringLiteral("Amazonde2"), [] { openWindow<TfrmDeutchAmazonImg>(); });
    // Bookstore pages for a workbook list, at its designed size.
    openers.add(QStringLiteral("N54"), [] { openWindow<TfrmBookinfoExt>(); });
    // Book texts and covers for an ISBN list, at its designed size.
    openers.add(QStringLiteral("N47"), [] { openWindow<TfrmKyoboExtIndex>(); });
    openers.add(QStringLiteral("N16"), [] { openWindow<TfrmChildLibraryBook>(); });
}

} // namespace mossbank
