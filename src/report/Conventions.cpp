/*
 * Formats numbers and colours the Brazilian way and builds the blocks every listing shares.
 * readCompany copies the company record into a CompanyInfo. addCompanyBlock and addStandardFooter
 * turn such values into elements of a band at fixed offsets. The company block hands back pointers
 * to its title and criteria texts so they can be filled before each run.
 */
#include "Conventions.h"

#include <data/Clock.h>
#include <data/Maker.h>
#include <data/TDados.h>
#include <db/Values.h>

#include <QLocale>

namespace report {

namespace {

// Built once on first use and shared by every formatter below.
const QLocale& brazil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

} // namespace

QString formatAmount(double value)
{
    return brazil().toString(value, 'f', 2);
}

QString formatTotal(double value)
{
    const QString text = brazil().toString(qAbs(value), 'f', 2);
    // The check is on the rounded text, so -0.004 prints as 0,00 without parentheses, while
    // -1234.5 prints as (1.234,50).
    return value < 0 && text != QStringLiteral("0,00") ? QStringLiteral("(%1)").arg(text) : text;
}

QColor reportColour(const QString& text)
{
    const qint64 bgr = db::variantToInteger(QVariant(text));
    // The low byte is red: "255" gives pure red, and "16711680" (0xFF0000) gives pure blue.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

CompanyInfo readCompany(data::TDados& dados)
{
    db::Dataset& ds = dados.Empresas();
    if (!ds.isActive())
        ds.open();
    CompanyInfo c;
    c.name = dados.companyValue(QStringLiteral("RAZAOSOCIAL"));
    c.address = dados.companyValue(QStringLiteral("ENDERECO"));
    c.city = dados.companyValue(QStringLiteral("CIDADE"));
    c.email = dados.companyValue(QStringLiteral("EMAIL"));
    c.cnpj = dados.companyValue(QStringLiteral("CNPJ"));
    c.phone = dados.companyValue(QStringLiteral("TELEFONE"));
    c.columnHeaderColour = dados.companyValue(QStringLiteral("CORRELATORIO"));
    c.rowColour = dados.companyValue(QStringLiteral("CORRELATORIO1"));
    // The logo is read only when there is a current record and the table has that column;
    // otherwise it stays empty and the block prints no picture.
    if (!ds.isEmpty() && ds.fieldIndex(QStringLiteral("LOGO")) >= 0)
        c.logo = ds.field(QStringLiteral("LOGO")).asBytes();
    return c;
}

CompanyBlock addCompanyBlock(Band& band, const CompanyInfo& company, double width, const QString& title)
{
    FontStyle normal;
    normal.pointSize = 8;
    FontStyle large;
    large.pointSize = 14;
    large.bold = true;
    FontStyle heading;
    heading.pointSize = 11;
    heading.bold = true;

    double left = 0;
    // A logo that is not a picture is left out.
    if (QImage logo = QImage::fromData(company.logo); !logo.isNull()) {
        // Scaled into at most 90 by 64 keeping its proportions; the texts then start at 96,
        // leaving a small gap after the picture.
        const QSizeF fit = QSizeF(logo.size()).scaled(QSizeF(90, 64), Qt::KeepAspectRatio);
        band.addImage(QRectF(QPointF(0, 0), fit), logo);
        left = 96;
    }
    const double right = 190;
    // The right-hand 190 units hold CNPJ and phone: with a logo and a width of 718, the left
    // column gets 718 - 96 - 190 = 432.
    const double textWidth = width - left - right;
    band.addText(QRectF(left, 0, textWidth, 22), company.name, large);
    band.addText(QRectF(left, 24, textWidth, 13), QStringLiteral("Endereço: ") + company.address, normal);
    band.addText(QRectF(left, 37, textWidth, 13), QStringLiteral("Cidade..: ") + company.city, normal);
    band.addText(QRectF(left, 50, textWidth, 13), QStringLiteral("E-mail..: ") + company.email, normal);
    band.addText(QRectF(width - right, 24, right, 13), QStringLiteral("CNPJ: ") + company.cnpj, normal);
    band.addText(QRectF(width - right, 37, right, 13), QStringLiteral("Telefone: ") + company.phone, normal);
    band.addLine(QPointF(0, 68), QPointF(width, 68));
    CompanyBlock block;
    // The pointers stay valid because a band's elements never move; the criteria line ends at 110,
    // inside kCompanyBlockHeight.
    block.title = &band.addText(QRectF(0, 72, width, 20), title, heading, Qt::AlignHCenter | Qt::AlignVCenter);
    block.criteria = &band.addText(QRectF(0, 94, width, 16), QString(), normal, Qt::AlignHCenter | Qt::AlignVCenter);
    return block;
}

void addStandardFooter(Band& band, const FooterInfo& footer, double width)
{
    FontStyle normal;
    normal.pointSize = 7;
    band.addLine(QPointF(0, 1), QPointF(width, 1));
    // A report kept for the session (a dialog's) has no fixed time: each page shows when it
    // was laid out, so a second run never repeats the first run's time.
    const QDateTime fixed = footer.at;
    // Copied into each field's function, so without a fixed time the clock is asked each time a
    // field is evaluated, not when the footer is built.
    auto at = [fixed] { return fixed.isValid() ? fixed : data::Clock::current().now(); };
    band.addField(QRectF(0, 4, 120, 13), [at](const PrintContext&) { return QStringLiteral("Horário: ") + brazil().toString(at().time(), QStringLiteral("HH:mm:ss")); },
                  normal);
    band.addField(QRectF(120, 4, 120, 13), [at](const PrintContext&) { return QStringLiteral("Data: ") + brazil().toString(at().date(), QStringLiteral("dd/MM/yyyy")); },
                  normal);
    if (!footer.userName.isEmpty())
        band.addText(QRectF(240, 4, 220, 13), QStringLiteral("Usuário: ") + footer.userName, normal);
    if (!footer.code.isEmpty())
        band.addText(QRectF(width - 260, 4, 160, 13), footer.code, normal, Qt::AlignRight | Qt::AlignVCenter);
    // Evaluated per page, so every page shows its own number from the print context.
    band.addField(QRectF(width - 90, 4, 90, 13), [](const PrintContext& c) { return QStringLiteral("Página: %1").arg(c.page); }, normal,
                  Qt::AlignRight | Qt::AlignVCenter);
    // The maker's two lines end at 45, inside kFooterHeight.
    band.addText(QRectF(0, 19, width, 13), data::Maker::company() + QStringLiteral(" - ") + data::Maker::productName(), normal,
                 Qt::AlignHCenter | Qt::AlignVCenter);
    band.addText(QRectF(0, 32, width, 13), data::Maker::website(), normal, Qt::AlignHCenter | Qt::AlignVCenter);
}

} // namespace report
