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

public slots:
    // Every close, with or without success, disconnects the shared connection.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void attempt();
};
