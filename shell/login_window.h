#pragma once
// The login dialog: identifies the program user and fills the login state once.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TLogin : public QDialog {
    Q_OBJECT
public:
    // Swaps in staged files of the working folder first (`stagedFolder` overrides it for tests).
    explicit TLogin(QWidget *parent = nullptr, const QString &stagedFolder = QString());

    QLineEdit *Edit1 = nullptr; // id
    QLineEdit *Edit2 = nullptr; // password
    QPushButton *OKBtn = nullptr;

    void OKBtnClick();

    // The texts the dialog shows.
    static inline const QString kNoId = QStringLiteral("로그인 id를 입력하세요.");
    static inline const QString kNoPassword = QStringLiteral("로그인 pass를 입력하세요.");
    static inline const QString kUnknownUser = QStringLiteral("등록된 아이디가 없습니다. 확인후 다시 Log in 해주세요.");
    static inline const QString kWrongPassword = QStringLiteral("패스워드가 맞지 않습니다.");
    // The database older than this program (%1 its version, %2 the program's): said where this
    // account may not bring it up (%3 the database, %4 the schema file written beside the
    // program), where another program is at it, and where bringing it up failed (%3 the error).
    static inline const QString kSchemaNotAllowed = QStringLiteral(
        "데이터베이스가 이 프로그램보다 오래된 버전입니다 (DB 버전 %1, 프로그램 버전 %2).\n"
        "이 계정에는 테이블을 고칠 권한이 없어 새 버전으로 올리지 못했습니다. 그때까지 일부 검색이 느릴 수 있습니다.\n"
        "관리자 계정으로 서버에서 다음을 실행하세요:\n"
        "mariadb -u <관리자 계정> -p %3 < schema.sql\n"
        "(schema.sql: %4)");
    static inline const QString kSchemaBusy = QStringLiteral(
        "데이터베이스가 이 프로그램보다 오래된 버전입니다 (DB 버전 %1, 프로그램 버전 %2).\n"
        "다른 사용자의 프로그램이 지금 새 버전으로 올리고 있습니다. 끝날 때까지 일부 검색이 느릴 수 있습니다.");
    static inline const QString kSchemaTableInUse = QStringLiteral(
        "데이터베이스가 이 프로그램보다 오래된 버전입니다 (DB 버전 %1, 프로그램 버전 %2).\n"
        "고쳐야 할 테이블을 다른 사용자가 쓰고 있어 기다리지 않고 로그인합니다. 다음 로그인 때 다시 새 버전으로 올립니다.\n"
        "그때까지 일부 검색이 느릴 수 있습니다.");
    static inline const QString kSchemaFailed = QStringLiteral(
        "데이터베이스가 이 프로그램보다 오래된 버전입니다 (DB 버전 %1, 프로그램 버전 %2).\n"
        "새 버전으로 올리던 중 오류가 났습니다: %3\n"
        "관리자에게 알려 주세요. 그때까지 일부 검색이 느릴 수 있습니다.");
    // Shown while the database is brought up (%1 of %2 statements).
    static inline const QString kSchemaRunning =
        QStringLiteral("데이터베이스를 이 프로그램의 버전으로 올리는 중입니다... (%1/%2)");

public slots:
    // Every close, with or without success, disconnects the shared connection.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void attempt();
    // Brings an older database up to this program's tables, or says why not; the login goes on.
    void bringUpSchema();

    QLabel *m_schemaStatus = nullptr;
};
