#pragma once
// The program's report of errors no window handles itself: one Korean box per kind of error,
// installed in place of the default report (the bare message) by the MARC upload window and kept
// for the rest of the run.
#include <QObject>
#include <QString>
#include <exception>
#include <optional>

namespace mossbank {

struct ExceptionReport {
    QString caption;
    QString message;          // at most kMaxReportLength characters
    std::optional<int> code;  // an unlisted engine code, shown alone in a box first
};

inline constexpr int kMaxReportLength = 255;

// What the report shows for an error (never throws).
ExceptionReport describeException(std::exception_ptr error) noexcept;

// The first `max` characters of a text, one less when the cut would split a surrogate pair.
QString cutReportText(const QString &text, int max = kMaxReportLength);

// Makes MyException the program's error report.
void installMyException();

} // namespace mossbank

// Beeps, then shows the error's box (OK button, no icon). Never throws: when showing fails, the
// error goes to the standard error stream instead.
void MyException(QObject *sender, std::exception_ptr error) noexcept;
