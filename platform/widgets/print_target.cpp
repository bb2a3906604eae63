/*
 * Routes print jobs through a replaceable target, falling back to one that looks up the system's
 * default printer afresh at each open().
 */
#include "platform/widgets/print_target.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace mossbank {

namespace {
PrintTarget *g_target = nullptr;
}

std::unique_ptr<QPrinter> DefaultPrintTarget::open(QString *failure)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (failure)
            *failure = QStringLiteral("기본 프린터가 없습니다.");
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

PrintTarget &printTarget()
{
    static DefaultPrintTarget fallback;
    return g_target ? *g_target : fallback;
}

void setPrintTarget(PrintTarget *target)
{
    // The target must outlive its installation, because printTarget() dereferences this plain
    // pointer.
    g_target = target;
}

} // namespace mossbank
