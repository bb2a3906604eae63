#pragma once
// Where a print job without a printer choice goes: the system's default printer. Tests install a
// target that hands out a PDF file per job.
#include <QString>

#include <memory>

class QPrinter;

namespace mossbank {

class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // A printer for one job, or null with the reason in `failure`.
    virtual std::unique_ptr<QPrinter> open(QString *failure) = 0;
};

// The default printer (QPrinterInfo::defaultPrinter); none: "기본 프린터가 없습니다.".
class DefaultPrintTarget : public PrintTarget {
public:
    std::unique_ptr<QPrinter> open(QString *failure) override;
};

// The target in use (the default printer unless a test installed another).
PrintTarget &printTarget();
// Installs another target (tests); nullptr restores the default. Not owned.
void setPrintTarget(PrintTarget *target);

} // namespace mossbank
