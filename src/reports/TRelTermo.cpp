/*
 * Prints the transfer term for one transfer, read by its number from the Bensat transaction.
 * beforePrint clears the kept values, reads the place and the manager's name and binds the
 * transfer number. The detail band, 0 high, copies the row's columns into members, and the summary
 * band prints from those members after the data. The summary's before-print wraps the declaration,
 * with the kept responsible name, into a fixed set of line elements. printIfEmpty lets the term
 * print with blank fields when the transfer is not found.
 */
#include "TRelTermo.h"

#include <data/Sgbd.h>
#include <data/TDados.h>
#include <report/Painting.h>

#include <QFontMetricsF>
#include <QImage>

namespace reports {

using namespace report;

namespace {

// Splits a paragraph into lines that fit `width` units in the given font.
QStringList wrap(const QString& text, const FontStyle& style, double width)
{
    // The 1×1 image gives the metrics a device whose resolution is kUnitsPerInch dots per inch
    // (0.0254 m to the inch), so widths come out in the same report units as `width`.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(kUnitsPerInch / 0.0254));
    device.setDotsPerMeterY(qRound(kUnitsPerInch / 0.0254));
    const QFontMetricsF metrics(report::toFont(style), &device);
    QStringList lines;
    QString line;
    // Runs of spaces collapse, because empty parts are skipped.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        // A word is only moved down when the line already holds something, so a word wider than
        // the line still gets a line of its own. The 0.98 keeps a 2% margin; for example, with
        // width 500 a candidate line measuring 495 wraps.
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width * 0.98) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// kLine is the height of one text line in report units. kParagraphLines is the number of paragraph
// elements; wrapped lines past the eighth do not print.
constexpr double kLine = 15;
constexpr int kParagraphLines = 8;

} // namespace

QString TRelTermo::declaration(const QString& responsavel)
{
    return QStringLiteral("Eu, ") + responsavel + QStringLiteral(", na qualidade de responsável, comprometo-me pela guarda") + u' '
           + QStringLiteral("e utilização adequada do(s) bem(ns) citado(s) abaixo, sujeitando-me a responder perante a Instituição em caso de "
                            "extravio ou semelhante, a zelar pela sua conservação,  bem como, informar ao setor BENSATONIAL, a transferência "
                            "para outro setor,")
           + u' ' + QStringLiteral("a necessidade de manutenção e/ou conserto ")
           + QStringLiteral("e a baixa do(s) bem(ns) relacionado(s). Em caso de férias ou desligamento do quadro de funcionários da "
                            "instituição, comprometo-me a repassar tal(ais) equipamento(s) junto aos termos ao meu substituto, eventual ou "
                            "definitivo.");
}

TRelTermo::TRelTermo(ReportEnv& env) : m_env(env), m_query(env.sgbd.transaction(data::Db::Bensat))
{
    setTitle(QStringLiteral("Termo de Transferência"));
    // beforePrint clears the kept values so that a missing transfer leaves these fields blank
    // rather than holding the previous run's values.
    printIfEmpty = true; // the fixed texts print even without the transfer
    m_query.setSql(QStringLiteral("SELECT T.RESPONSAVEL, T.UNIDADE, T.DATA, SD.DESCRICAO AS DESTINO, B.PLACA, B.NOME\n"
                                  "FROM TRANSFERENCIA T LEFT JOIN SETOR SD ON (T.SETOR_DEST=SD.SETOR)\n"
                                  "LEFT JOIN BENSATONIO B ON (B.PRODUTO = T.PRODUTO)\n"
                                  "WHERE T.TRANSFERENCIA = :TRANSFERENCIA"));
    const double width = contentWidth();
    m_company = readCompany(env.dados);
    Band& header = addBand(BandKind::PageHeader, kCompanyBlockHeight);
    addCompanyBlock(header, m_company, width, QStringLiteral("Termo de Transferência"));

    Band& detail = addBand(BandKind::Detail, 0);
    detail.setBeforePrint([this](Band&, bool&) {
        m_responsavel = m_query.value(0).toString().trimmed();
        m_unidade = m_query.value(1).toString().trimmed();
        // A null date becomes an empty string rather than a formatted invalid date.
        m_data = m_query.value(2).isNull() ? QString() : m_query.value(2).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        m_destino = m_query.value(3).toString().trimmed();
        // The tag and the upper-cased name are joined by a space, then trimmed, so a missing tag
        // leaves no leading space and both missing give an empty string.
        m_bem = (m_query.value(4).toString().trimmed() + u' ' + m_query.value(5).toString().trimmed().toUpper()).trimmed();
    });

    FontStyle text;
    text.pointSize = 10;
    FontStyle bold = text;
    bold.bold = true;
    const double third = width / 3;
    // The summary band's height is the eight paragraph lines plus 200 units for the blocks below
    // them.
    Band& body = addBand(BandKind::Summary, kLine * kParagraphLines + 200);
    QList<Element*> paragraph;
    for (int i = 0; i < kParagraphLines; ++i)
        paragraph << &body.addText(QRectF(0, i * kLine, width, kLine), QString(), text);
    // The blocks start one 15-unit gap below the paragraph, then advance by whole line heights.
    double y = kLine * kParagraphLines + 15;
    body.addText(QRectF(0, y, third, kLine), QStringLiteral("Localização"), bold);
    body.addText(QRectF(third, y, third, kLine), QStringLiteral("Local:"), bold);
    body.addText(QRectF(2 * third, y, third, kLine), QStringLiteral("Descrição do Bem(ns)"), bold);
    y += kLine;
    // The fields are 4 units narrower than their column so neighbouring texts do not touch.
    body.addField(QRectF(0, y, third - 4, kLine), [this](const PrintContext&) { return m_destino; }, text);
    body.addField(QRectF(third, y, third - 4, kLine), [this](const PrintContext&) { return m_unidade; }, text);
    body.addField(QRectF(2 * third, y, third, kLine), [this](const PrintContext&) { return m_bem; }, text);
    y += 2 * kLine;
    // This line reads the place, then " - ", then the transfer date, as beforePrint and the detail
    // left them.
    body.addField(QRectF(0, y, width, kLine), [this](const PrintContext&) { return m_place + QStringLiteral(" - ") + m_data; }, text);
    y += 3 * kLine;
    const QString rule(40, u'_');
    const double half = width / 2;
    body.addText(QRectF(0, y, half - 10, kLine), rule, text, Qt::AlignHCenter | Qt::AlignVCenter);
    body.addText(QRectF(half + 10, y, half - 10, kLine), rule, text, Qt::AlignHCenter | Qt::AlignVCenter);
    y += kLine;
    body.addText(QRectF(0, y, half - 10, kLine), QStringLiteral("Assinatura do Gerente Bensatonial"), text, Qt::AlignHCenter | Qt::AlignVCenter);
    body.addText(QRectF(half + 10, y, half - 10, kLine), QStringLiteral("Responsável Pelos Bens"), text, Qt::AlignHCenter | Qt::AlignVCenter);
    y += kLine;
    body.addField(QRectF(0, y, half - 10, kLine), [this](const PrintContext&) { return m_manager; }, text, Qt::AlignHCenter | Qt::AlignVCenter);
    body.addField(QRectF(half + 10, y, half - 10, kLine), [this](const PrintContext&) { return m_responsavel; }, text,
                  Qt::AlignHCenter | Qt::AlignVCenter);
    // This runs when the summary prints, after the detail has stored the row, so the paragraph
    // carries the responsible person's name. Elements past the wrapped lines get an empty string
    // from value(i).
    body.setBeforePrint([this, paragraph, text, width](Band&, bool&) {
        const QStringList lines = wrap(declaration(m_responsavel), text, width);
        for (int i = 0; i < paragraph.size(); ++i)
            paragraph[i]->text = lines.value(i);
    });
}

void TRelTermo::beforePrint()
{
    m_responsavel.clear();
    m_destino.clear();
    m_unidade.clear();
    m_bem.clear();
    m_data.clear();
    // The company's city is read first; a value set for LOCALTERMO replaces it, and otherwise the
    // city stands.
    m_place = m_env.dados.companyValue(QStringLiteral("CIDADE")).trimmed();
    m_env.dados.ParametroModulo(QStringLiteral("LOCALTERMO"), m_place);
    m_manager.clear();
    m_env.dados.ParametroModulo(QStringLiteral("GERENTETERMO"), m_manager);
    // setTransfer must be called before printing; the query runs with whatever number is held, 0
    // by default.
    m_query.setParam(QStringLiteral("TRANSFERENCIA"), m_transfer);
}

} // namespace reports
