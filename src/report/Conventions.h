#pragma once

#include "Band.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>

namespace data {
class TDados;
}

// What every listing shares: number formats, colours, the company block and the footer.
namespace report {

// "#,##0.00" in Brazilian settings: 1234567.5 -> "1.234.567,50".
QString formatAmount(double value);
// "#,##0.00; (#,##0.00)": negative totals in parentheses, -12.3 -> "(12,30)".
QString formatTotal(double value);

// A colour field of the company record: decimal text of a BGR number (red lowest).
// Anything but a decimal integer (empty too) throws db::UsageError with the integer
// conversion's message naming the text.
QColor reportColour(const QString& text);

// Alternate detail rows: start() before the first row makes that row white, the next one
// `alternate`, and so on; with a white alternate every row is white.
class Zebra {
public:
    void setAlternate(const QColor& c) { m_alternate = c; }
    void start() { m_current = m_alternate; }
    QColor next()
    {
        m_current = m_current == QColor(Qt::white) ? m_alternate : QColor(Qt::white);
        return m_current;
    }

private:
    QColor m_alternate = Qt::white;
    QColor m_current = Qt::white;
};

// The company record's texts as the block shows them (a value object).
struct CompanyInfo {
    QString name, address, city, email, cnpj, phone;
    QByteArray logo;
    QString columnHeaderColour; // CORRELATORIO, unconverted
    QString rowColour;          // CORRELATORIO1, unconverted
};
// Reads the current company record of the shared data module (opening it if closed).
CompanyInfo readCompany(data::TDados& dados);

// The elements of the block that a report or its filter fills before each run.
struct CompanyBlock {
    Element* title = nullptr;
    Element* criteria = nullptr;
};
constexpr double kCompanyBlockHeight = 112;
// Adds the standard company block (logo, name, address, city, e-mail, CNPJ, phone, a rule,
// the report title and a criteria line) to a page header band of the given width.
CompanyBlock addCompanyBlock(Band& band, const CompanyInfo& company, double width, const QString& title);

struct FooterInfo {
    QDateTime at;     // when the report was run; invalid: the clock's time as each page is laid out
    QString userName; // empty: not printed
    QString code;     // the report's footer code; empty: not printed
};
constexpr double kFooterHeight = 50;
// Adds the standard page footer: a rule, time, date, page number, user, code, the maker's
// two lines.
void addStandardFooter(Band& band, const FooterInfo& footer, double width);

} // namespace report
