#pragma once
// The page state of the MARC list window, in one place: each page's record controls, which rows
// are unsaved, which row the memo shows, the stored text each row was read with, the buttons the
// window laid out and the labels the window's parts share. The parts that add handlers to the
// window's buttons (store and file actions, and the batch edits, uploads, labels and work lists
// to come) get them here by name; a name the window never laid out throws at start-up.
#include "marclist/marc_list_access.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>
#include <stdexcept>

namespace mossbank {

struct MarcListPageState {
    TMarcListPage controls;
    QWidget *sheet = nullptr; // the page's tab: buttons above, grid and memo below
    QSet<quint64> dirtyRows; // ids of rows edited and not yet where they belong
    quint64 memoRowId = 0;   // the row whose record the memo shows (0: none)
    // Row id -> MARCFILE as read or last written, so an update sees another user's save.
    QHash<quint64, QString> seen;
};

class MarcListPages {
public:
    static constexpr int kCount = 4;

    MarcListPageState &at(int page) { return m_pages.at(std::size_t(checked(page))); }
    const MarcListPageState &at(int page) const { return m_pages.at(std::size_t(checked(page))); }

    // The buttons the window laid out, by objectName.
    void addButton(QPushButton *b) { m_buttons.insert(b->objectName(), b); }
    QPushButton *button(const QString &name) const { return m_buttons.value(name); }

    // Gives a laid-out button its handler and enables it. A name the window lacks is a fault of
    // the program, reported at once instead of leaving a dead button.
    template <class Handler>
    QPushButton *wire(const QString &name, const QObject *context, Handler handler)
    {
        QPushButton *b = m_buttons.value(name);
        if (!b)
            throw std::logic_error("MARC list window has no button " + name.toStdString());
        b->setEnabled(true);
        QObject::connect(b, &QPushButton::clicked, context, std::move(handler));
        m_wired.insert(name);
        return b;
    }
    bool isWired(const QString &name) const { return m_wired.contains(name); }

    // Page 1's file column beside the file button.
    QLabel *sourceLabel = nullptr;    // where the ISBN page's rows came from
    QLabel *fileCountLabel = nullptr; // "불러온 MARC 건수", then the count of a file load
    QLabel *fileRowLabel = nullptr;   // rows parsed so far
    QCheckBox *utf8Box = nullptr;     // "UTF8 MARC"

private:
    static int checked(int page)
    {
        if (page < 0 || page >= kCount)
            throw std::out_of_range("MARC list page " + std::to_string(page));
        return page;
    }

    std::array<MarcListPageState, kCount> m_pages;
    QHash<QString, QPushButton *> m_buttons;
    QSet<QString> m_wired;
};

inline void MarcListAccess::setStoredText(int page, quint64 rowId, const QString &marcText)
{
    pages().at(page).seen.insert(rowId, marcText);
}

inline std::optional<MarcListRowRecord> MarcListAccess::rowRecord(int page, quint64 rowId)
{
    const Grid *grid = this->page(page).grid;
    const int row = rowId && grid ? grid->rowOfId(rowId) : 0;
    if (row <= 0)
        return std::nullopt;
    MarcListRowRecord r;
    r.marcText = grid->cell(mgcMarc, row);
    r.sno = grid->cell(mgcSno, row);
    r.origin = grid->cell(mgcOrigin, row);
    r.isbn = grid->cell(mgcIsbn, row);
    const QHash<quint64, QString> &seen = pages().at(page).seen;
    if (const auto it = seen.constFind(rowId); it != seen.cend())
        r.seenText = *it;
    return r;
}

} // namespace mossbank
