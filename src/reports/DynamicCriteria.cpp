/*
 * A fixed table of criteria groups drives everything here: vocabulary() is all the groups' tokens
 * in table order, groupsFor() names the groups a statement's parameters touch, and summary() walks
 * the same table. Choices are kept under upper-cased tokens, so set() and setAll() may be called
 * with any case before parameters() or summary() read them. parameters() binds each known token to
 * its chosen value, turning the risk colour's list text into its letter. The interval presets give
 * "De" and "Ate" dates relative to a given day.
 */
#include "DynamicCriteria.h"

#include <vector>

namespace reports {

namespace {

// How a group writes its summary line: from the key, the shown text, or nothing.
enum class Line { Key, Shown, None, Dates };

// One criteria group of the filter: the box caption it belongs to, its tokens and how its summary
// line is written.
struct Group {
    QString caption;
    // summary() reads the first token's choice, and the second, when present, as the range's end.
    QStringList tokens; // a range's "De" token first
    QString label;      // the summary line's start
    // Key and Dates are written the same way; asText gives dates as dd/MM/yyyy.
    Line line;
};

// In the order the filter confirms them, which is the summary's order.
const std::vector<Group>& groups()
{
    // Built once on first use; table order is both the order of groupsFor() and of the summary
    // lines.
    static const std::vector<Group> g = {
        {QStringLiteral(" Grupo Profissional "), {QStringLiteral("GRUPO1")}, QStringLiteral("Grupo Profissional: "), Line::Shown},
        {QStringLiteral(" Profissional "), {QStringLiteral("MEDICO1"), QStringLiteral("MEDICO2")}, QStringLiteral("Médico: "), Line::Key},
        {QStringLiteral(" Convênio "), {QStringLiteral("CONVENIO1"), QStringLiteral("CONVENIO2")}, QStringLiteral("Convênio: "), Line::Key},
        {QStringLiteral(" Ala "), {QStringLiteral("ALAS1"), QStringLiteral("ALAS2")}, QStringLiteral("Ala: "), Line::Key},
        {QStringLiteral(" Especialidade "), {QStringLiteral("ESPECIALIDADE1")}, QStringLiteral("Especialidade: "), Line::Shown},
        {QStringLiteral("Unidade de Negócio"), {QStringLiteral("UNIDADENEGOCIO1")}, QStringLiteral("Unidade de Negócio: "), Line::Key},
        {QStringLiteral(" Plano "), {QStringLiteral("PLANO1")}, QStringLiteral("Plano: "), Line::Shown},
        {QStringLiteral(" Procedimento "), {QStringLiteral("GRUPOSUS1"), QStringLiteral("GRUPOSUS2")}, QStringLiteral("GrupoSus1 : "), Line::Key},
        {QStringLiteral(" Procedimento "), {QStringLiteral("CODIGOAMB1"), QStringLiteral("CODIGOAMB2")}, QStringLiteral("Código AMB: "), Line::Key},
        {QStringLiteral(" Cremeb Solicitante"), {QStringLiteral("CREMEB1"), QStringLiteral("CREMEB2")}, QStringLiteral("Cremeb: "), Line::Key},
        {QStringLiteral("Classificação de Risco"), {QStringLiteral("COR")}, QStringLiteral("COR: "), Line::Shown},
        {QStringLiteral(" Intervalo de Data "), {QStringLiteral("DATA1"), QStringLiteral("DATA2")}, QStringLiteral("Data: "), Line::Dates},
        {QStringLiteral("Usuário"), {QStringLiteral("USUARIO")}, QStringLiteral("Usuário: "), Line::Shown},
        {QStringLiteral(" Grupo de Produtos "), {QStringLiteral("SUBGRUPO1"), QStringLiteral("SUBGRUPO2")}, QStringLiteral("Grupo: "), Line::Key},
        {QStringLiteral("Valor Especifico "), {QStringLiteral("VALOR")}, {}, Line::None},
        {QStringLiteral(" Tipo de Atendimento "), {QStringLiteral("TIPOATEND")}, {}, Line::None},
    };
    return g;
}

bool usesAny(const Group& g, const QStringList& used)
{
    // Case-insensitive, so a statement's "data1" matches the token DATA1.
    for (const QString& t : g.tokens)
        if (used.contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}

// The risk colour's list text stands for one letter in the statement.
QVariant colourLetter(const QString& shown)
{
    static const QMap<QString, QString> letters = {{QStringLiteral("Verde"), QStringLiteral("E")},
                                                   {QStringLiteral("Azul"), QStringLiteral("Z")},
                                                   {QStringLiteral("Vermelho"), QStringLiteral("O")},
                                                   {QStringLiteral("Laranja"), QStringLiteral("L")},
                                                   {QStringLiteral("Amarelo"), QStringLiteral("A")}};
    // Text outside the five colours gives a null value, which is bound as null.
    return letters.contains(shown) ? QVariant(letters.value(shown)) : QVariant();
}

QString asText(const QVariant& v)
{
    // Dates as dd/MM/yyyy; every other type through its plain string form.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

} // namespace

const QStringList& intervalNames()
{
    static const QStringList names = {QStringLiteral("Hoje"),      QStringLiteral("Ontem"),      QStringLiteral("Ultimos 7 dias"),
                                      QStringLiteral("Mês atual"), QStringLiteral("Ultimo Mês"), QStringLiteral("Ultimos 30 dias")};
    return names;
}

std::pair<QDate, QDate> intervalRange(Interval interval, const QDate& today)
{
    switch (interval) {
    case Interval::Hoje: return {today, today};
    case Interval::Ontem: return {today.addDays(-1), today.addDays(-1)};
    // Eight days, counting both ends: on 10 March this gives 3 March to 10 March.
    case Interval::Ultimos7Dias: return {today.addDays(-7), today};
    case Interval::MesAtual: return {QDate(today.year(), today.month(), 1), today};
    case Interval::UltimoMes: {
        // The previous month's first day, e.g. 1 February 2024 when today is 15 March 2024; adding
        // 29 - 1 days gives 29 February as the end.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    case Interval::Ultimos30Dias: return {today.addDays(-30), today};
    }
    // Reached only for a value outside the enumerators.
    return {today, today};
}

const QStringList& DynamicCriteria::vocabulary()
{
    // Filled once from the table; the tokens are upper case, which parameters() relies on.
    static const QStringList all = [] {
        QStringList out;
        for (const Group& g : groups())
            out << g.tokens;
        return out;
    }();
    return all;
}

QStringList DynamicCriteria::groupsFor(const QStringList& parameters)
{
    QStringList out;
    for (const Group& g : groups())
        if (usesAny(g, parameters) && !out.contains(g.caption))
            out << g.caption;
    return out;
}

void DynamicCriteria::set(const QString& token, const QVariant& value, const QString& shown)
{
    // Upper-cased so that any spelling of a token lands on the same choice; a later call replaces
    // the earlier one.
    m_choices[token.toUpper()] = Choice{value, shown, false};
}

void DynamicCriteria::setAll(const QString& token)
{
    // The value 0 goes to the statement; the all flag stops the summary line.
    m_choices[token.toUpper()] = Choice{0, {}, true};
}

QVariantMap DynamicCriteria::parameters(const QStringList& used) const
{
    QVariantMap out;
    for (const QString& name : used) {
        const QString token = name.toUpper();
        if (!vocabulary().contains(token))
            continue;
        // A token never set gives a default Choice: null value, empty text, not all.
        const Choice c = m_choices.value(token);
        // COR takes its letter from the shown text; ticked as all, it gets 0 like any other token.
        out.insert(token, token == u"COR" && !c.all ? colourLetter(c.shown) : c.value);
    }
    return out;
}

QStringList DynamicCriteria::summary(const QStringList& used) const
{
    QStringList lines;
    for (const Group& g : groups()) {
        // VALOR and TIPOATEND are bound but never summarized.
        if (g.line == Line::None || !usesAny(g, used))
            continue;
        const Choice first = m_choices.value(g.tokens.first());
        // Only the first token's all flag is checked, so a range whose first token is set still
        // writes its line.
        if (first.all)
            continue;
        QString line = g.label;
        if (g.line == Line::Shown) {
            line += first.shown;
        } else {
            // E.g. DATA1 and DATA2 holding 1 and 31 January 2024 give "Data: 01/01/2024 até
            // 31/01/2024".
            line += asText(first.value);
            if (g.tokens.size() > 1)
                line += QStringLiteral(" até ") + asText(m_choices.value(g.tokens.at(1)).value);
        }
        lines << line;
    }
    return lines;
}

} // namespace reports
