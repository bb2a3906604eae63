#pragma once
// KVcfg.INI beside the program: the batch converter's last converted number (section CATALOG, key
// LASTNO). Kept in INI form so a file written by the older tools (CR LF, other sections and keys)
// reads and keeps its other keys.
#include <QSettings>
#include <QString>

namespace mossbank {

class KvCfgIni {
public:
    // The file in the program's folder.
    KvCfgIni();
    explicit KvCfgIni(QString path) : m_path(std::move(path)) {}

    // The key's text, `fallback` when the file or the key is missing or unreadable.
    QString readIni(const QString &section, const QString &key, const QString &fallback = QString());
    // Writes the key (the file is made when missing). False when the file could not be written:
    // status() then tells why.
    bool writeIni(const QString &section, const QString &key, const QString &value);
    QSettings::Status status() const { return m_status; }

    const QString &path() const { return m_path; }

    static QString defaultPath();

private:
    QString m_path;
    QSettings::Status m_status = QSettings::NoError;
};

} // namespace mossbank
