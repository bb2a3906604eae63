/*
 * Lets the user choose book rows by several criteria and converts them to MARC records in a worker
 * thread. The button handlers check the input, turn it into a BookDataFilter, and show the row
 * count and the selection text from the main connection. startRun or startMatch then copies the
 * settings into a ConvertJob, and launch connects and starts it. Progress comes back through
 * advanced to showProgress, and the result goes to runEnded, which writes the log and, after a
 * normal run that is not a data match, the last number that the incremental mode reads next time.
 */
#include "conversion/conv_marc_window.h"

#include "conversion/model/bookdata_batch_converter.h"
#include "conversion/model/kv_cfg_ini.h"
#include "marclist/model/marc_text_store.h"
#include "platform/error_kinds.h"
#include "platform/form_worker_thread.h"
#include "platform/widgets/form_fields.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/window_busy.h"
#include "session/data_module.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <memory>

using namespace mossbank;

// The window deletes itself on close, and QPointer turns null at that moment, so a test of this
// pointer tells whether the window still exists.
QPointer<TfrmConvMarc> frmConvMarc;

namespace {

QString u(const char *text) { return QString::fromUtf8(text); }

// Drops the part below a second and does not wrap the hours at a day: 3,661,000 ms gives 01:01:01
// and 90,000,000 ms gives 25:00:00.
QString hms(qint64 ms)
{
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// A bound typed into a box: empty is no bound; anything but a whole number is named.
std::optional<qint64> wholeNumber(const QString &text, bool *ok)
{
    *ok = true;
    // An empty box leaves ok true and returns nullopt, while bad text returns nullopt with ok
    // false. Callers have to look at ok to tell the two apart.
    if (text.isEmpty())
        return std::nullopt;
    const qint64 n = text.toLongLong(ok);
    return *ok ? std::optional<qint64>(n) : std::nullopt;
}

// One run in the worker: the progress goes out at most every 100 ms, the last state always.
class ConvertJob : public TFormWorkerThread {
    Q_OBJECT
public:
    using Work = std::function<BatchConvertResult(QSqlDatabase, BookDataBatchConverter &)>;
    ConvertJob(BatchConvertOptions options, int batchRows, Work work, QObject *parent)
        : TFormWorkerThread(parent), m_options(std::move(options)), m_batchRows(batchRows), m_work(std::move(work))
    {
    }
    // Filled by Execute in the worker and read by the window in the slot for ended, when the run
    // is over.
    BatchConvertResult result;
    QString error;

signals:
    // Sent from the worker while the receiver is the window, so Qt queues the call and the labels
    // are changed in the window's own thread.
    void advanced(qint64 visited, qint64 total, qint64 written);

protected:
    // Exceptions derived from std::exception end here as failed and error in the result, so
    // runEnded reports them like other outcomes. If m_work throws, its return value was not
    // assigned, and the counts in result keep their initial values.
    void Execute() override
    {
        try {
            // The worker takes its own connection because a Qt database connection may be used
            // only in the thread that created it.
            QSqlDatabase db = threadConnection();
            BookDataBatchConverter converter(db, m_options);
            converter.setBatchRows(m_batchRows);
            QElapsedTimer pace;
            pace.start();
            converter.setProgress([&](const BatchConvertResult &r) {
                // An update that comes 40 ms after the last one sent is dropped, not kept for
                // later; the emit after m_work makes up for a dropped final one.
                if (pace.elapsed() >= 100) {
                    pace.restart();
                    emit advanced(r.visited, r.total, r.written);
                }
            });
            converter.setStopAsked([this] { return stopAsked(); });
            result = m_work(db, converter);
            emit advanced(result.visited, result.total, result.written);
        } catch (const BookDataColumnsMissing &e) {
            // Has a handler of its own because the message lists the missing columns by name.
            result.failed = true;
            result.error = u("BOOKDATA에 없는 열: ") + e.names().join(QStringLiteral(", "));
        } catch (const std::exception &e) {
            result.failed = true;
            result.error = QString::fromUtf8(e.what());
        }
    }

private:
    BatchConvertOptions m_options;
    int m_batchRows;
    Work m_work;
};

} // namespace

TfrmConvMarc::TfrmConvMarc(QWidget *parent) : QWidget(parent), iniPath(KvCfgIni::defaultPath())
{
    setObjectName(QStringLiteral("frmConvMarc"));
    setWindowTitle(u("서지데이타를 Marc로 변환"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(497, 597);

    cb_MarcType = named(new QComboBox(this), "cb_MarcType");
    // options() reads this box by position: 1 means USMARC, anything else KORMARC.
    cb_MarcType->addItems({QStringLiteral("KORMARC"), QStringLiteral("USMARC")});
    cb_NationGubun = named(new QComboBox(this), "cb_NationGubun");
    // The order is part of the data: kindCode turns positions 0 to 11 into the codes 1 to 12, and
    // the last entry, 전체, into an empty code. An entry inserted in the middle would shift the
    // codes after it.
    cb_NationGubun->addItems({u("국내도서"), u("영미도서"), u("중국도서"), u("일본도서"), u("비도서"), u("독일도서"),
                              u("필리핀"), u("몽골"), u("인도네시아"), u("캄보디아"), u("태국"), u("베트남"), u("전체")});
    cb_NationGubun->setMaxVisibleItems(2);
    Author_code_combo = named(new QComboBox(this), "Author_code_combo");
    Author_code_combo->addItem(u("이재철 5표"));
    ck_040tag = named(new QCheckBox(u("마크작성자 (040 Tag) 추가"), this), "ck_040tag");
    QFont bold = ck_040tag->font();
    bold.setBold(true);
    ck_040tag->setFont(bold);
    Edit6 = named(new QLineEdit(this), "Edit6");
    makeUpperCase(Edit6);
    Edit6->setStyleSheet(QStringLiteral("QLineEdit { background: silver; }"));
    allConv = named(new QPushButton(u("전체변환"), this), "allConv");
    incConv = named(new QPushButton(u("증분변환"), this), "incConv");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit2 = named(new QLineEdit(this), "Edit2");
    partConv = named(new QPushButton(u("ibno 부분변환"), this), "partConv");
    DateTimePicker1 = named(new QDateEdit(QDate::currentDate(), this), "DateTimePicker1");
    DateTimePicker2 = named(new QDateEdit(QDate::currentDate(), this), "DateTimePicker2");
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    dateConv = named(new QPushButton(u("도서등록일자변환"), this), "dateConv");
    matching = named(new QPushButton(u("데이타 일치변환"), this), "matching");
    // Starts as 0 because skipCount refuses an empty box.
    Edit5 = named(new QLineEdit(QStringLiteral("0"), this), "Edit5");
    ListBox1 = named(new QListWidget(this), "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    cb_Overwrite = named(new QCheckBox(u("중복마크 Overwrite"), this), "cb_Overwrite");
    Button1 = named(new QPushButton(u("Marc 변환"), this), "Button1");
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Edit3 = named(new QLineEdit(this), "Edit3");
    Edit4 = named(new QLineEdit(this), "Edit4");
    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = named(new QLabel(StatusBar1), "StatusPanel0");
    StatusPanel1 = named(new QLabel(StatusBar1), "StatusPanel1");
    StatusPanel2 = named(new QLabel(StatusBar1), "StatusPanel2");
    StatusPanel0->setFixedWidth(130);
    StatusPanel1->setFixedWidth(200);
    StatusPanel2->setFixedWidth(130);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1);
    StatusBar1->addWidget(StatusPanel2);

    auto *options = new QFormLayout;
    options->addRow(u("마크형식"), cb_MarcType);
    options->addRow(u("선택"), cb_NationGubun);
    options->addRow(u("저자기호"), Author_code_combo);
    options->addRow(ck_040tag);
    options->addRow(new QLabel(u("040 tag에 원하는 업체코드를 입력해주세요."), this));
    options->addRow(Edit6);

    auto *modes = new QGridLayout;
    modes->addWidget(allConv, 0, 0);
    modes->addWidget(incConv, 0, 1, 1, 4);
    modes->addWidget(new QLabel(QStringLiteral("ibno"), this), 1, 0);
    modes->addWidget(Edit1, 1, 1);
    modes->addWidget(new QLabel(QStringLiteral("~"), this), 1, 2);
    modes->addWidget(Edit2, 1, 3);
    modes->addWidget(partConv, 1, 4);
    modes->addWidget(DateTimePicker1, 2, 1);
    modes->addWidget(new QLabel(QStringLiteral("~"), this), 2, 2);
    modes->addWidget(DateTimePicker2, 2, 3);
    modes->addWidget(dateConv, 2, 4);
    modes->addWidget(matching, 3, 4);
    modes->addWidget(new QLabel(QStringLiteral("skip count"), this), 3, 0);
    modes->addWidget(Edit5, 3, 1);

    auto *files = new QVBoxLayout;
    files->addWidget(new QLabel(u("업데이트 된 파일 목록"), this));
    files->addWidget(ListBox1, 1);
    files->addWidget(cb_Overwrite);
    files->addWidget(new QLabel(u("선택한 파일목록데이타를 마크로 전환"), this));
    files->addWidget(Button1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(modes);
    layout->addLayout(files, 1);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Edit3);
    layout->addWidget(Edit4);
    layout->addWidget(StatusBar1);

    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({allConv, incConv, partConv, dateConv, matching, Button1});
    // Locks the inputs that choose the rows while a job runs. The format, 040 and overwrite
    // controls stay enabled; the job already holds a copy of their values, so a change there
    // applies to the next run.
    connect(m_busy, &WindowBusy::busyChanged, this, [this](bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{cb_NationGubun, Author_code_combo, Edit1, Edit2, Edit5,
                                                           DateTimePicker1, DateTimePicker2, ListBox1})
            w->setEnabled(!on);
    });
    // One handler serves five buttons. The lambda keeps its own copy of the pointer b, which
    // allConvClick compares with the members to find the mode.
    for (QPushButton *b : {allConv, incConv, partConv, dateConv, matching})
        connect(b, &QPushButton::clicked, this, guardedSlot([this, b] { allConvClick(b); }));
    connect(Button1, &QPushButton::clicked, this, guardedSlot([this] { Button1Click(); }));

    // Comes last because it fills the date boxes and the list created above.
    guarded([this] { FormCreate(); });
}

void TfrmConvMarc::mousePressEvent(QMouseEvent *event)
{
    // A click on the window's own background reads the file list again.
    if (!m_busy->isBusy())
        guarded([this] { FormCreate(); });
    QWidget::mousePressEvent(event);
}

// Runs from the constructor and again on background clicks, so it has to be repeatable: without
// the clear the file names would pile up. A date range chosen earlier goes back to today.
void TfrmConvMarc::FormCreate()
{
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
    ListBox1->clear();
    ListBox1->addItems(BookDataSelection::uploadFiles(mainConnection()));
}

void TfrmConvMarc::IndexLog(const QString &text)
{
    Memo1->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss-dd-MM:")) +
                           QStringLiteral(" [log] ") + text);
}

// The first entry gives "1" and the twelfth "12". The thirteenth, and position -1 for no current
// entry, give an empty string.
QString TfrmConvMarc::kindCode() const
{
    const int i = cb_NationGubun->currentIndex();
    return i >= 0 && i < 12 ? QString::number(i + 1) : QString();
}

// Empty text, "12a" or a number beyond int throws InputFormatError, so handlers that call this
// must run under guardedSlot. A negative number is taken as 0.
int TfrmConvMarc::skipCount() const
{
    const QString text = Edit5->text().trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw InputFormatError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return qMax(0, n);
}

// Copies the widget values in the window's thread before the job exists, so the worker has no need
// to touch a widget.
BatchConvertOptions TfrmConvMarc::options(bool overwrite, int skip) const
{
    BatchConvertOptions o;
    o.builder.format = cb_MarcType->currentIndex() == 1 ? MarcFormat::Usmarc : MarcFormat::Kormarc;
    o.builder.add040 = ck_040tag->isChecked();
    o.builder.agency = Edit6->text();
    o.overwrite = overwrite;
    o.skip = skip;
    return o;
}

// Tells "cannot count" from "no rows": missing columns are reported here and give nullopt, while a
// count of zero is an ordinary value. Other exceptions pass on to the caller.
std::optional<qint64> TfrmConvMarc::counted(BookDataSelection &selection)
{
    try {
        return selection.count();
    } catch (const BookDataColumnsMissing &e) {
        dialogs().message(this, u("BOOKDATA에 없는 열: ") + e.names().join(QStringLiteral(", ")) + u("\n변환하지 않습니다."),
                          Dialogs::Warning);
        return std::nullopt;
    }
}

void TfrmConvMarc::showMaxNo(bool alone)
{
    const qint64 max = MarcTextStore(mainConnection()).maxNo();
    // There is no else: with alone set the user gets two boxes, first the bare number and then the
    // sentence with it.
    if (alone)
        dialogs().message(this, QString::number(max));
    dialogs().message(this, u("현재 마크데이타의 최고값 ") + QString::number(max));
}

// Checks and questions come first, then the mode fills its part of the filter, and the common tail
// counts, shows and starts. The data match leaves through its own branch, because it selects
// stored records and not book rows. A refusal before the tail leaves the log of the previous run
// on screen.
void TfrmConvMarc::allConvClick(QPushButton *sender)
{
    if (m_busy->isBusy())
        return;
    // A box holding just spaces counts as empty here.
    if (ck_040tag->isChecked() && Edit6->text().trimmed().isEmpty()) {
        dialogs().message(this, u("040 Tag를 추가 또는 수정할 경우 반드시 작성기관코드을 넣어주세요."));
        return;
    }
    const QString lower = Edit1->text().trimmed();
    const QString upper = Edit2->text().trimmed();
    // Only a No stops the action; any other answer from the box goes on.
    const auto ask = [this](const QString &question) {
        return dialogs().question(this, question, Dialogs::Yes | Dialogs::No, Dialogs::Yes, QString(), Dialogs::Warning) !=
               Dialogs::No;
    };
    BookDataFilter filter;
    // The kind is combined with whichever mode is chosen below.
    filter.kind = kindCode();

    if (sender == allConv) {
        if (!ask(u("전체 데이타 변환작업하실 건가요?")))
            return;
    } else if (sender == incConv) {
        if (!ask(u("증분 데이타 변환작업하실 건가요?")))
            return;
        KvCfgIni ini(iniPath);
        bool ok = false;
        // A missing, empty or non-numeric LASTNO fails the conversion and ends the action. Taking
        // it as 0 would turn the incremental run into one over all numbers above 0.
        const qint64 last = ini.readIni(QStringLiteral("CATALOG"), QStringLiteral("LASTNO")).trimmed().toLongLong(&ok);
        if (!ok) {
            dialogs().message(this, u("최종 ibno가 없습니다. 확인바람"));
            return;
        }
        // The bound is exclusive: with LASTNO 1200, row 1200 is left out and 1201 is the first
        // that can match.
        filter.afterBno = last;
        dialogs().message(this, QStringLiteral(" WHERE BNO > %1").arg(last));
    } else if (sender == partConv) {
        if (!ask(u("부분 데이타 변환작업하실 건가요?")))
            return;
        // One empty box is allowed and leaves that side open; with both empty there would be no
        // range at all.
        if (lower.isEmpty() && upper.isEmpty()) {
            dialogs().message(this, u("검색할 서지정보의 bno 를 입력하세요.."));
            Edit1->setFocus();
            return;
        }
        bool okLow = false, okHigh = false;
        filter.lowBno = wholeNumber(lower, &okLow);
        filter.highBno = wholeNumber(upper, &okHigh);
        if (!okLow || !okHigh) {
            // Names the first bad bound and puts the cursor there. With 100 and 2oo it is the
            // upper one; if both are bad, the lower.
            dialogs().message(this, u("ibno는 숫자로 입력하세요: ") + (okLow ? upper : lower));
            (okLow ? Edit2 : Edit1)->setFocus();
            return;
        }
    } else if (sender == dateConv || sender == matching) {
        if (!ask(sender == dateConv ? u("등록일 기준 부분 데이타 변환작업하실 건가요?")
                                    : u("마크등록일 기준 부분 데이타 변환작업하실 건가요?")))
            return;
        const QString first = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString last = DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
        if (!ask(u("시작일 ") + first + u(" 종료일 ") + last + u(" 이 맞습니까?")))
            return;
        // Returns before the common tail, so filter is not used here: the days go as yyyyMMdd text
        // with the kind code. The skip count is read first so that a bad one stops the action
        // before the count query. The total is only shown; zero does not stop the run.
        if (sender == matching) {
            const int skip = skipCount();
            const QString fromDay = DateTimePicker1->date().toString(QStringLiteral("yyyyMMdd"));
            const QString toDay = DateTimePicker2->date().toString(QStringLiteral("yyyyMMdd"));
            const qint64 total = MarcTextStore(mainConnection()).countUnownedRegistered(fromDay, toDay, kindCode());
            dialogs().message(this, QString::number(total));
            dialogs().message(this, MarcTextStore::unownedRegisteredText(fromDay, toDay, kindCode()));
            startMatch(fromDay, toDay, skip);
            return;
        }
        filter.firstDay = DateTimePicker1->date();
        filter.lastDay = DateTimePicker2->date();
    } else {
        return;
    }

    // A skip count that is not a whole number is refused before any statement.
    const int skip = skipCount();
    // From here on the previous run's output is gone, even if the count below fails.
    Edit3->clear();
    Edit4->clear();
    Memo1->clear();
    showMaxNo(false);
    // This selection on the main connection serves the count and the texts. The job builds another
    // from the same filter on its own connection.
    BookDataSelection selection(mainConnection(), filter);
    if (sender == dateConv)
        dialogs().message(this, QStringLiteral("test ") + selection.countText());
    const std::optional<qint64> total = counted(selection);
    // Tests whether there is a count, not whether it is above zero: a selection with no rows still
    // goes on to startRun.
    if (!total)
        return;
    if (sender == partConv || sender == dateConv)
        dialogs().message(this, QString::number(*total));
    dialogs().message(this, selection.selectionText());
    // Overwriting is off for these modes whatever the checkbox says; Button1Click is the one that
    // passes its state.
    startRun(filter, false, skip);
}

void TfrmConvMarc::Button1Click()
{
    if (m_busy->isBusy())
        return;
    QListWidgetItem *item = ListBox1->currentItem();
    // A list can keep a current item that is no longer selected, so both are checked before its
    // text is used as the file name.
    if (!item || !item->isSelected()) {
        dialogs().message(this, u("파일명을 선택하세요!"));
        return;
    }
    if (dialogs().question(this, u("선택한 파일명으로 업로드한 데이타를 마크로 변환합니다.\n맞습니까?"),
                           Dialogs::Yes | Dialogs::No, Dialogs::Yes, QString(), Dialogs::Warning) == Dialogs::No)
        return;
    const int skip = skipCount();
    BookDataFilter filter;
    filter.kind = kindCode();
    filter.uploadFile = item->text();
    Memo1->clear();
    showMaxNo(true);
    dialogs().message(this, QStringLiteral("3"));
    BookDataSelection selection(mainConnection(), filter);
    dialogs().message(this, QStringLiteral("test ") + selection.countText());
    const std::optional<qint64> total = counted(selection);
    if (!total)
        return;
    dialogs().message(this, QString::number(*total));
    dialogs().message(this, selection.selectionText());
    startRun(filter, cb_Overwrite->isChecked(), skip);
}

void TfrmConvMarc::showProgress(qint64 visited, qint64 total, qint64 written)
{
    StatusPanel0->setText(QString::asprintf("Maked   %lld ", written));
    StatusPanel1->setText(QString::asprintf("Processing %lld of %lld ", visited, total));
    // The elapsed time after every 3000 rows visited.
    if (visited / 3000 > m_elapsedShownAt / 3000) {
        m_elapsedShownAt = visited;
        Edit3->setText(QStringLiteral("Elapsed Time ") + hms(QDateTime::currentMSecsSinceEpoch() - m_startMs));
    }
}

void TfrmConvMarc::startRun(const BookDataFilter &filter, bool overwrite, int skip)
{
    m_startMs = QDateTime::currentMSecsSinceEpoch();
    // Without this reset, a second run would show no elapsed time until it passed the row where
    // the first one last showed it.
    m_elapsedShownAt = 0;
    showProgress(0, 0, 0);
    // The lambda holds the filter by value, since startRun has returned by the time the worker
    // uses it, and builds the selection on the worker's connection.
    auto *job = new ConvertJob(options(overwrite, skip), batchRows,
                               [filter](QSqlDatabase db, BookDataBatchConverter &c) {
                                   BookDataSelection selection(db, filter);
                                   return c.run(selection);
                               },
                               this);
    // Upload-file, partial and date runs come through here too, so they can also move the LASTNO
    // from which the incremental mode continues.
    launch(job, true);
}

void TfrmConvMarc::launch(TFormWorkerThread *worker, bool writeLastNo)
{
    // The cast is unchecked, so callers must pass a ConvertJob; startRun and startMatch both do.
    // The parameter has the base type because ConvertJob is local to this source file.
    auto *job = static_cast<ConvertJob *>(worker);
    connect(job, &ConvertJob::advanced, this, [this, job](qint64 visited, qint64 total, qint64 written) {
        // Progress already queued can still arrive after the job was abandoned, and is dropped
        // here.
        if (!job->abandoned())
            showProgress(visited, total, written);
    });
    connect(job, &ConvertJob::ended, this, [this, job, writeLastNo] {
        // Only schedules the deletion. runEnded can go on reading job->result by reference, even
        // while it shows a box, because Qt does not carry out this deletion in a nested event
        // loop.
        job->deleteLater();
        runEnded(job->result, writeLastNo);
    });
    // The connections and the tracking are in place before start, so even a job that ends at once
    // is noticed.
    m_busy->track(job);
    job->start();
}

void TfrmConvMarc::startMatch(const QString &fromDay, const QString &toDay, int skip)
{
    Edit3->clear();
    Edit4->clear();
    Memo1->clear();
    m_startMs = QDateTime::currentMSecsSinceEpoch();
    m_elapsedShownAt = 0;
    showProgress(0, 0, 0);
    const QString kind = kindCode();
    // The work ignores the connection it is handed, as the converter was already built on it. The
    // days and the kind are copied into the lambda for use in the worker.
    auto *job = new ConvertJob(options(false, skip), batchRows,
                               [fromDay, toDay, kind](QSqlDatabase, BookDataBatchConverter &c) {
                                   return c.matchRegistered(fromDay, toDay, kind);
                               },
                               this);
    // False keeps LASTNO as it is: a match goes by registration days and says nothing about how
    // far the book numbers have been converted.
    launch(job, false);
}

void TfrmConvMarc::IndexLogLines(const QStringList &texts)
{
    // Appending an empty text would still add a blank line to the log.
    if (texts.isEmpty())
        return;
    // One append for many lines: a rerun can name tens of thousands of rows.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss-dd-MM:")) + QStringLiteral(" [log] ");
    QString text;
    for (const QString &t : texts) {
        // Line breaks go between the lines only, because appendPlainText starts a new paragraph by
        // itself. All lines of one call carry the same time.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += stamp + t;
    }
    Memo1->appendPlainText(text);
}

namespace {

// With number 12 and book row 345 the text starts "NO 12 BNO 345 ISBN"; an empty part is left out
// together with its label.
QString rowText(const ConvertFailure &f)
{
    // The data match names the stored record (and the book row it was rewritten from, if any).
    QString who = f.no.isEmpty() ? QString() : u("NO ") + f.no;
    if (!f.bno.isEmpty())
        who += (who.isEmpty() ? QString() : QStringLiteral(" ")) + u("BNO ") + f.bno;
    return who + QStringLiteral(" ISBN ") + f.isbn + QStringLiteral(": ") + f.reason;
}

// The closing box's note on records stored that no exchange file can hold ("" when none).
QString tooLongNote(const QList<ConvertFailure> &rows)
{
    if (rows.isEmpty())
        return QString();
    // Keeps the box to a readable size: of 25 rows it names 20 and adds a line for the other 5.
    // The log names them all.
    constexpr int kShown = 20;
    QStringList names;
    for (int i = 0; i < rows.size() && i < kShown; ++i)
        names << rowText(rows.at(i));
    if (rows.size() > kShown)
        names << u("외 %1건").arg(rows.size() - kShown);
    // The heading gives the full count, not the number named. It is filled in before the names are
    // joined on, so a percent sign in a reason cannot be taken for a placeholder.
    return u("저장했으나 MARC 파일로 내려받을 수 없는 레코드 %1건:\n").arg(rows.size()) + names.join(QLatin1Char('\n'));
}

} // namespace

// Logs the row details for failed and normal runs alike, then splits: a failed run returns early,
// and a normal one goes on to LASTNO and the closing lines.
void TfrmConvMarc::runEnded(const BatchConvertResult &r, bool writeLastNo)
{
    // Shows the final counts from the result itself, so the status bar does not depend on the last
    // progress signal.
    showProgress(r.visited, r.total, r.written);
    QStringList lines;
    if (r.skipCounted > 0)
        lines << u("skip count로 건너뛴 행 %1건").arg(r.skipCounted);
    for (const ConvertFailure &f : r.skipped)
        lines << u("건너뜀 ") + rowText(f);
    if (!r.skipped.isEmpty())
        lines << u("건너뛴 행 %1건").arg(r.skipped.size());
    for (const ConvertFailure &f : r.failures)
        lines << u("기록 실패 ") + rowText(f);
    if (!r.failures.isEmpty())
        lines << u("기록 실패 %1건").arg(r.failures.size());
    for (const ConvertFailure &f : r.tooLong)
        lines << u("내려받기 불가 ") + rowText(f);
    if (!r.tooLong.isEmpty())
        lines << u("저장했으나 MARC 파일로 내려받을 수 없는 레코드 %1건").arg(r.tooLong.size());
    IndexLogLines(lines);
    const QString tooLong = tooLongNote(r.tooLong);
    if (r.failed) {
        // The batch in flight was rolled back; the last number stays as the last normal run left it.
        IndexLog(u("오류로 중단: ") + r.error);
        IndexLog(u("기록 %1건, 마지막 반영 BNO %2").arg(r.written).arg(r.lastCommitted));
        // The note on records too long for a file joins the error text, so a failed run ends with
        // one box.
        dialogs().message(this, u("변환이 오류로 중단되었습니다.\n") + r.error + (tooLong.isEmpty() ? QString() : u("\n\n") + tooLong),
                          Dialogs::Critical);
        return;
    }
    IndexLog(u("기록 %1건, 마지막 반영 BNO %2").arg(r.written).arg(r.lastCommitted));
    // An empty lastNo leaves the stored value alone; written out, it would make the next
    // incremental run stop for want of a number.
    if (writeLastNo && !r.lastNo.isEmpty()) {
        KvCfgIni ini(iniPath);
        // A failed write does not undo the conversion, so the run still closes as finished. The
        // log and the box both give the path and the number, because the file still holds the old
        // one and the next incremental run would start from there.
        if (!ini.writeIni(QStringLiteral("CATALOG"), QStringLiteral("LASTNO"), r.lastNo)) {
            IndexLog(u("KVcfg.INI에 쓰지 못했습니다: ") + ini.path() + u(" (LASTNO ") + r.lastNo + QStringLiteral(")"));
            dialogs().message(this, u("KVcfg.INI에 쓰지 못했습니다.\n") + ini.path() + u("\nLASTNO ") + r.lastNo,
                              Dialogs::Warning);
        }
    }
    IndexLog(QStringLiteral("Elapsed Time ") + hms(QDateTime::currentMSecsSinceEpoch() - m_startMs));
    IndexLog(QStringLiteral("Work finished"));
    Edit4->clear();
    Edit4->setText(QStringLiteral(" Complite update~~ "));
    // Shown after the log and the finish text are in place, so the window behind the box already
    // shows the run as complete.
    if (!tooLong.isEmpty())
        dialogs().message(this, tooLong, Dialogs::Warning);
}

#include "conv_marc_window.moc"
