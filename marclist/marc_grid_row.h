#pragma once
// Filling one record-grid row from a record: the derived columns come from the record, the
// columns the caller knows (running number, store number, searched ISBN...) from the caller.
// Works on a grid or on a chunk of rows built away from it (bulk loads append chunks).
#include "marclist/model/marc_grid_columns.h"

#include <QString>
#include <array>
#include <optional>

class TMARC;
class RTMARC;

namespace mossbank {

class Grid;
class GridChunk;

// What the caller knows beside the record; each value is optional.
struct MarcGridSource {
    std::optional<QString> no;         // mgcNo
    std::optional<QString> sno;        // mgcSno
    std::optional<QString> isbn;       // mgcIsbn
    std::optional<QString> searchIsbn; // mgcSearchIsbn
    std::optional<QString> title;      // mgcTitle
    std::optional<QString> author;     // mgcAuthor
    std::optional<QString> publisher;  // mgcPublisher
    std::optional<QString> pubYear;    // mgcPubYear
    std::optional<QString> origin;     // mgcOrigin
    // Without isbn: mgcIsbn is 020 a, or 020 z (a cancelled ISBN) when a is empty, and mgcOrigin
    // (unless given) comes from that ISBN; read in the row's own pass over the record.
    bool isbnOrCancelled = false;
    // Without author: mgcAuthor is 245 d, or 245 c (the statement of responsibility) when d is empty.
    bool authorOrResponsibility = false;
};

// The cells a fill writes, by column; columns a fill leaves alone are unset.
using MarcGridCells = std::array<std::optional<QString>, kMarcGridColCount>;

// The cells for a record given as MARC text (kept unchanged in mgcMarc).
MarcGridCells MarcGridRowCells(const QString &marcText, const MarcGridSource &source = {});
// The cells for a record already parsed; its MARC text goes into mgcMarc.
MarcGridCells MarcGridRowCells(const TMARC &record, const MarcGridSource &source = {});
MarcGridCells MarcGridRowCells(const RTMARC &record, const MarcGridSource &source = {});

// Fills row `row` (1 upward). A row one past the end is added first, unticked; an existing row
// keeps its tick and whatever the fill does not write (mgcNo, mgcSno, mgcSearchIsbn when not
// given, and the columns beyond mgcDone).
void FillMarcGridRow(Grid &grid, int row, const QString &marcText, const MarcGridSource &source = {});
void FillMarcGridRow(Grid &grid, int row, const TMARC &record, const MarcGridSource &source = {});
void FillMarcGridRow(GridChunk &chunk, int row, const QString &marcText, const MarcGridSource &source = {});
void FillMarcGridRow(GridChunk &chunk, int row, const TMARC &record, const MarcGridSource &source = {});
void FillMarcGridRow(Grid &grid, int row, const RTMARC &record, const MarcGridSource &source = {});
void FillMarcGridRow(GridChunk &chunk, int row, const RTMARC &record, const MarcGridSource &source = {});

} // namespace mossbank
