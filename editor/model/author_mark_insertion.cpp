/*
 * Assembles the editor's record, has MakeAuthorMark add the author mark to it, and returns what
 * the editor is to show. InsertAuthorMark leaves at the first step that fails, and the outcome
 * tells which kind of failure it was; boxes and memo are filled before each exit, so the caller
 * can show them in every case.
 */
#include "editor/model/author_mark_insertion.h"

#include "core/marc_display_text.h"
#include "core/marc_text_lines.h"

namespace mossbank {

QString authorMarkDisplay(const QString &recordText)
{
    QStringList lines = splitMarcLines(MarcTextToDisplay(recordText));
    // The last line loses each "▲" in it, not only one at its end.
    if (!lines.isEmpty())
        lines.last().remove(QChar(0x25B2));
    return joinMarcLines(lines);
}

AuthorMarkInsertResult InsertAuthorMark(AuthorCodeSource &source, const AuthorMarkInsertion &input)
{
    AuthorMarkInsertResult out;
    out.boxes = input.assembly.boxes;
    out.memo = input.assembly.memo;
    if (input.tableIndex < 0) {
        out.message = kChooseAuthorTable;
        return out;
    }

    AssemblyInput assembly = input.assembly;
    // Off, so that on a later failure the memo is still the typed one without its blank lines, not
    // the record's display text.
    assembly.displayMemo = false;
    const AssemblyResult assembled = AssembleRecordText(assembly);
    out.boxes = assembled.boxes;
    out.memo = assembled.memo;
    if (!assembled.recordText) {
        out.outcome = AuthorMarkOutcome::Stopped;
        out.message = assembled.message;
        return out;
    }

    AuthorMarkOptions options;
    options.form = AuthorMarkForm::Editor;
    if (input.trace)
        options.trace = &out.trace;
    const AuthorMarkResult made = MakeAuthorMark(source, *assembled.recordText, input.tableIndex, options);
    switch (made.status) {
    case AuthorMarkStatus::Made:
        break;
    case AuthorMarkStatus::NoMark:
    case AuthorMarkStatus::NoAuthorName:
        out.outcome = AuthorMarkOutcome::NoMark;
        out.message = made.message;
        return out;
    case AuthorMarkStatus::LookupFailed:
    case AuthorMarkStatus::Error:
        out.outcome = AuthorMarkOutcome::Failed;
        out.message = made.message;
        return out;
    }
    out.outcome = AuthorMarkOutcome::Inserted;
    out.recordText = made.marcText;
    out.memo = authorMarkDisplay(made.marcText);
    out.message = kAuthorMarkInserted;
    return out;
}

} // namespace mossbank
