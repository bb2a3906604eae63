#pragma once
// One folder's LIST reply, in the Unix "ls -l" form or the DOS form.
#include <QList>
#include <QString>
#include <QStringList>

namespace mossbank::updater {

struct FtpItem {
    enum class Type { File, Folder, Link, Other };
    Type type = Type::Other;
    QString name;
    qint64 size = 0;
    bool executable = false; // the owner's execute bit of a Unix listing
};

struct FtpListing {
    QList<FtpItem> items;       // in the order of the reply; "." and ".." left out
    QStringList unreadableLines; // lines in neither form
};

// Parses one line; false for a line in neither form. "." and ".." come back as folders.
bool parseListLine(const QString &line, FtpItem &item);

// Parses a whole reply (UTF-8 text, CR LF or LF line ends).
FtpListing parseListing(const QByteArray &reply);

} // namespace mossbank::updater
