#pragma once
// The second store's download: the ticked rows' stored records, optionally with the 040 agency,
// the 049 registration numbers and without the first 020, as one CP949 exchange file. Widget-free:
// the window hands in the rows and options and shows what comes back.
#include "marclist/files/marc_file_writer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mossbank {

// The MARC text of a stored record, read in the unit its lengths fit: UTF-16 code units, then
// CP949 bytes, then UTF-8 bytes (records were stored by writers counting each of them). No value
// when no reading fits.
std::optional<QString> kvStoredMarcText(const QString &stored);

struct KvDownloadOptions {
    bool set040 = false;
    QString agency;          // the 040 agency text
    bool set049 = false;
    QStringList regLines;    // the registration list, "기관코드 | 등록번호 | ISBN" a line
    bool drop020 = false;

    bool any() const { return set040 || set049 || drop020; }
};

struct KvDownloadRow {
    int row = 0;         // grid row, for the notes
    QString srhIsbn;
    QString stored;      // the stored record
};

struct KvDownload {
    // Set when the download stops before any file: the message to show.
    QString stopMessage;
    MarcOutput output;   // the records (CP949, lengths in CP949 bytes) and what was left out
};

// The record's lines with the 040 line "040  $a" + agency + "%": the lines sorted, then the first
// 040 line replaced, or the line inserted before the first line whose tag reads as a number above
// 40. Throws ConversionError for a line reached whose first three characters are no number.
QStringList kvApply040(const QStringList &lines, const QString &agency);

// The 049 line for a registration line's agency and number ("-" or empty: absent); "" when both
// are absent.
QString kv049Line(const QString &agency, const QString &number);

// The first registration line that contains `srhIsbn` (both trimmed); -1 for none or an empty ISBN.
int kvRegistrationLine(const QStringList &regLines, const QString &srhIsbn);

// The record's lines with `line049` in place of the first 049 line (added when there is none), sorted.
QStringList kvApply049(const QStringList &lines, const QString &line049);

// The lines without the first 020 line, sorted.
QStringList kvDrop020(const QStringList &lines);

// Builds the download of `rows` (ticked, top to bottom) with `options`.
KvDownload BuildKvDownload(const QList<KvDownloadRow> &rows, const KvDownloadOptions &options);

// The texts of the download.
namespace kv_download_text {
inline QString no040() { return QStringLiteral("마크작성기관 수정하시고 싶으시면 040 Tag에 입력해주세요."); }
inline QString empty040() { return QStringLiteral("040 Tag에 체크할 경우 반드시 작성자이름을 넣어주세요."); }
inline QString needRegistration() { return QStringLiteral("등록번호에는 반드시 기관코드와 등록번호가 있어야 합니다."); }
inline QString noItems() { return QStringLiteral("No items selected"); }
} // namespace kv_download_text

// A text that should be a whole number and is not (the 040 walk).
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace mossbank
