#pragma once
// A file written beside its target as "<target>.part" and renamed over the target only when it
// is complete, so a drop, a full disk or a kill never leaves half a file under the real name.
#include <QString>

namespace mossbank::updater {

class PartFile {
public:
    explicit PartFile(const QString &target);
    ~PartFile(); // removes the part file unless committed

    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    // Creates the part file afresh (never following a link there); false with error on failure.
    bool open(QString *error);
    int fd() const { return m_fd; }
    QString partPath() const { return m_part; }

    // Checks the size, flushes to disk, sets the mode and renames over the target.
    bool commit(qint64 expectedSize, unsigned mode, QString *error);
    // Removes the part file; the target stays as it was.
    void discard();

private:
    QString m_target;
    QString m_part;
    int m_fd = -1;
};

// Renames from over to (one rename(2)) and flushes the folder; false with the reason on failure.
bool renameOver(const QString &from, const QString &to, QString *error);

} // namespace mossbank::updater
