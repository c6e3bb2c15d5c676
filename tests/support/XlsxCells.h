#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// Every filled cell of a workbook's first sheet read back by openpyxl, by its name ("B3"), as
// "<kind> <value>" followed, for numbers and dates, by " [<number format>]": kind "str",
// "num" (value as %g would print it), "date" (ISO, with the time when it has one) or "bool".
// Bold cells end with " bold".
inline QMap<QString, QString> xlsxCells(const QString& xlsx)
{
    static const char* script = R"(
import sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    for c in row:
        v = c.value
        if v is None:
            continue
        if isinstance(v, bool):
            out = f"bool {v}"
        elif isinstance(v, (int, float)):
            out = f"num {v:.15g} [{c.number_format}]"
        elif isinstance(v, datetime.datetime):
            out = f"date {v.date().isoformat() if v.time() == datetime.time() else v.isoformat(sep=' ')} [{c.number_format}]"
        elif isinstance(v, datetime.time):
            out = f"date {v.isoformat()} [{c.number_format}]"
        else:
            out = f"str {v}"
        if c.font is not None and c.font.b:
            out += " bold"
        print(f"{c.coordinate}\t{out}")
)";
    QProcess p;
    // The Debian interpreter: the one python3-openpyxl is installed for.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), xlsx});
    p.waitForFinished(-1);
    QMap<QString, QString> cells;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        cells.insert(line.section(u'\t', 0, 0), line.section(u'\t', 1));
    if (p.exitCode() != 0)
        cells.insert(QStringLiteral("error"), QString::fromUtf8(p.readAllStandardError()));
    return cells;
}

} // namespace testsupport
