#pragma once
// A batch's ISBN texts as the store's ISBN column compares them: each text asked of the server once,
// with its weight under the column's collation and whether a row is stored under it. A batch groups
// and matches its rows by these weights, so two texts are one book in the program exactly when the
// column holds them equal (never by a fold of the program's: "ß" is "s" to the column, "SS" to
// QString::toUpper).
#include "marclist/model/marc_text_store.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace mossbank {

class IsbnWeights {
public:
    // Adds texts to ask (each once; blank ones are never stored). A weighed text's weight is the
    // server's whatever the batch holds, so it can be kept and met by later batches; any other's
    // stands for it in this batch alone.
    void ask(const QStringList &texts, bool weighed = false);
    // Asks the server for every text added (rows of `company`, or of any when it is empty).
    void read(MarcTextStore &store, const QString &company, const ColumnCollation &collation);

    // The weight of a text asked (within this batch: texts the column holds equal have one).
    const QString &weightOf(const QString &text) const;
    // The weights of the asked texts the store holds.
    QSet<QString> stored() const;
    // Whether the weight of any of `texts` is in `weights`.
    bool anyIn(const QStringList &texts, const QSet<QString> &weights) const;

private:
    QHash<QString, int> m_at;
    QStringList m_texts;
    QList<bool> m_weighed;
    QList<IsbnPresence> m_answers;
};

} // namespace mossbank
