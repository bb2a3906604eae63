/*
 * Reads and writes the print ticks as one text value in an ini file. apply() takes the stored text
 * through applyValue() onto the caller's ticks, and save() turns ticks back into that text through
 * valueOf(), so the two must agree on order and separator.
 */
#include "supply/model/print_choice.h"

#include "platform/program_files.h"

#include <QFileInfo>
#include <QSettings>

namespace mossbank {

namespace {
const QString kKey = QStringLiteral("GPRINT/printCnt");
}

QStringList PrintChoice::itemNames()
{
    return {QStringLiteral("주문처"), QStringLiteral("수서번호(간지번호)"), QStringLiteral("수량"),
            QStringLiteral("ISBN"), QStringLiteral("도서명"), QStringLiteral("입고일자")};
}

PrintChoice::PrintChoice(QString iniPath)
    : m_path(iniPath.isEmpty() ? besideProgram(QStringLiteral("Mossbank_MARC.ini")) : std::move(iniPath))
{
}

QString PrintChoice::storedValue() const
{
    QSettings ini(m_path, QSettings::IniFormat);
    // A value holding a comma would come back as a list; the text as written is what counts.
    const QVariant v = ini.value(kKey);
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
}

void PrintChoice::applyValue(const QString &value, Ticks &ticks)
{
    if (value.isEmpty()) {
        for (int i = 0; i < kItems; ++i)
            ticks[i] = ticks[i] || i < ReceivedAt;
        return;
    }
    // The text ends with a separator, and skipping empty parts drops the piece after it. "Y|N|Y|"
    // gives Y, N, Y: items 0 and 2 are ticked, item 1 and those past the end keep their state.
    const QStringList pieces = value.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (int i = 0; i < kItems && i < pieces.size(); ++i)
        if (pieces.at(i) == QLatin1String("Y"))
            ticks[i] = true;
}

QString PrintChoice::valueOf(const Ticks &ticks)
{
    QString v;
    for (bool t : ticks)
        v += t ? QStringLiteral("Y|") : QStringLiteral("N|");
    return v;
}

QString PrintChoice::save(const Ticks &ticks) const
{
    QSettings ini(m_path, QSettings::IniFormat);
    ini.setValue(kKey, valueOf(ticks));
    // setValue() only changes the copy in memory. sync() writes the file now, so that status()
    // tells whether the write worked.
    ini.sync();
    switch (ini.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return QStringLiteral("%1 파일에 쓸 수 없습니다.").arg(QFileInfo(m_path).absoluteFilePath());
    case QSettings::FormatError:
        return QStringLiteral("%1 파일의 형식이 올바르지 않습니다.").arg(QFileInfo(m_path).absoluteFilePath());
    }
    return {};
}

} // namespace mossbank
