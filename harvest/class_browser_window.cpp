/*
 * Shows the KDC and DDC classification tables on four tabs: two lead through three lists by
 * clicking, two search by a term. One event filter receives the clicks of all eight lists, and
 * memoClicked takes the code from the clicked line into the tab's value field and, where a further
 * list exists, fills it by code prefix. The two first lists are fixed texts; the others are filled
 * through store(). The copy buttons take whatever the value field holds at that moment.
 */
#include "harvest/class_browser_window.h"

#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/memo_helpers.h"
#include "session/data_module.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace mossbank;

const QString TfrmKDCDDC::kCaption = QStringLiteral("십진분류표 KDC /  DDC");

// The code of a clicked line supplies the one-character prefix for the second list, so each line
// needs its code. The order is not that of the DDC list: 400 is science here and language there,
// so the two cannot be shared.
QStringList TfrmKDCDDC::kdcMainClasses()
{
    return {QStringLiteral("000  총류"),     QStringLiteral("100  철학"),     QStringLiteral("200  종교"),
            QStringLiteral("300  사회과학"), QStringLiteral("400  순수과학"), QStringLiteral("500  기술과학"),
            QStringLiteral("600  예술"),     QStringLiteral("700  언어"),     QStringLiteral("800  문학"),
            QStringLiteral("900  역사")};
}

QStringList TfrmKDCDDC::ddcMainClasses()
{
    return {QStringLiteral("000  총류    Computer science, information & general works"),
            QStringLiteral("100  철학 및 심리학    Philosophy & psychology"),
            QStringLiteral("200  종교    Religion"),
            QStringLiteral("300  사회과학    Social Sciences"),
            QStringLiteral("400  언어    Language"),
            QStringLiteral("500  순수과학    Science"),
            QStringLiteral("600  기술과학(응용과학)    Technology"),
            QStringLiteral("700  예술    Arts & recreation"),
            QStringLiteral("800  문학    Literature"),
            QStringLiteral("900  역사 및 지리    History & geography")};
}

namespace {
const QString kHint = QStringLiteral("문장검색은 키워드검색, 분류코드는 전방일치검색");

QPlainTextEdit *makeList(QWidget *parent, const char *name)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    // Read only, yet with a caret: the line clicked is the line taken.
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Without wrapping, each visible line is one text block, so the row a user clicks is one whole
    // entry.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

template <class T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// "선택 분류값" [value] [분류값복사]
QHBoxLayout *valueRow(QWidget *page, QLineEdit *&edit, const char *editName, QPushButton *&button,
                      const char *buttonName)
{
    // Hands the new field and button back through the pointer references. The layout is returned
    // without a parent and must be added to a page's layout, which takes it over.
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("선택 분류값"), page));
    edit = named(new QLineEdit(page), editName);
    row->addWidget(edit, 1);
    button = named(new QPushButton(QStringLiteral("분류값복사"), page), buttonName);
    row->addWidget(button);
    row->addStretch(2);
    return row;
}
} // namespace

TfrmKDCDDC::TfrmKDCDDC(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmKDCDDC"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    // 993 x 570 client pixels at 120 dpi.
    resize(993 * 96 / 120, 570 * 96 / 120);

    auto *outer = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    outer->addWidget(PageControl1);

    // Builds a tab with three lists side by side and stores the widgets in the members passed by
    // reference, so those members are valid only after the call.
    const auto selectPage = [&](const QString &title, QPlainTextEdit *&a, const char *an, QPlainTextEdit *&b,
                                const char *bn, QPlainTextEdit *&c, const char *cn, QLineEdit *&edit,
                                const char *en, QPushButton *&button, const char *btn) {
        auto *page = new QWidget(PageControl1);
        auto *v = new QVBoxLayout(page);
        auto *lists = new QHBoxLayout;
        a = makeList(page, an);
        b = makeList(page, bn);
        c = makeList(page, cn);
        lists->addWidget(a, 1);
        lists->addWidget(b, 1);
        lists->addWidget(c, 1);
        v->addLayout(lists, 1);
        v->addLayout(valueRow(page, edit, en, button, btn));
        PageControl1->addTab(page, title);
    };
    const auto keywordPage = [&](const QString &title, QLineEdit *&term, const char *tn, QPushButton *&search,
                                 const char *sn, QLineEdit *&edit, const char *en, QPushButton *&button,
                                 const char *btn, QPlainTextEdit *&results, const char *rn) {
        auto *page = new QWidget(PageControl1);
        auto *v = new QVBoxLayout(page);
        auto *top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("검색어입력"), page));
        term = named(new QLineEdit(page), tn);
        term->setToolTip(kHint);
        top->addWidget(term, 1);
        search = named(new QPushButton(QStringLiteral("검색"), page), sn);
        top->addWidget(search);
        top->addWidget(new QLabel(kHint, page), 1);
        v->addLayout(top);
        results = makeList(page, rn);
        v->addWidget(results, 1);
        v->addLayout(valueRow(page, edit, en, button, btn));
        PageControl1->addTab(page, title);
    };
    // These four calls fix the tab indexes 0 to 3 that pageChanged switches on; moving one means
    // changing the cases there as well.
    selectPage(QStringLiteral("KDC_select검색"), Memo1, "Memo1", Memo2, "Memo2", Memo3, "Memo3", Edit1, "Edit1",
               Button1, "Button1");
    keywordPage(QStringLiteral("KDC_keyword검색"), Edit4, "Edit4", Button4, "Button4", Edit3, "Edit3", Button3,
                "Button3", Memo7, "Memo7");
    selectPage(QStringLiteral("DDC_select검색"), Memo4, "Memo4", Memo5, "Memo5", Memo6, "Memo6", Edit2, "Edit2",
               Button2, "Button2");
    // The numbering is not parallel to the KDC page: there the term is in Edit4 and the value in
    // Edit3, here the term is in Edit5 and the value in Edit6. The search and copy buttons follow
    // the same pattern.
    keywordPage(QStringLiteral("DDC_keyword검색"), Edit5, "Edit5", Button5, "Button5", Edit6, "Edit6", Button6,
                "Button6", Memo8, "Memo8");

    showLines(Memo1, kdcMainClasses());
    showLines(Memo4, ddcMainClasses());
    // A QPlainTextEdit receives its mouse events on the viewport, so a filter on the memo itself
    // would miss the clicks.
    for (QPlainTextEdit *memo : {Memo1, Memo2, Memo3, Memo4, Memo5, Memo6, Memo7, Memo8})
        memo->viewport()->installEventFilter(this);

    // The search handlers reach the table store and are wrapped in guardedSlot; the copy handlers
    // below do not use the store and are connected directly.
    connect(Button4, &QPushButton::clicked, this, guardedSlot([this] { keywordSearch(ClassScheme::Kdc, Edit4, Memo7); }));
    connect(Edit4, &QLineEdit::returnPressed, this, guardedSlot([this] { keywordSearch(ClassScheme::Kdc, Edit4, Memo7); }));
    connect(Button5, &QPushButton::clicked, this, guardedSlot([this] { keywordSearch(ClassScheme::Ddc, Edit5, Memo8); }));
    connect(Edit5, &QLineEdit::returnPressed, this, guardedSlot([this] { keywordSearch(ClassScheme::Ddc, Edit5, Memo8); }));
    connect(Button1, &QPushButton::clicked, this, [this] { copyValue(Edit1); });
    connect(Button2, &QPushButton::clicked, this, [this] { copyValue(Edit2); });
    connect(Button3, &QPushButton::clicked, this, [this] { copyValue(Edit3); });
    connect(Button6, &QPushButton::clicked, this, [this] { copyValue(Edit6); });
    // Connected after the tabs are built, because adding the first tab already changes the current
    // index and would call pageChanged too early.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { pageChanged(index); });
    PageControl1->setCurrentIndex(0);
}

bool TfrmKDCDDC::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first, which is what makes the cast to a mouse event valid.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (QPlainTextEdit *memo : {Memo1, Memo2, Memo3, Memo4, Memo5, Memo6, Memo7, Memo8}) {
            if (watched == memo->viewport()) {
                // The press has put the caret on the clicked line.
                guarded([this, memo] { memoClicked(memo); });
                break;
            }
        }
    }
    // The event is passed on rather than consumed, so the memo still completes its own handling of
    // the click and selection.
    return QWidget::eventFilter(watched, event);
}

// Looks the clicked memo up in a table that names the value field to set, the list to fill next,
// the prefix length and the scheme. A memo that is last in its chain, or shows search results,
// sets only the value.
void TfrmKDCDDC::memoClicked(QPlainTextEdit *memo)
{
    const QTextBlock block = memo->document()->findBlockByNumber(MemoCurrentLine(memo));
    // An invalid block is treated as an empty line.
    const QString code = ClassTableStore::codeOfLine(block.isValid() ? block.text() : QString());
    struct Step {
        QPlainTextEdit *clicked;
        QLineEdit *value;
        QPlainTextEdit *next;
        int prefixLength;
        ClassScheme scheme;
        QPlainTextEdit *alsoEmptied;
    };
    // With code 300 from Memo1, Edit1 shows 300, Memo2 gets the KDC lines for prefix 3, and Memo3
    // is emptied because its lines belonged to the former choice. Code 320 from Memo2 then fills
    // Memo3 with prefix 32.
    const Step steps[] = {
        {Memo1, Edit1, Memo2, 1, ClassScheme::Kdc, Memo3}, {Memo2, Edit1, Memo3, 2, ClassScheme::Kdc, nullptr},
        {Memo3, Edit1, nullptr, 0, ClassScheme::Kdc, nullptr}, {Memo4, Edit2, Memo5, 1, ClassScheme::Ddc, Memo6},
        {Memo5, Edit2, Memo6, 2, ClassScheme::Ddc, nullptr}, {Memo6, Edit2, nullptr, 0, ClassScheme::Ddc, nullptr},
        {Memo7, Edit3, nullptr, 0, ClassScheme::Kdc, nullptr}, {Memo8, Edit6, nullptr, 0, ClassScheme::Ddc, nullptr},
    };
    for (const Step &s : steps) {
        if (s.clicked != memo)
            continue;
        // Set before the lookup, so the value follows the click even when the next list cannot be
        // read.
        s.value->setText(code);
        if (!s.next)
            return;
        // Read before anything is emptied: a failed lookup leaves the lists as they were.
        const QStringList rows = store().linesWithPrefix(s.scheme, code.left(s.prefixLength));
        if (s.alsoEmptied)
            s.alsoEmptied->clear();
        showLines(s.next, rows);
        return;
    }
}

void TfrmKDCDDC::keywordSearch(ClassScheme scheme, QLineEdit *termBox, QPlainTextEdit *results)
{
    const QString term = termBox->text().trimmed();
    // A blank term leaves the earlier results in place and returns the focus to the input.
    if (term.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색어를 입력해주세요"));
        termBox->setFocus();
        return;
    }
    showLines(results, store().search(scheme, term));
}

void TfrmKDCDDC::copyValue(QLineEdit *valueBox)
{
    // The value field can be edited by hand, so this copies its present text, which need not be
    // the code last clicked.
    QGuiApplication::clipboard()->setText(valueBox->text().trimmed());
    dialogs().message(this, QStringLiteral("클립보드에 복사되었습니다."));
}

void TfrmKDCDDC::pageChanged(int index)
{
    // Coming back to a select tab empties its second and third list but keeps the first list and
    // the value field. The keyword tabs keep their results and only take the focus to the term.
    switch (index) {
    case 0:
        Memo2->clear();
        Memo3->clear();
        break;
    case 1:
        Edit4->setFocus();
        break;
    case 2:
        Memo5->clear();
        Memo6->clear();
        break;
    case 3:
        Edit5->setFocus();
        break;
    default:
        break;
    }
}

void TfrmKDCDDC::showLines(QPlainTextEdit *memo, const QStringList &lines)
{
    // Each line ends with a break, so a click below the last line takes an empty line.
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    // The ten main classes become eleven text blocks, the last one empty. An empty list clears the
    // memo, so old lines never stay beside a new result.
    memo->setPlainText(text);
}

ClassTableStore TfrmKDCDDC::store() const
{
    // Built anew for each lookup, so the connection is asked for at the time of use and the window
    // keeps none.
    return ClassTableStore(mainConnection());
}
