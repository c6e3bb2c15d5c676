#pragma once

// A4 pages painted by hand with QPainter, the floor the report benchmarks hold a listing
// to: on every page the company lines, the title and the column titles, then lines of
// texts at fixed places (zebra rows, bold captions), and the page footer with its number.
// Paints a whole PDF file, or only the first page into an image. Owns its writer, image
// and painter; made and dropped inside a timed loop, as the engine's side makes its report.

#include "BenchSuite.h"

#include <db/Statement.h>
#include <report/Conventions.h>
#include <report/PageModel.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench {

class HandPages {
public:
    struct Column {
        QString title;
        double x = 0, w = 0; // on a page drawn 538 wide (785 landscape), stretched as the listings do
        bool right = false;
    };

    // To a PDF file; with no file, page 1 only, into an image (then row() says when it is full).
    HandPages(SeededSuite& s, const QString& title, bool landscape, std::vector<Column> columns, const QString& pdfFile = {})
        : m_company(report::readCompany(*s.dados)), m_title(title), m_columns(std::move(columns))
    {
        const double margin = report::mmToUnits(10);
        const QSizeF page = landscape ? QSizeF(report::mmToUnits(297), report::mmToUnits(210)) : QSizeF(report::mmToUnits(210), report::mmToUnits(297));
        m_left = m_top = margin;
        m_width = page.width() - 2 * margin;
        m_bottom = page.height() - margin - report::kFooterHeight;
        const double scale = m_width / (landscape ? 785 : 538);
        for (Column& c : m_columns) {
            c.x *= scale;
            c.w *= scale;
        }
        if (pdfFile.isEmpty()) {
            m_image = std::make_unique<QImage>(page.toSize(), QImage::Format_RGB32);
            m_image->fill(Qt::white);
            m_painter.begin(m_image.get());
        } else {
            m_writer = std::make_unique<QPdfWriter>(pdfFile);
            m_writer->setResolution(static_cast<int>(report::kUnitsPerInch));
            m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
            m_painter.begin(m_writer.get());
        }
        m_font = QFont(QStringLiteral("Liberation Sans"));
        m_font.setPointSizeF(8);
        m_bold = m_font;
        m_bold.setBold(true);
    }
    ~HandPages()
    {
        if (m_painter.isActive())
            m_painter.end();
    }

    // A detail line, one text per column; false (nothing painted) once an image's page is full.
    bool row(const QStringList& texts, double height = 14)
    {
        if (!room(height))
            return false;
        m_painter.fillRect(QRectF(m_left, m_y, m_width, height), m_zebra++ % 2 ? QColor(0xE0, 0xF0, 0xFF) : QColor(Qt::white));
        m_painter.setFont(m_font);
        for (size_t i = 0; i < m_columns.size() && i < static_cast<size_t>(texts.size()); ++i) {
            const Column& c = m_columns[i];
            m_painter.drawText(QRectF(m_left + c.x, m_y, c.w, height), (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                               texts[static_cast<qsizetype>(i)]);
        }
        m_y += height;
        return true;
    }
    // A bold line across the page (group captions, totals).
    bool caption(const QString& text, double height = 18)
    {
        if (!room(height))
            return false;
        m_painter.setFont(m_bold);
        m_painter.drawText(QRectF(m_left, m_y, m_width, height), Qt::AlignLeft | Qt::AlignVCenter, text);
        m_y += height;
        return true;
    }
    // The next line starts a page.
    void breakPage() { m_y = m_bottom + 1; }
    void finish()
    {
        if (m_pages > 0)
            footer();
        m_painter.end();
    }
    int pages() const { return m_pages; }
    const QImage* image() const { return m_image.get(); }

private:
    bool room(double height)
    {
        if (m_pages > 0 && m_y + height <= m_bottom)
            return true;
        if (m_pages > 0) {
            if (!m_writer)
                return false;
            footer();
            m_writer->newPage();
        }
        header();
        return true;
    }
    void header()
    {
        ++m_pages;
        m_painter.setFont(m_bold);
        m_painter.drawText(QRectF(m_left + 90, m_top, 400, 24), Qt::AlignLeft | Qt::AlignVCenter, m_company.name);
        m_painter.setFont(m_font);
        m_painter.drawText(QRectF(m_left + 90, m_top + 26, 400, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Endereço: ") + m_company.address);
        m_painter.drawText(QRectF(m_left + 90, m_top + 40, 400, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cidade..: ") + m_company.city);
        m_painter.drawText(QRectF(m_left + 90, m_top + 54, 400, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("E-mail..: ") + m_company.email);
        m_painter.drawText(QRectF(m_left + m_width - 200, m_top + 26, 200, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("CNPJ: ") + m_company.cnpj);
        m_painter.drawText(QRectF(m_left + m_width - 200, m_top + 40, 200, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Telefone: ") + m_company.phone);
        m_painter.drawLine(QPointF(m_left, m_top + 80), QPointF(m_left + m_width, m_top + 80));
        m_painter.setFont(m_bold);
        m_painter.drawText(QRectF(m_left, m_top + 84, m_width, 20), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        m_y = m_top + report::kCompanyBlockHeight;
        m_painter.fillRect(QRectF(m_left, m_y, m_width, 16), Qt::lightGray);
        for (const Column& c : m_columns)
            m_painter.drawText(QRectF(m_left + c.x, m_y, c.w, 16), (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, c.title);
        m_y += 16;
        m_zebra = 0;
    }
    void footer()
    {
        m_painter.setFont(m_font);
        m_painter.drawLine(QPointF(m_left, m_bottom), QPointF(m_left + m_width, m_bottom));
        m_painter.drawText(QRectF(m_left, m_bottom + 2, 200, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Horário: 12:00:00   Data: 01/01/2024"));
        m_painter.drawText(QRectF(m_left + m_width - 100, m_bottom + 2, 100, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página: %1").arg(m_pages));
        m_painter.drawText(QRectF(m_left, m_bottom + 18, 400, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Bensatonio - controle patrimonial"));
    }

    report::CompanyInfo m_company;
    QString m_title;
    std::vector<Column> m_columns;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QImage> m_image;
    QPainter m_painter;
    QFont m_font, m_bold;
    double m_left = 0, m_top = 0, m_width = 0, m_bottom = 0, m_y = 0;
    int m_pages = 0, m_zebra = 0;
};

// Prints a plan the first time it is seen (interleaved runs ask again and again).
inline void printPlan(const QString& plan)
{
    static QSet<QString> printed;
    if (!printed.contains(plan)) {
        printed.insert(plan);
        std::fprintf(stderr, "%s\n", qPrintable(plan));
    }
}

// Fails the benchmark when the statement's plan reads the whole of `table` or leaves out
// `index` (when one is named); prints the plan either way.
inline bool planUses(benchmark::State& state, db::Statement& st, const QString& table, const QString& index = {})
{
    const QString plan = st.plan().simplified();
    printPlan(plan);
    if (plan.contains(table + QStringLiteral(" NATURAL")) || (!index.isEmpty() && !plan.contains(index))) {
        state.SkipWithError(("not the indexed plan: " + plan.toStdString()).c_str());
        return false;
    }
    return true;
}

} // namespace bench
