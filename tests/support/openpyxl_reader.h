#pragma once
// A workbook read back with openpyxl, as a user's tool reads it.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace mossbank::test {

// {"sheets": [...], "cells": {"A1": ["s", "text"], ...}} of the first sheet (or sheet `sheet`), by openpyxl.
inline QJsonObject readWithOpenpyxl(const QString &path, int sheet = 0)
{
    const char *script = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[int(sys.argv[2])]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            cells[c.coordinate] = [c.data_type, str(c.value)]
print(json.dumps({"sheets": wb.sheetnames, "cells": cells}))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path, QString::number(sheet)});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace mossbank::test
