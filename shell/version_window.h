#pragma once
// The version editor: the version text the server holds for each of the maker's three tools.
#include <QHash>
#include <QWidget>

class QLineEdit;
class QPushButton;

class TfrmVersion : public QWidget {
    Q_OBJECT
public:
    // Reads the three rows; throws SqlError when the server cannot be reached (no window then).
    explicit TfrmVersion(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr; // marc
    QLineEdit *Edit2 = nullptr; // dupchk
    QLineEdit *Edit3 = nullptr; // stockmng
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

    void Button1Click();
    void Button2Click();
    void Button3Click();

    static inline const QString kUpdateOk = QStringLiteral("update ok!");
    static inline const QString kNoRow = QStringLiteral("서버테이블에 버전정보가 없습니다.");
    // The updaters compare the stored text with the program's file version without its dots, digit
    // by digit: "1.0.0.2" would sort below every stored version and no customer would be updated.
    static inline const QString kNotDigits = QStringLiteral(
        "버전은 점 없이 숫자로만 입력하세요 (예: 1.0.0.2 는 1002).\n업데이트 프로그램은 이 숫자를 "
        "프로그램 파일의 버전에서 점을 뺀 숫자와 비교합니다. 저장하지 않았습니다.");
    // A program file's version without its dots never starts with 0: "0" or "00001002" would sort
    // below every installed version, and no customer would ever be updated.
    static inline const QString kLeadingZero = QStringLiteral(
        "버전은 0으로 시작할 수 없습니다 (예: 1.0.0.2 는 1002).\n업데이트 프로그램은 이 숫자를 프로그램 파일의 "
        "버전에서 점을 뺀 숫자와 비교하므로, 0으로 시작하면 어떤 프로그램도 업데이트되지 않습니다. 저장하지 않았습니다.");
    // Asked before storing a version the updaters compare as not newer than the stored one (%1 the
    // typed version, %2 the stored one).
    static inline const QString kNotNewer = QStringLiteral(
        "업데이트 프로그램은 버전을 앞 글자부터 한 글자씩 비교하므로 %1 을(를) 지금 버전 %2 보다 새 버전으로 보지 "
        "않습니다.\n저장하면 %2 을(를) 쓰는 곳은 %1 (으)로 업데이트되지 않습니다.\n그래도 저장하시겠습니까?");
    // The server's column holds this many characters.
    static constexpr int kVersionWidth = 40;
    static inline const QString kTooLong = QStringLiteral("버전은 %1자리까지 입력할 수 있습니다. 저장하지 않았습니다.")
                                               .arg(kVersionWidth);

private:
    void save(QLineEdit *edit, const QString &target, const QString &emptyMessage);

    // Each tool's version as last read or stored here: a save expects to find it stored.
    QHash<QString, QString> m_seen;
};
