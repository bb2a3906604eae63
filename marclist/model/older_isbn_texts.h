#pragma once
// Stored ISBN texts that are not the key today's writers store for their book: "978-89-12345-67-9"
// as an older converter or hand wrote it, "9788912345679(pbk.)", "ISBN9788912345679",
// "89123456729788912345679", "8912345670", and the keys an earlier version gave texts that held an
// ISBN and a number ("8912345672100"). Read once per operation and keyed by the program, so a
// writer or lookup meets an older row of the same book however it was typed; the rows stay as they
// are. Few rows hold such texts: those holding a 978/979 key are never read.

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

namespace mossbank {

class OlderIsbnTexts {
public:
    OlderIsbnTexts() = default;
    // The texts of `table`.`column` (an ISBN column under the server's collation) that differ from
    // their own key, or that an earlier version stored as a book's key, by key.
    static OlderIsbnTexts read(QSqlDatabase db, const QString &table = QStringLiteral("MARCTEXT"),
                               const QString &column = QStringLiteral("ISBN"));
    // The stored texts whose key is `key`, as stored.
    QStringList of(const QString &key) const { return m_texts.value(key); }
    // `forms` with the older texts of `key` added.
    QStringList with(QStringList forms, const QString &key) const;
    // What a lookup of the typed `isbn` asks the store for: its forms and the older texts of its key.
    QStringList lookupForms(const QString &isbn) const;
    bool isEmpty() const { return m_texts.isEmpty(); }

private:
    QHash<QString, QStringList> m_texts;
};

} // namespace mossbank
