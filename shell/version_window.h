#pragma once
// The version editor: the version text the server holds for each of the maker's three tools.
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

private:
    void save(QLineEdit *edit, const QString &target, const QString &emptyMessage);
};
