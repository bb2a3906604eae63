#pragma once
// The items the interleaf sheet prints, kept in the ini file beside the program (section GPRINT,
// key printCnt: "Y|" or "N|" per item in item order).
#include <QString>
#include <QStringList>

#include <array>

namespace mossbank {

class PrintChoice {
public:
    static constexpr int kItems = 6;
    using Ticks = std::array<bool, kItems>;
    enum Item { Library = 0, AcquisitionNo, Amount, Isbn, Title, ReceivedAt };

    // The list's items in order.
    static QStringList itemNames();

    // The file beside the program by default.
    explicit PrintChoice(QString iniPath = {});
    const QString &iniPath() const { return m_path; }

    // The stored value ("" when the file or the key is missing).
    QString storedValue() const;
    // Ticks what the stored value asks for on top of `ticks` (it never unticks): piece i equal to
    // "Y" ticks item i, empty pieces dropped, extra pieces ignored; an empty value ticks the first
    // five items.
    static void applyValue(const QString &value, Ticks &ticks);
    void apply(Ticks &ticks) const { applyValue(storedValue(), ticks); }

    static QString valueOf(const Ticks &ticks);
    // Writes the ticks; "" when stored, else the reason it was not.
    QString save(const Ticks &ticks) const;

private:
    QString m_path;
};

} // namespace mossbank
