/*
 * Shows the login dialog and, on success, fills the shared login state and brings the database
 * schema up to date before it closes. A click on the button runs the checks in order: empty boxes,
 * a lookup at the server, then an exact password comparison. A failed check shows a message and
 * leaves the dialog open for another try. Whatever way the dialog ends, the database connection is
 * closed.
 */
#include "shell/login_window.h"

#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/window_opener.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "session/schema_upgrade.h"
#include "platform/safe_file.h"
#include "shell/login_store.h"
#include "shell/staged_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {
// Ids and passwords are entered in lower case, whether typed or pasted.
class LowerCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The line edit takes over the changed input, so Abc turns into abc; nothing is ever rejected.
    State validate(QString &input, int &) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};
} // namespace

// Staged files are swapped in before any widget is built. Each refusal is shown as a warning and
// does not stop the login.
TLogin::TLogin(QWidget *parent, const QString &stagedFolder) : QDialog(parent)
{
    for (const QString &refusal : mossbank::swapStagedFiles(stagedFolder))
        mossbank::dialogs().message(nullptr, refusal, mossbank::Dialogs::Warning);

    setObjectName(QStringLiteral("Login"));
    setWindowTitle(QStringLiteral("Mossbank MARC Solution"));
    // The children are placed by absolute coordinates without a layout, so the size must not
    // change.
    setFixedSize(433, 369);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *title = new QLabel(QStringLiteral("Mossbank MARC Service"), this);
    title->setObjectName(QStringLiteral("Label3"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(26);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(16, 48, 401, 48);

    auto *idLabel = new QLabel(QStringLiteral("아이디"), this);
    idLabel->setObjectName(QStringLiteral("Label1"));
    idLabel->setGeometry(72, 150, 70, 26);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(150, 150, 200, 26);
    // The box is the validator's parent and frees it.
    Edit1->setValidator(new LowerCaseValidator(Edit1));

    auto *passLabel = new QLabel(QStringLiteral("비밀번호"), this);
    passLabel->setObjectName(QStringLiteral("Label2"));
    passLabel->setGeometry(72, 190, 70, 26);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(150, 190, 200, 26);
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }")); // "*"
    Edit2->setValidator(new LowerCaseValidator(Edit2));

    OKBtn = new QPushButton(QStringLiteral("log in"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(150, 250, 200, 40);
    // As the default button it is also pressed by Enter in either box.
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TLogin::OKBtnClick);

    m_schemaStatus = new QLabel(this);
    m_schemaStatus->setObjectName(QStringLiteral("lblSchemaStatus"));
    m_schemaStatus->setGeometry(16, 300, 401, 60);
    m_schemaStatus->setWordWrap(true);
    m_schemaStatus->setAlignment(Qt::AlignCenter);
    m_schemaStatus->hide();

    // The tab chain runs from the button to the id and on to the password, while typing starts in
    // the id box.
    setTabOrder(OKBtn, Edit1);
    setTabOrder(Edit1, Edit2);
    Edit1->setFocus();
}

void TLogin::OKBtnClick()
{
    // Errors are reported and the dialog stays: the user may try again.
    try {
        // An exception must not leave a slot into Qt's event loop, so whatever the attempt throws,
        // such as an SqlError, ends here.
        attempt();
    } catch (...) {
        mossbank::reportException(std::current_exception());
    }
}

void TLogin::attempt()
{
    // Empty boxes are judged as typed: blanks pass these two checks.
    if (Edit1->text().isEmpty()) {
        mossbank::dialogs().message(this, kNoId);
        return;
    }
    if (Edit2->text().isEmpty()) {
        mossbank::dialogs().message(this, kNoPassword);
        return;
    }
    // Outer blanks are dropped for the lookup, so " kim " is searched as "kim".
    const QString id = Edit1->text().trimmed();
    const QString password = Edit2->text().trimmed();

    // Connecting may take the server's whole timeout: show that the program is at work, until
    // the answer (or a box) comes.
    std::optional<mossbank::WaitCursor> wait(std::in_place);
    mossbank::LoginStore store(DataModule2->SQLConnection1());
    const std::optional<mossbank::LoginRow> row = store.find(id, password);
    // Restores the cursor before a message can appear; if find throws, the optional's destructor
    // does it.
    wait.reset();
    if (!row) {
        mossbank::dialogs().message(this, kUnknownUser);
        return;
    }
    // The server compares without regard to case; the password must match exactly.
    if (row->password.trimmed() != password) {
        // A stored Abc can be found by the query for abc, yet it ends here because the case
        // differs.
        mossbank::dialogs().message(this, kWrongPassword);
        return;
    }
    // The state takes its values from the stored row rather than from the boxes, so the id has the
    // spelling of the database.
    mossbank::LoginState &state = mossbank::loginState();
    state.LoginOK = true;
    state.UserID = row->id;
    state.AdminLevel = row->adminLevel;
    state.UserName = row->name;
    state.OfficeCode = row->officeCode;
    state.OfficeDept = row->officeDept;

    store.stampLastLogin(id, row->officeCode, QDateTime::currentDateTime());
    // Runs before accept() so that the main window does not open while tables are still being
    // changed.
    bringUpSchema();
    accept();
}

// Every outcome returns normally, so a schema that could not be upgraded is reported but does not
// refuse the login.
void TLogin::bringUpSchema()
{
    using mossbank::SchemaUpgrade;
    QSqlDatabase db = DataModule2->SQLConnection1();
    std::optional<mossbank::WaitCursor> wait(std::in_place);
    const SchemaUpgrade::Result r = SchemaUpgrade::bringUp(db, [&](int done, int total) {
        m_schemaStatus->setText(kSchemaRunning.arg(done).arg(total));
        m_schemaStatus->show();
        // No event loop paints the label while the upgrade runs, so it is drawn at once.
        m_schemaStatus->repaint();
        // Keeps the window alive but leaves out user input, so a second click on the button cannot
        // start another attempt in the middle of the upgrade.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_schemaStatus->hide();
    // The normal cursor must be back before one of the boxes below opens.
    wait.reset();
    const QString from = QString::number(r.serverVersion), to = QString::number(r.programVersion);
    switch (r.outcome) {
    case SchemaUpgrade::Outcome::Current:
    case SchemaUpgrade::Outcome::Upgraded:
        return;
    case SchemaUpgrade::Outcome::NotAllowed: {
        // The file an administrator runs, beside the program (the updater keeps that folder writable).
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/schema.sql");
        try {
            mossbank::writeFileAtomically(path, SchemaUpgrade::schemaText().toUtf8());
        } catch (...) {
        }
        // One arg() call with all texts replaces the markers in a single pass, so a %1 inside the
        // path or database name is not expanded again.
        mossbank::dialogs().message(this, kSchemaNotAllowed.arg(from, to, db.databaseName(), path));
        return;
    }
    case SchemaUpgrade::Outcome::Busy:
        mossbank::dialogs().message(this, kSchemaBusy.arg(from, to));
        return;
    case SchemaUpgrade::Outcome::TableInUse:
        mossbank::dialogs().message(this, kSchemaTableInUse.arg(from, to));
        return;
    case SchemaUpgrade::Outcome::Failed:
        mossbank::dialogs().message(this, kSchemaFailed.arg(from, to, r.error));
        return;
    }
}

void TLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Under an application style sheet the box takes its password character from its own sheet only
    // when told of a style change after it was polished.
    QEvent styleChange(QEvent::StyleChange);
    // sendEvent delivers before it returns, so the event may live on the stack.
    QCoreApplication::sendEvent(Edit2, &styleChange);
}

// QDialog's accept() and reject() both end up here, so success and cancel alike close the
// connection.
void TLogin::done(int result)
{
    if (DataModule2 && DataModule2->connected())
        DataModule2->disconnect();
    QDialog::done(result);
}
