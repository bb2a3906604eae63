#pragma once
// A print target for tests: each job a PDF file of its own (A5, 10 mm margins on every side), or a
// printer that is missing.
#include "platform/widgets/print_target.h"

#include <QPageLayout>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>

namespace mossbank::test {

class PdfJobs : public PrintTarget {
public:
    static constexpr double kMarginMm = 10;
    PdfJobs()
    {
        setPrintTarget(this);
        // To look at the sheets by eye: MOSSBANK_KEEP_TEST_PDF=1 keeps the folder (its path is printed).
        if (qEnvironmentVariableIsSet("MOSSBANK_KEEP_TEST_PDF")) {
            dir.setAutoRemove(false);
            qInfo("test PDFs kept in %s", qPrintable(dir.path()));
        }
    }
    ~PdfJobs() override { setPrintTarget(nullptr); }

    std::unique_ptr<QPrinter> open(QString *failure) override
    {
        if (missing) {
            *failure = QStringLiteral("기본 프린터가 없습니다.");
            return nullptr;
        }
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        files.append(dir.filePath(QStringLiteral("job-%1.pdf").arg(files.size() + 1)));
        printer->setOutputFileName(files.last());
        printer->setPageSize(QPageSize(QPageSize::A5));
        printer->setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
        return printer;
    }

    bool missing = false;
    QTemporaryDir dir;
    QStringList files;
};

} // namespace mossbank::test
