/*
 * Lets the user edit the version text the server stores for three tools, with one row of label,
 * input and button for each. The constructor builds the rows, reads the stored texts and remembers
 * them in m_seen; each button then passes its input and tool key to the shared save. save checks
 * the text, asks when it would not sort after the remembered one, and writes only while the server
 * still holds that remembered text. What the server turns out to hold becomes the new remembered
 * text, which the next save starts from.
 */
#include "shell/version_window.h"

#include <algorithm>

#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "session/data_module.h"
#include "shell/admin_actions.h"
#include "shell/version_store.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// These keys name both the tool's row on the server and its entry in m_seen, so a save must use
// the same key as the read in the constructor.
const QString kMarc = QStringLiteral("marc");
const QString kDupChk = QStringLiteral("dupchk");
const QString kStockMng = QStringLiteral("stockmng");
} // namespace

TfrmVersion::TfrmVersion(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmVersion"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("프로그램 버전관리"));
    setFixedSize(336, 171);

    // An entry carries the addresses of the members to fill, so the loop below can create the
    // widgets and store them in Edit1 to Button3 in one pass.
    struct Row {
        const char *label;
        const char *labelName;
        QLineEdit **edit;
        const char *editName;
        QPushButton **button;
        const char *buttonName;
        QString caption;
        void (TfrmVersion::*click)();
    };
    const Row rows[] = {
        {"Marc Ver", "Label1", &Edit1, "Edit1", &Button1, "Button1", QStringLiteral("Marc 수정"), &TfrmVersion::Button1Click},
        {"DupCheck Ver", "Label2", &Edit2, "Edit2", &Button2, "Button2", QStringLiteral("Dupchek 수정"), &TfrmVersion::Button2Click},
        {"StockMng Ver", "Label3", &Edit3, "Edit3", &Button3, "Button3", QStringLiteral("StockMng 수정"), &TfrmVersion::Button3Click},
    };
    int top = 24;
    for (const Row &row : rows) {
        auto *label = new QLabel(QString::fromLatin1(row.label), this);
        label->setObjectName(QString::fromLatin1(row.labelName));
        label->setGeometry(12, top, 92, 26);
        *row.edit = new QLineEdit(this);
        (*row.edit)->setObjectName(QString::fromLatin1(row.editName));
        (*row.edit)->setGeometry(104, top, 92, 26);
        *row.button = new QPushButton(row.caption, this);
        (*row.button)->setObjectName(QString::fromLatin1(row.buttonName));
        (*row.button)->setGeometry(204, top - 2, 124, 30);
        connect(*row.button, &QPushButton::clicked, this, row.click);
        // The tops are 24, 68 and 112; the last button ends at 112 - 2 + 30 = 140, inside the
        // fixed height of 171.
        top += 44;
    }

    mossbank::VersionStore store(DataModule2->SQLConnection1());
    const QString marc = store.read(kMarc);
    const QString dupchk = store.read(kDupChk);
    const QString stockmng = store.read(kStockMng);
    Edit1->setText(marc);
    Edit2->setText(dupchk);
    Edit3->setText(stockmng);
    m_seen = {{kMarc, marc}, {kDupChk, dupchk}, {kStockMng, stockmng}};
}

void TfrmVersion::Button1Click()
{
    save(Edit1, kMarc, QStringLiteral("마크프로그램 버전 입력란이 비었습니다!"));
}

void TfrmVersion::Button2Click()
{
    save(Edit2, kDupChk, QStringLiteral("복본검색프로그램 버전 입력란이 비었습니다!"));
}

void TfrmVersion::Button3Click()
{
    save(Edit3, kStockMng, QStringLiteral("재고관리프로그램 버전 입력란이 비었습니다!"));
}

void TfrmVersion::save(QLineEdit *edit, const QString &target, const QString &emptyMessage)
{
    // Only outer blanks are dropped: " 1002 " is accepted as "1002", while "10 02" fails the digit
    // check below.
    const QString version = edit->text().trimmed();
    if (version.isEmpty()) {
        mossbank::dialogs().message(this, emptyMessage);
        return;
    }
    // Compares with '0' to '9' directly because QChar::isDigit would also accept the digits of
    // other scripts.
    const bool digitsOnly = std::all_of(version.cbegin(), version.cend(),
                                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!digitsOnly) {
        mossbank::dialogs().message(this, kNotDigits);
        return;
    }
    if (version.startsWith(QLatin1Char('0'))) {
        mossbank::dialogs().message(this, kLeadingZero);
        return;
    }
    if (version.size() > kVersionWidth) {
        mossbank::dialogs().message(this, kTooLong);
        return;
    }
    // The updaters in the field take a version as newer only when its text sorts after theirs
    // character by character ("10010" sorts before "1009"): asked, since no site would update to it.
    const QString stored = m_seen.value(target);
    // With nothing stored, or the same text typed again, no question is asked. "1010" over "1009"
    // also passes, since its third character is higher. Any answer but Yes leaves the server and
    // the typed text as they are.
    if (!stored.isEmpty() && version != stored &&
        QString::compare(version, stored, Qt::CaseSensitive) <= 0 &&
        mossbank::dialogs().question(this, kNotNewer.arg(version, stored)) != mossbank::Dialogs::Yes)
        return;
    try {
        mossbank::VersionStore store(DataModule2->SQLConnection1());
        // An update that matched no row changed nothing: never report it as done. Another user's
        // version set since this window read it is shown, never overwritten unseen.
        const int matched = store.update(target, version, m_seen.value(target));
        // After a match the server holds the typed text, so no second read is needed. Without one,
        // the row is read again to tell a missing row from one that another user changed.
        const std::optional<QString> now = matched > 0 ? std::optional<QString>(version) : store.find(target);
        if (!now) {
            mossbank::dialogs().message(this, kNoRow);
            return;
        }
        // Remembered in both cases. After another user's change, the next click compares with the
        // text now shown in the input, so it can replace that text knowingly.
        m_seen.insert(target, *now);
        if (matched > 0) {
            mossbank::dialogs().message(this, kUpdateOk);
            return;
        }
        edit->setText(*now);
        mossbank::dialogs().message(this, mossbank::kChangedMeanwhile);
    } catch (...) {
        // An exception must not travel through Qt's signal delivery, hence the catch-all. The
        // store calls come before m_seen is changed, so a failed one leaves the remembered text
        // valid for another try.
        mossbank::dialogs().message(this, QLatin1Char('"') + mossbank::exceptionMessage(std::current_exception()) +
                                              QStringLiteral("\" 오류 발생"));
    }
}
