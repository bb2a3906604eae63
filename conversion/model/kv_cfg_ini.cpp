/*
 * Reads and writes one key at a time through a QSettings object made anew for each call, leaving
 * the outcome of the latest call in m_status.
 */
#include "conversion/model/kv_cfg_ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace mossbank {

KvCfgIni::KvCfgIni() : m_path(defaultPath()) {}

QString KvCfgIni::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("KVcfg.INI"));
}

QString KvCfgIni::readIni(const QString &section, const QString &key, const QString &fallback)
{
    QSettings ini(m_path, QSettings::IniFormat);
    m_status = ini.status();
    if (m_status != QSettings::NoError)
        return fallback;
    return ini.value(section + QLatin1Char('/') + key, fallback).toString();
}

bool KvCfgIni::writeIni(const QString &section, const QString &key, const QString &value)
{
    {
        QSettings ini(m_path, QSettings::IniFormat);
        ini.setValue(section + QLatin1Char('/') + key, value);
        ini.sync();
        m_status = ini.status();
    }
    // QSettings keeps quiet about a folder it may not write into: read the value back.
    if (m_status == QSettings::NoError) {
        QSettings check(m_path, QSettings::IniFormat);
        // A missing key reads back as an empty text, equal to an empty `value`, so the comparison
        // alone would pass for a file that was never made; the existence test catches that.
        if (!QFileInfo::exists(m_path) || check.value(section + QLatin1Char('/') + key).toString() != value)
            m_status = QSettings::AccessError;
    }
    return m_status == QSettings::NoError;
}

} // namespace mossbank
