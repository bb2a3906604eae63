/*
 * Gives a dialog the ReceivingGrids interface over records read from the test database. Loading a
 * page makes a grid row for each record and keeps the matching OrderLine under that row's id, so a
 * lookup returns the record as loaded, whatever is typed into the cells. Refreshing a row reads
 * its record again by idx and replaces both the cells and the kept line. Tests set the options and
 * read the counters directly as public members.
 */
#pragma once
// A stand-in receiving window for the dialogs: two line grids of the window's 26 columns filled
// from the test server, the row data beside each row, two scan boxes and the options the receiving
// dialog reads.
#include "platform/sql_statement.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "supply/model/order_line.h"
#include "supply/model/receiving_matcher.h"
#include "supply/receiving_grids.h"

#include <QHash>
#include <QLineEdit>
#include <QWidget>

namespace mossbank::test {

class FakeReceivingWindow : public QWidget, public ReceivingGrids {
public:
    // The numbers count from 0, so ListName at 25 is the last of the 26 columns. Columns without a
    // name here are left empty.
    enum Col { No = 1, Isbn = 2, Library = 3, Suseonum = 7, Ipgo = 8, IpgoAmount = 9, Title = 10, Author = 11,
               Pub = 12, PubDate = 13, Price = 14, Amount = 15, Urgent = 16, Idx = 23, OdKey = 24, ListName = 25 };

    FakeReceivingWindow()
    {
        for (int p = 0; p < 2; ++p) {
            grids[p] = new Grid(26, this);
            grids[p]->setEditable(true);
            scans[p] = new QLineEdit(this);
        }
    }

    Grid *byListGrid() override { return grids[0]; }
    Grid *supplierGrid() override { return grids[1]; }
    int activePage() override { return page; }
    // Returns null for an unknown row id. The pointer leads into the hash, so do not keep it
    // across load() or refreshRow(), which change that hash.
    const OrderLine *lineOf(int p, quint64 rowId) const override
    {
        auto it = rows[p].constFind(rowId);
        return it == rows[p].constEnd() ? nullptr : &it.value();
    }
    void refreshRow(int p, quint64 rowId) override
    {
        ++refreshes;
        // Row 0 means that the row is gone, for instance after a reload; the call is then counted
        // but changes nothing. If the record itself was deleted, the row keeps its old contents.
        const int r = grids[p]->rowOfId(rowId);
        if (r == 0 || !rows[p].contains(rowId))
            return;
        SqlStatement s(mainConnection(), select() + QStringLiteral(" where idx = :IDX"));
        s.bind(QStringLiteral(":IDX"), rows[p].value(rowId).idx).exec();
        if (s.next())
            fillRow(p, r, s);
    }
    QLineEdit *scanBox(int p) const override { return scans[p]; }
    void scanDone(int p) override
    {
        ++scansDone[p];
        scans[p]->clear();
    }
    bool reprintOnly() const override { return reprint; }
    int sheetOrientation() const override { return orientation; }
    bool urgentFirst(int p) const override { return urgent[p]; }

    // Loads the lines a condition picks ("" every line), in idx order, replacing the page's rows.
    void load(int p, const QString &where = {})
    {
        grids[p]->clearRows();
        rows[p].clear();
        SqlStatement s(mainConnection(), select() + where + QStringLiteral(" order by idx"));
        s.exec();
        int n = 0;
        while (s.next()) {
            // The count includes the heading, so the first record raises it from 1 to 2 and lands
            // in row 1.
            grids[p]->setRowCount(grids[p]->rowCount() + 1);
            const int r = grids[p]->rowCount() - 1;
            grids[p]->setCell(No, r, QString::number(++n));
            fillRow(p, r, s);
        }
    }
    // The grid row of line `idx` on a page (0: none).
    int rowOfIdx(int p, qint64 idx) const
    {
        for (int r = 1; r < grids[p]->rowCount(); ++r)
            if (const OrderLine *l = lineOf(p, grids[p]->rowId(r)); l && l->idx == idx)
                return r;
        return 0;
    }

    Grid *grids[2] = {};
    QLineEdit *scans[2] = {};
    QHash<quint64, OrderLine> rows[2];
    int page = 0;
    bool reprint = false;
    int orientation = 0;
    bool urgent[2] = {false, false};
    int scansDone[2] = {0, 0};
    int refreshes = 0;

private:
    // The grid columns the stand-in shows and the line column each holds.
    static const QList<std::pair<int, LineColumn>> &shown()
    {
        static const QList<std::pair<int, LineColumn>> cols{
            {Isbn, LineColumn::Isbn},       {Library, LineColumn::Jumuncom}, {Suseonum, LineColumn::Suseonum},
            {Ipgo, LineColumn::Received},   {IpgoAmount, LineColumn::ReceivedAmount}, {Title, LineColumn::Title},
            {Author, LineColumn::Author},   {Pub, LineColumn::Pub},          {PubDate, LineColumn::PubDate},
            {Price, LineColumn::Price},     {Amount, LineColumn::Amount},    {Urgent, LineColumn::Emergency},
            {Idx, LineColumn::Idx},         {OdKey, LineColumn::Odkey},      {ListName, LineColumn::ListName}};
        return cols;
    }
    static const LineColumns &columns()
    {
        static const LineColumns cols = [] {
            // The office code has no grid column but belongs to the loaded line. Select and
            // readLine must use this same list.
            LineColumns c{LineColumn::OfficeCode};
            for (const auto &[grid, line] : shown())
                c.append(line);
            return c;
        }();
        return cols;
    }
    static QString select() { return lineSelectOf(columns()); }
    void fillRow(int p, int r, SqlStatement &s)
    {
        Grid *g = grids[p];
        OrderLine l = readLine(s.query(), columns());
        // Differently written ISBNs are matched by this key, so it is computed anew whenever a row
        // is filled.
        l.scanKey = ReceivingMatcher::keyOf(l.isbn);
        for (const auto &[col, line] : shown())
            g->setCell(col, r, cellText(l, line));
        rows[p].insert(g->rowId(r), l);
    }
};

} // namespace mossbank::test
