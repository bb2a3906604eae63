#include "marclist/model/marc_store_uploader.h"

#include "core/isbn.h"
#include "core/marc_line_sort.h"
#include "core/string_helpers.h"
#include "marclist/model/apply_record.h"
#include "marclist/model/isbn_weights.h"
#include "marclist/model/marc_text_numbering.h"
#include "platform/sql_error.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace mossbank {

namespace {
// The texts a row's ISBN is looked up by: its key's forms, or, for a text that holds no ISBN, the
// text a writer stores for it (a company's second such record is left out).
QStringList askedForms(const QString &typed, const QString &key, const OlderIsbnTexts &older)
{
    QStringList forms;
    if (key.isEmpty()) {
        if (const QString stored = IsbnStoredText(typed); !stored.isEmpty())
            forms << stored;
    } else {
        for (const QString &f : older.with(isbnForms(typed), key))
            if (!f.isEmpty())
                forms << f;
    }
    forms.removeDuplicates();
    return forms;
}

// ASCII letters upper-cased ("upc" as "UPC"), every other character as it is: QString::toUpper
// would make "ß" "SS", which the ISBN column need not hold equal to the text the row was read by.
QString asciiUpper(QString text)
{
    for (QChar &c : text)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - u'a' + u'A'));
    return text;
}

// What an insert stores in ISBN for a row ("" for none, never NULL).
QString storedIsbnOf(const UploadRow &row)
{
    const QString isbn = asciiUpper(IsbnStoredText(row.isbn));
    return isbn.isNull() ? QStringLiteral("") : isbn;
}
} // namespace

QList<bool> storedIsbnRows(MarcTextStore &store, const QStringList &isbns)
{
    const OlderIsbnTexts older = OlderIsbnTexts::read(store.database());
    QList<QStringList> forms;
    QStringList lookup;
    for (const QString &isbn : isbns) {
        forms << (isbn.trimmed().isEmpty() ? QStringList() : askedForms(isbn, IsbnMatchKey(isbn), older));
        lookup << forms.last();
    }
    const QSet<QString> present = store.presentIsbns(lookup, QString());
    QList<bool> out;
    out.reserve(isbns.size());
    for (const QStringList &f : std::as_const(forms))
        out << std::any_of(f.begin(), f.end(), [&](const QString &form) { return present.contains(form); });
    return out;
}

MarcStoreUploader::MarcStoreUploader(QSqlDatabase db, QString company, QDate today)
    : m_db(db), m_store(db), m_company(std::move(company)), m_today(today.toString(QStringLiteral("yyyyMMdd")))
{
}

MarcTextValues MarcStoreUploader::valuesOf(const UploadRow &row)
{
    return valuesOf(row, storedIsbnOf(row));
}

MarcTextValues MarcStoreUploader::valuesOf(const UploadRow &row, const QString &storedIsbn)
{
    MarcTextValues v;
    // Blank values are stored as empty texts, never as NULL. A cell edited by hand is stored under
    // the one key, as the cells the grid fills are.
    const auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    v.isbn = storedIsbn;
    v.title = StrLeftWhole(row.title.trimmed(), kStoreTitleLength);
    v.ititle = StrLeftWhole(MakeIndexTitle(row.title.trimmed()), kStoreTitleLength);
    v.author = StrLeftWhole(row.author.trimmed(), kStoreNameLength);
    v.publisher = StrLeftWhole(row.publisher.trimmed(), kStoreNameLength);
    v.pubYear = text(row.pubYear.trimmed());
    v.gubun = text(row.gubun.trimmed());
    v.marc = row.marc;
    v.title = text(v.title);
    v.ititle = text(v.ititle);
    v.author = text(v.author);
    v.publisher = text(v.publisher);
    return v;
}

// The batch's rows as one-at-a-time would treat them: a blank ISBN (no key) inserts; an ISBN the
// company holds under any of its forms (as typed, either form of its key) overwrites when its key
// has 10 or 13 characters and is left out otherwise; anything else inserts, and from then on counts
// as held.
QList<MarcStoreUploader::Planned> MarcStoreUploader::plan(const QList<UploadRow> &rows, int first, int last)
{
    // The server weighs the batch's texts under the ISBN column's collation and says which the
    // company holds: rows are one book exactly when the column holds their texts equal.
    IsbnWeights weights;
    QList<QStringList> asked;
    QStringList stored, keys;
    for (int i = first; i < last; ++i) {
        const QString typed = rows.at(i).isbn.trimmed();
        keys << IsbnMatchKey(typed);
        asked << askedForms(typed, keys.last(), m_older);
        stored << storedIsbnOf(rows.at(i));
        weights.ask(asked.last());
        weights.ask({stored.last()});
    }
    weights.read(m_store, m_company, m_collation);
    QSet<QString> present = weights.stored();
    QList<Planned> out;
    for (int i = first; i < last; ++i) {
        const QString &key = keys.at(i - first);
        const QString &asStored = stored.at(i - first);
        // A text without an ISBN ("ISBN미상", "0") is held under the text stored for it, never a key.
        if (asStored.isEmpty()) {
            out.append({i, UploadDecision::Insert, {}, asStored});
            continue;
        }
        // The text the row is stored under is asked too: a company's row stored by an earlier upload is met.
        const QStringList forms = asked.at(i - first) + QStringList{asStored};
        if (!weights.anyIn(forms, present)) {
            out.append({i, UploadDecision::Insert, forms, asStored});
            present.insert(weights.weightOf(asStored));
        } else if (key.size() == 10 || key.size() == 13) {
            out.append({i, UploadDecision::Update, asked.at(i - first), asStored}); // the key's forms and older texts
        } else {
            out.append({i, UploadDecision::LeftOut, forms, asStored});
        }
    }
    // A stored row matched by several updates takes the last one's values: each weight is left
    // to the last update that lists it, so the joined update meets each stored row once.
    QSet<QString> later;
    for (qsizetype p = out.size() - 1; p >= 0; --p) {
        Planned &planned = out[p];
        if (planned.decision != UploadDecision::Update)
            continue;
        QStringList kept;
        QSet<QString> here;
        for (const QString &f : std::as_const(planned.forms)) {
            const QString &w = weights.weightOf(f);
            if (!later.contains(w) && !here.contains(w)) {
                here.insert(w);
                kept << f;
            }
        }
        later.unite(here);
        planned.forms = kept;
    }
    return out;
}

UploadResult MarcStoreUploader::upload(const QList<UploadRow> &rows)
{
    UploadResult result;
    QHash<qint64, int> position;
    QList<int> eligible;
    for (int i = 0; i < rows.size(); ++i) {
        const UploadRow &r = rows.at(i);
        position.insert(r.id, i);
        if (r.flagged)
            result.leftOut.append({r.id, LeftOutReason::Flagged});
        else if (r.marc.trimmed().isEmpty())
            result.leftOut.append({r.id, LeftOutReason::BlankMarc});
        else
            eligible << i;
    }
    // Not under the lock: a row an older writer stored under another text of the book is met.
    m_older = OlderIsbnTexts::read(m_db);
    m_collation = m_store.isbnCollation();
    QList<UploadRow> work;
    work.reserve(eligible.size());
    for (int i : eligible)
        work << rows.at(i);

    const int total = int(work.size());
    int first = 0;
    while (first < total) {
        int last = first;
        qint64 units = 0;
        while (last < total && last - first < m_batchRows && (last == first || units + work.at(last).marc.size() <= kBatchUnits))
            units += work.at(last++).marc.size();

        const auto attempt = [&](int from, int to, UploadResult &into) {
            for (int tries = 1;; ++tries) {
                UploadResult local;
                try {
                    MarcTextNumbering numbering(m_db, m_lockSeconds);
                    runBatch(work, plan(work, from, to), local, numbering);
                    numbering.commit();
                } catch (const SqlError &e) {
                    if (MarcTextNumbering::redo(e, tries))
                        continue;
                    throw;
                }
                into.written << local.written;
                into.leftOut << local.leftOut;
                into.inserted += local.inserted;
                into.updated += local.updated;
                into.statements += local.statements;
                return;
            }
        };
        try {
            attempt(first, last, result);
        } catch (const SqlLockTimeout &e) {
            // Another writer keeps the numbering: each row alone would wait as long again.
            result.failed = true;
            result.failedId = work.at(first).id;
            result.error = QString::fromUtf8(e.what());
        } catch (const std::exception &) {
            // Row by row, so the rows before the failing one stand and the failing one is known.
            for (int i = first; i < last; ++i) {
                try {
                    attempt(i, i + 1, result);
                } catch (const SqlError &e) {
                    result.failed = true;
                    result.failedId = work.at(i).id;
                    result.error = e.message();
                    break;
                } catch (const std::exception &e) {
                    result.failed = true;
                    result.failedId = work.at(i).id;
                    result.error = QString::fromUtf8(e.what());
                    break;
                }
            }
            // Where every row alone went through, nothing of the batch is missing.
        }
        first = last;
        if (result.failed)
            break;
        if (m_progress && !m_progress(first, total) && first < total) {
            result.stopped = true;
            break;
        }
    }
    std::sort(result.leftOut.begin(), result.leftOut.end(),
              [&](const UploadResult::LeftOut &a, const UploadResult::LeftOut &b) { return position.value(a.id) < position.value(b.id); });
    return result;
}

void MarcStoreUploader::runBatch(const QList<UploadRow> &rows, const QList<Planned> &planned, UploadResult &result,
                                 MarcTextNumbering &numbering)
{
    QList<MarcTextValues> inserts;
    for (const Planned &p : planned)
        if (p.decision == UploadDecision::Insert)
            inserts << valuesOf(rows.at(p.index), p.stored);
    if (!inserts.isEmpty()) {
        const qint64 first = numbering.take(inserts.size());
        result.statements += 1 + m_store.insertRows(first, inserts, m_today, m_company);
        result.inserted += int(inserts.size());
    }
    QList<QStringList> updateForms;
    QList<MarcTextValues> updates;
    for (const Planned &p : planned) {
        if (p.decision == UploadDecision::Update) {
            updateForms << p.forms;
            updates << valuesOf(rows.at(p.index), p.stored);
        }
    }
    if (!updates.isEmpty()) {
        result.statements += m_store.updateCompanyIsbnFormsJoined(updateForms, updates, m_company, m_today, m_collation,
                                                                 true); // the plan left each weight to one update
        result.updated += int(updates.size());
    }
    for (const Planned &p : planned) {
        if (p.decision == UploadDecision::LeftOut)
            result.leftOut.append({rows.at(p.index).id, LeftOutReason::OtherLength});
        else
            result.written << rows.at(p.index).id;
    }
}

} // namespace mossbank
