#pragma once
// A logged-in user on the test database: the data module on the test server and a login state,
// both undone after the test. Tests log in as another user or level with login().
#include "session/data_module.h"
#include "session/login_state.h"
#include "tests/support/print_to.h"
#include "tests/support/test_database.h"

#include <memory>

namespace mossbank::test {

class SessionFixture : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Signs in `userId` of `officeCode` at `level`, as the login window leaves the state.
    static void login(const QString &officeCode, const QString &level, const QString &userId = QStringLiteral("user"),
                      const QString &userName = {}, const QString &officeDept = {});

    std::unique_ptr<TDataModule2> module;
};

// One MARCTEXT row. Columns left null are not written (the table's NULL); `marc` null writes a
// small record of the ISBN and title.
struct MarcTextInsert {
    int no = 0;
    QString isbn;
    QString company;
    QString title = QStringLiteral("제목");
    QString regdate = QStringLiteral("20240101120000");
    QString gubun = QStringLiteral("1");
    QString author;
    QString publisher;
    QString pubyear;
    QString ititle;
    QString marc;
};
void insertMarcText(const QSqlDatabase &db, const MarcTextInsert &row);

} // namespace mossbank::test
