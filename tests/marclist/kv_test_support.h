#pragma once
// The second store on the test server ("<name>_second"): a connection of the test's own (default
// sql_mode, the main account) that empties and fills MARCFILE and MARCSCH, and the rows most tests
// search: Hangul titles, books under ISBN-10 and ISBN-13, ISBNs "" and "0", NULL search columns,
// 25 domestic rows on 20141110 and one foreign row.
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "tests/marclist/files_test_support.h"
#include "tests/support/test_database.h"

#include <QSqlDatabase>

namespace mossbank::test {

struct KvRowInsert {
    int no = 0;
    QString isbn, gubun = QStringLiteral("1"), regdate, ititle, author, publisher, pubyear;
    QString marc; // null: a small record of the number and ISBN, lengths in UTF-16 units
};

// The small record stored for a row without one of its own.
inline QString kvSampleMarc(int no, const QString &isbn)
{
    return isoRecord(QStringLiteral("000nam k\r\n001KV%1%\r\n020  $a%2%\r\n245  $a한글 서명 %1%\r\n").arg(no).arg(isbn),
                     [](const QString &s) { return s.size(); });
}

class KvStoreFixture : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        DbSettings s = DbSettings::fromEnvironment();
        s.name += QStringLiteral("_second");
        kv = addMysqlConnection(kSetupConnection, s);
        ASSERT_NO_THROW(ensureOpen(kv));
        SqlStatement::run(kv, QStringLiteral("DROP TRIGGER IF EXISTS kv_refuse_delete"));
        SqlStatement::run(kv, QStringLiteral("DELETE FROM MARCFILE"));
        SqlStatement::run(kv, QStringLiteral("DELETE FROM MARCSCH"));
    }
    void TearDown() override
    {
        if (kv.isOpen())
            SqlStatement::run(kv, QStringLiteral("DROP TRIGGER IF EXISTS kv_refuse_delete"));
        kv.close();
        kv = QSqlDatabase();
        QSqlDatabase::removeDatabase(kSetupConnection);
        DatabaseTest::TearDown();
    }

    void insert(const KvRowInsert &r)
    {
        SqlStatement s(kv, QStringLiteral("INSERT INTO MARCFILE (NO, ISBN, GUBUN, REGDATE, MARCFILE, ITITLE, AUTHOR, "
                                          "PUBLISHER, PUBYEAR) VALUES (:NO, :ISBN, :GUBUN, :REGDATE, :MARC, :ITITLE, "
                                          ":AUTHOR, :PUBLISHER, :PUBYEAR)"));
        s.bind(QStringLiteral("NO"), r.no).bind(QStringLiteral("ISBN"), r.isbn).bind(QStringLiteral("GUBUN"), r.gubun);
        s.bind(QStringLiteral("REGDATE"), r.regdate);
        s.bind(QStringLiteral("MARC"), r.marc.isNull() ? kvSampleMarc(r.no, r.isbn) : r.marc);
        // Empty texts stay NULL, as the record creation leaves them.
        auto orNull = [](const QString &t) { return t.isEmpty() ? QVariant(QString()) : QVariant(t); };
        s.bind(QStringLiteral("ITITLE"), orNull(r.ititle)).bind(QStringLiteral("AUTHOR"), orNull(r.author));
        s.bind(QStringLiteral("PUBLISHER"), orNull(r.publisher)).bind(QStringLiteral("PUBYEAR"), orNull(r.pubyear));
        s.exec();
    }
    void insertSearchRow(int no, const QString &isbn, const QString &title, const QString &author = {},
                         const QString &publisher = {}, const QString &pubyear = {})
    {
        SqlStatement s(kv, QStringLiteral("INSERT INTO MARCSCH (NO, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR) "
                                          "VALUES (:NO, :ISBN, :TITLE, :AUTHOR, :PUBLISHER, :PUBYEAR)"));
        s.bind(QStringLiteral("NO"), no).bind(QStringLiteral("ISBN"), isbn).bind(QStringLiteral("TITLE"), title);
        s.bind(QStringLiteral("AUTHOR"), author).bind(QStringLiteral("PUBLISHER"), publisher);
        s.bind(QStringLiteral("PUBYEAR"), pubyear).exec();
    }
    int count(const QString &table, int no)
    {
        SqlStatement s(kv, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NO = :NO").arg(table));
        s.bind(QStringLiteral("NO"), no).exec();
        return s.next() ? s.value(0).toInt() : -1;
    }

    // The shared rows (see the top of the file); every one but the fillers has a MARCSCH row.
    void fillStore()
    {
        insert({1, QStringLiteral("8937460882"), QStringLiteral("1"), QStringLiteral("20150101"),
                QStringLiteral("토지 1권"), QStringLiteral("박경리"), QStringLiteral("마로니에북스"), QStringLiteral("2012")});
        insert({2, QStringLiteral("9788983920065"), QStringLiteral("1"), QStringLiteral("20150102"),
                QStringLiteral("해리포터와 마법사의 돌"), QStringLiteral("조앤 롤링"), QStringLiteral("문학수첩"),
                QStringLiteral("1999")});
        insert({3, QStringLiteral(""), QStringLiteral("1"), QStringLiteral("20150103"), QStringLiteral("50% 할인의 비밀"),
                QStringLiteral("김_철수"), QStringLiteral("가나출판"), QStringLiteral("2013")});
        insert({4, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("20150103"), QStringLiteral("500가지 요리"),
                QStringLiteral("김가철수"), QStringLiteral("가나출판"), QStringLiteral("2013")});
        insert({5, QStringLiteral("9780306406157"), QStringLiteral("2"), QStringLiteral("20141110"),
                QStringLiteral("Foreign Book"), QStringLiteral("Smith"), QStringLiteral("Plenum"), QStringLiteral("2014")});
        insert({6, QStringLiteral("9788901000009"), QStringLiteral("1"), QStringLiteral("20150104")});
        insertSearchRow(1, QStringLiteral("8937460882"), QStringLiteral("토지 1"), QStringLiteral("박경리"),
                        QStringLiteral("마로니에북스"), QStringLiteral("2012"));
        insertSearchRow(3, QStringLiteral(""), QStringLiteral("50% 할인의 비밀"));
        insertSearchRow(4, QStringLiteral("0"), QStringLiteral("500가지 요리"));
        for (int i = 0; i < 25; ++i)
            insert({101 + i, QStringLiteral("97911000001%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("1"),
                    QStringLiteral("20141110"), QStringLiteral("채움책 %1").arg(i)});
    }

    QSqlDatabase kv;
    static inline const QString kSetupConnection = QStringLiteral("kv-setup");
};

} // namespace mossbank::test
