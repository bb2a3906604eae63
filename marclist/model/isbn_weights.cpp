#include "marclist/model/isbn_weights.h"

#include <algorithm>
#include <stdexcept>

namespace mossbank {

void IsbnWeights::ask(const QStringList &texts, bool weighed)
{
    for (const QString &t : texts) {
        const auto it = m_at.constFind(t);
        if (it != m_at.constEnd()) {
            if (weighed)
                m_weighed[*it] = true;
            continue;
        }
        m_at.insert(t, int(m_texts.size()));
        m_texts << t;
        m_weighed << weighed;
    }
}

void IsbnWeights::read(MarcTextStore &store, const QString &company, const ColumnCollation &collation)
{
    m_answers = store.isbnPresence(m_texts, company, collation, m_weighed);
    // A text left unweighed is equal in the column to no other asked text: a key of its own stands
    // for it, apart from every weight (hexadecimal digits only).
    for (qsizetype i = 0; i < m_answers.size(); ++i)
        if (!m_answers.at(i).weighed)
            m_answers[i].weight = u'~' + m_texts.at(i);
}

const QString &IsbnWeights::weightOf(const QString &text) const
{
    const auto it = m_at.constFind(text);
    if (it == m_at.constEnd() || *it >= m_answers.size())
        throw std::logic_error("IsbnWeights: a text was not asked");
    return m_answers.at(*it).weight;
}

QSet<QString> IsbnWeights::stored() const
{
    QSet<QString> out;
    for (const IsbnPresence &a : m_answers)
        if (a.stored)
            out.insert(a.weight);
    return out;
}

bool IsbnWeights::anyIn(const QStringList &texts, const QSet<QString> &weights) const
{
    return std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return weights.contains(weightOf(t)); });
}

} // namespace mossbank
