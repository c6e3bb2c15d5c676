/*
 * Lays out the asset tag label sheet. The constructor sets the paper, margins and three label
 * columns, then fills one detail band (a single label) with the logo, company name, description,
 * purchase date, tag, model line and barcode; each field reads the current row of the selection
 * query. beforePrint() loads the company name and logo the band shows. tooLongMessage() checks the
 * same selection for tags too long for the barcode box.
 */
#include "TEtiquetaTombo.h"

#include <data/Sgbd.h>

#include <QDate>
#include <QImage>

namespace reports {

using namespace report;

namespace {

// Builds a rectangle given in millimetres, in report units.
QRectF mm(double x, double y, double w, double h)
{
    return QRectF(mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h));
}

QString text(const RowView& row, int column)
{
    return row.value(column).toString().trimmed();
}

enum Column { Placa, Nome, Marca, Modelo, Compra };

} // namespace

const ModuleRule& TEtiquetaTombo::moduleRule()
{
    static const ModuleRule rule{mmToUnits(0.33), mmToUnits(0.19), 10};
    return rule;
}

QString TEtiquetaTombo::modelLine(const QString& modelo, const QString& marca)
{
    // With either part empty the result is the other part alone, or empty when both are empty.
    if (modelo.isEmpty() || marca.isEmpty())
        return modelo + marca;
    return modelo + QStringLiteral(" - ") + marca;
}

TEtiquetaTombo::TEtiquetaTombo(ReportEnv& env) : m_env(env), m_query(env.sgbd.transaction(data::Db::Bensat))
{
    m_query.setSql(QStringLiteral("SELECT PLACA, NOME, MARCA, MODELO, COMPRA  \nFROM BENSATONIO\nWHERE SELECAO = 'S'\nORDER BY NOME\nASC"));
    setPaperMm(QSizeF(215.0, 297.0));
    setMargins(QMarginsF(mmToUnits(kLeft), mmToUnits(kTop), 0, mmToUnits(12.7)));
    // The gap between labels is the horizontal pitch minus the label width: 69.4 - 66.4 = 3.0 mm.
    setColumns(kColumns, mmToUnits(kPitchX - kWidth), mmToUnits(kWidth));
    printIfEmpty = true; // an empty selection still gives its (empty) sheet
    firstPageHeader = false;
    lastPageFooter = false;

    FontStyle plain;
    plain.pointSize = 7;
    FontStyle bold = plain;
    bold.bold = true;
    bold.pointSize = 8;
    FontStyle small = plain;
    small.pointSize = 6;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;

    // The band is kPitchY tall, so each row prints one label and the labels follow each other at
    // the label pitch.
    Band& label = addBand(BandKind::Detail, mmToUnits(kPitchY));
    // The image starts empty and beforePrint() sets it.
    m_logo = &label.addImage(mm(2.9, 0.3, 11.1, 14.0), QImage());
    label.addField(mm(14.8, 2.1, 49.5, 4.5), [this](const PrintContext&) { return m_company; }, bold, left).cut = true;
    Element& nome = label.addField(mm(14.8, 7.4, 49.5, 7.7), [](const PrintContext& c) { return text(*c.row, Nome); }, plain,
                                   Qt::AlignLeft | Qt::AlignTop);
    nome.cut = true;
    nome.wrap = true;
    label.addText(mm(2.9, 15.1, 10.6, 4.5), QStringLiteral("Compra"), small, left);
    label.addField(mm(13.5, 15.1, 15.3, 4.5),
                   [](const PrintContext& c) {
                       const QVariant v = c.row->value(Compra);
                       // A null purchase date leaves the field empty; otherwise only the date part
                       // is shown, day first.
                       return v.isNull() ? QString() : v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
                   },
                   plain, left)
        .cut = true;
    label.addText(mm(4.2, 19.8, 9.3, 4.5), QStringLiteral("Tombo"), small, left);
    label.addField(mm(13.5, 19.8, 15.3, 4.5), [](const PrintContext& c) { return text(*c.row, Placa); }, bold, left).cut = true;
    label.addField(mm(31.5, 15.1, 33.1, 4.5),
                   [](const PrintContext& c) { return modelLine(text(*c.row, Modelo), text(*c.row, Marca)); }, plain, left)
        .cut = true;
    label.addBarcode(mm(kBarcodeX, kBarcodeY, kBarcodeW, kBarcodeH), [](const PrintContext& c) { return text(*c.row, Placa); },
                     moduleRule());
}

void TEtiquetaTombo::beforePrint()
{
    // Read before each print, so a change to the company shows on the next run.
    const CompanyInfo company = readCompany(m_env.dados);
    m_company = company.name;
    // A logo that is not a readable picture leaves its box empty.
    m_logo->image = QImage::fromData(company.logo);
}

QString TEtiquetaTombo::tooLongMessage()
{
    Query tags(m_env.sgbd.transaction(data::Db::Bensat));
    tags.setSql(QStringLiteral("SELECT PLACA FROM BENSATONIO WHERE SELECAO = 'S' AND PLACA IS NOT NULL ORDER BY NOME"));
    tags.open();
    const double box = mmToUnits(kBarcodeW);
    QStringList tooLong;
    // Tags that encodeCode128 cannot encode are left out; only encodable tags whose module width
    // in the kBatch-free barcode box comes out zero or less are listed.
    while (tags.next()) {
        const QString tag = tags.value(0).toString().trimmed();
        const std::optional<Code128> symbol = encodeCode128(tag);
        if (symbol && moduleRule().moduleWidth(symbol->modules, box) <= 0)
            tooLong << tag;
    }
    tags.close();
    if (tooLong.isEmpty())
        return {};
    return QStringLiteral("Tombo longo demais para o código de barras: ") + tooLong.join(QStringLiteral(", "));
}

} // namespace reports
