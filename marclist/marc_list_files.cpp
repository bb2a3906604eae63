// The MARC list window's exchange files: the file button of the ISBN batch page (read a file into
// its record grid), the exchange-file and proof-sheet downloads of every page, and the workbook
// exports of the ISBN batch and project-list pages.
#include "marclist/files/bulk_memory.h"
#include "marclist/marc_file_actions.h"
#include "marclist/model/marc_grid_columns.h"
#include "marclist/marc_list_window.h"
#include "platform/safe_file.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace mossbank;

namespace {

// The proof sheets end each record with "&": the window's end-mark choice is never shown and
// starts with no item chosen.
const QString kProofEndMark = QStringLiteral("&");

} // namespace

void TfrmMarcDown::buildFileActions()
{
    const auto wire = [this](const QString &name, auto handler) { m_state.wire(name, this, guardedSlot(handler)); };
    for (int p = 0; p < kPageCount; ++p) {
        wire(QStringLiteral("advbtn_mrc_down%1").arg(p), [this, p] {
            const TMarcListPage pg = page(p);
            SaveMarcFile(*pg.grid, mgcMarc, pg.fileType->itemIndex(), ListWindowExchangeNaming(), this);
        });
        wire(QStringLiteral("advbtn_kyoYulgi_down%1").arg(p), [this, p] {
            const TMarcListPage pg = page(p);
            SaveProofSheet(*pg.grid, mgcMarc, pg.fileType->itemIndex(), ListWindowProofNaming(), kProofEndMark, this);
        });
    }
    // ISBN and class numbers stay text in the workbooks.
    wire(QStringLiteral("AdvGlassButton42"), [this] {
        ExportTickedRowsToWorkbook(*page(1).grid, {mgcIsbn, mgcSearchIsbn, mgcKdc, mgcDdc, mgcClassNo}, this);
    });
    wire(QStringLiteral("AdvGlassButton44"), [this] {
        ExportGridToWorkbook(*page(3).grid, {mgcIsbn, mgcSearchIsbn, mgcRegNo, mgcKdc, mgcDdc, mgcClassNo}, this);
    });
    wire(QStringLiteral("Adv_marcfileOpen"), [this] { Adv_marcfileOpenClick(); });
}

void TfrmMarcDown::Adv_marcfileOpenClick()
{
    const QString path = dialogs().openFile(this, QString(), QString(), QString());
    if (path.isEmpty())
        return;
    if (dialogs().question(this, QStringLiteral("====확 인==== \r\n\r\n선택 파일을 로드하시겠습니까?"),
                           mossbank::Dialogs::Yes | mossbank::Dialogs::No, mossbank::Dialogs::NoButton, QString(),
                           mossbank::Dialogs::Warning) != mossbank::Dialogs::Yes)
        return;
    LoadMarcFileIntoPage(path);
}

void TfrmMarcDown::LoadMarcFileIntoPage(const QString &path)
{
    const TMarcListPage pg = page(1);
    beginBusy();
    struct Busy {
        TfrmMarcDown *w;
        ~Busy()
        {
            w->m_busyPanel->setText(QStringLiteral("처리중입니다....."));
            w->m_loadedMarc.clear();
            w->endBusy();
        }
    } busy{this};
    m_busyPanel->setText(QStringLiteral("파일을 불러오는중...."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Open before anything changes: a file that cannot be opened leaves the page as it was. The old
    // rows go before the read, so a big file never shares the memory with a full grid.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.errorString());
    m_state.sourceLabel->setText(QStringLiteral("Load한 목록은 MARC불러오기로 가져온 결과입니다."));
    pg.grid->clearRows();
    m_state.at(1).dirtyRows.clear();
    m_state.at(1).seen.clear();
    ReturnFreeHeap();
    m_loadedMarc = LoadMarcFile(file, m_state.utf8Box->isChecked());
    m_state.fileCountLabel->setText(QString::number(m_loadedMarc.count) + QStringLiteral(" 건 "));
    m_busyPanel->setText(QStringLiteral("Marc Parcing......"));
    MarcParcing();
}

void TfrmMarcDown::MarcParcing()
{
    const TMarcListPage pg = page(1);
    QLabel *rowLabel = m_state.fileRowLabel;
    MarcReadReport report;
    // Looked at before the fill, which gives the file's bytes back as it goes: a file read as CP949
    // whose bytes are whole UTF-8 gets the upload window's hint to read it again with the box ticked.
    const bool mayBeUtf8 = MayBeUtf8(m_loadedMarc);
    {
        struct Release {
            TfrmMarcDown *w;
            ~Release() { w->m_loadedMarc.clear(); }
        } release{this};
        UiPacer pacer;
        m_windowBusy->pace(pacer); // a close waits for the parse, which stops at the next report
        pacer.setProgress([rowLabel](int rows, int) {
            if (rowLabel)
                rowLabel->setText(QString::number(rows));
        });
        FillMarcGridFromFile(*pg.grid, std::move(m_loadedMarc), report, &pacer); // read once: given back as it goes
    }
    if (report.replaced() > 0)
        report.setMayBeUtf8(mayBeUtf8);
    const QString problems = report.message(m_state.utf8Box->text());
    if (!problems.isEmpty() && !m_windowBusy->closing())
        dialogs().message(this, problems, mossbank::Dialogs::Warning);
}
