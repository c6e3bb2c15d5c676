#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <vector>

namespace testsupport {

// The text of a PDF file page by page, as pdftotext -layout reads it back.
inline QStringList pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(-1);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace testsupport

namespace testsupport {

// A picture placed in a PDF file as pdfimages -list reads it back: its page, its pixels and
// the size it is drawn at, in report units (1/96 inch).
struct PdfPicture {
    int page = 0;
    QSize pixels;
    QSizeF placed;
};

inline std::vector<PdfPicture> pdfPictures(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished(-1);
    std::vector<PdfPicture> out;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const QStringList f = line.simplified().split(u' ');
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        if (f.size() < 14 || f[2] != u"image")
            continue;
        PdfPicture pic;
        pic.page = f[0].toInt();
        pic.pixels = QSize(f[3].toInt(), f[4].toInt());
        const double xppi = f[12].toDouble(), yppi = f[13].toDouble();
        if (xppi > 0 && yppi > 0)
            pic.placed = QSizeF(pic.pixels.width() / xppi * 96, pic.pixels.height() / yppi * 96);
        out.push_back(pic);
    }
    return out;
}

// The first page's size in points, as pdfinfo reads it.
inline QSizeF pdfPageSize(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(-1);
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = size.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

} // namespace testsupport
