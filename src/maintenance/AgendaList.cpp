/*
 * Builds and runs the queries behind the "Diário" list and the requester lookup. where() turns an
 * AgendaFilter into a WHERE text with named parameters. read() uses that one condition for two
 * statements on the Bensat transaction: first the entries with their professional and sector
 * names, then the asset names of those same entries, gathered per entry. A third step fetches
 * requesters and their departments from the Fatura database through readRequesters, by one key
 * range when the codes lie close together and in batches of bound codes otherwise. statusName and
 * priorityName give the texts stored in each row.
 */
#include "AgendaList.h"

#include <data/Sgbd.h>
#include <db/Statement.h>

#include <algorithm>
#include <map>
#include <set>

namespace maintenance {

namespace {

// The WHERE text and the parameters it names; read() passes the same Condition to both of its
// statements, so both see the same entries.
struct Condition {
    QString text;
    QVariantMap params;
};

// "and x in (:p0, :p1, ...)": each code bound.
void addIn(Condition& c, const QString& column, const QString& prefix, const QList<int>& codes)
{
    // No codes means no restriction, not an empty IN: with nothing ticked, every status or
    // priority is listed.
    if (codes.isEmpty())
        return;
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        // Names are the prefix plus the position. Statuses {0, 99} with prefix "st" give " and
        // agenda.status in (:st0,:st1)" with st0 = 0 and st1 = 99; the two prefixes keep the
        // status and priority names apart.
        const QString name = prefix + QString::number(i);
        names << u':' + name;
        c.params.insert(name, codes[i]);
    }
    c.text += QStringLiteral(" and %1 in (%2)").arg(column, names.join(u','));
}

Condition where(const AgendaFilter& f)
{
    Condition c;
    // With "Data de Fechamento" ticked, the period is matched against the conclusion date instead
    // of the entry date.
    const QString column = f.fechamento ? QStringLiteral("agenda.datafim") : QStringLiteral("agenda.data");
    // The end is the day after "Final": an entry at any hour of the last day counts.
    c.text = QStringLiteral("where %1 >= :data1 and %1 < :data2").arg(column);
    c.params.insert(QStringLiteral("data1"), QDateTime(f.inicio, QTime(0, 0)));
    // Example: Início and Final both on the 10th give data1 = the 10th at 00:00 and data2 = the
    // 11th at 00:00.
    c.params.insert(QStringLiteral("data2"), QDateTime(f.final.addDays(1), QTime(0, 0)));
    if (f.tecnico) {
        // Responsible or only a participant; EXISTS keeps an entry with several participants once.
        // The participants are found by their call alone ("+ 0" keeps the server from also
        // walking the professional's index, every participation he ever had, for each call).
        c.text += QStringLiteral(" and (agenda.responsavel = :responsavel or exists (select 1 from agendatecnico part "
                                 "where part.agenda = agenda.indice and part.tecnico + 0 = :participante))");
        // The same code is bound twice under two names, one for each place it appears in the text.
        c.params.insert(QStringLiteral("responsavel"), *f.tecnico);
        c.params.insert(QStringLiteral("participante"), *f.tecnico);
    }
    if (f.setor) {
        c.text += QStringLiteral(" and agenda.setor = :setor");
        c.params.insert(QStringLiteral("setor"), *f.setor);
    }
    if (f.equipamento) {
        c.text += QStringLiteral(" and exists (select 1 from agendabensat ab where ab.agenda = agenda.indice and ab.bensat = :bensat)");
        c.params.insert(QStringLiteral("bensat"), *f.equipamento);
    }
    addIn(c, QStringLiteral("agenda.status"), QStringLiteral("st"), f.statuses);
    addIn(c, QStringLiteral("agenda.prioridade"), QStringLiteral("pr"), f.priorities);
    return c;
}

// Sets only the names the statement declares, so one map may hold more parameters than a given
// text uses.
void bind(db::Statement& st, const QVariantMap& params)
{
    for (auto it = params.begin(); it != params.end(); ++it)
        if (st.hasParam(it.key()))
            st.setParam(it.key(), it.value());
}

// The column may come back as a DATE or a TIMESTAMP, and both reduce to the part wanted; a null
// gives an invalid QDate or QTime, which the window shows as an empty cell.
QDate dateOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
QTime timeOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
}

// Returns the rows in the order the statement yields them; the asset and requester fills below
// write into those rows by position.
std::vector<AgendaRow> read(data::TSGBD& sgbd, const Condition& c, const QString& order)
{
    db::Transaction& tr = sgbd.transaction(data::Db::Bensat);
    db::Statement st(tr, QStringLiteral("select agenda.indice, agenda.data, agenda.hora, agenda.datafim, agenda.horafim, "
                                        "agenda.status, agenda.prioridade, agenda.user1, agenda.tipo, agenda.descricao, "
                                        "agenda.conclusao, tecnico.nome, setor.descricao from agenda "
                                        "left join tecnico on tecnico.fornecedor = agenda.responsavel "
                                        "left join setor on setor.setor = agenda.setor ")
                             + c.text + order);
    bind(st, c.params);
    st.open();
    std::vector<AgendaRow> rows;
    // byIndice finds an entry's row when its asset names arrive; byUser gathers every row of one
    // requester, so each code is asked for only once.
    std::map<int, size_t> byIndice;
    std::map<int, std::vector<size_t>> byUser;
    while (st.fetch()) {
        AgendaRow r;
        r.indice = st.value(0).toInt();
        r.data = dateOf(st.value(1));
        r.hora = timeOf(st.value(2));
        r.dataFim = dateOf(st.value(3));
        r.horaFim = timeOf(st.value(4));
        r.status = st.value(5).toInt();
        r.prioridade = st.value(6).toInt();
        r.user1 = st.value(7);
        r.tipo = st.asString(8);
        r.descricao = st.asString(9);
        r.conclusao = st.asString(10);
        r.tecnico = st.asString(11);
        r.setor = st.asString(12);
        r.situacao = statusName(r.status);
        r.prioritexto = priorityName(r.prioridade);
        byIndice[r.indice] = rows.size();
        // Entries without a requester keep an empty usuario and departamento.
        if (!r.user1.isNull())
            byUser[r.user1.toInt()].push_back(rows.size());
        rows.push_back(std::move(r));
    }
    st.close();
    // An empty list skips both the asset statement and the requester lookup.
    if (rows.empty())
        return rows;

    // Asset names of every listed entry in one statement, over the same condition. The
    // outer join fixes the order, calls of the period first: with the index statistics of a
    // database made empty, an inner join or an IN would read every asset row of every call.
    db::Statement assets(tr, QStringLiteral("select ab.agenda, b.nome from agenda "
                                            "left join agendabensat ab on ab.agenda = agenda.indice "
                                            "join bensatonio b on b.produto = ab.bensat ")
                                 + c.text + QStringLiteral(" order by ab.agenda, ab.indice"));
    bind(assets, c.params);
    assets.open();
    while (assets.fetch()) {
        // Asset rows of entries that are not in the list are skipped.
        auto it = byIndice.find(assets.value(0).toInt());
        if (it == byIndice.end())
            continue;
        QString& names = rows[it->second].bensatonio;
        // Several assets of one entry become one text separated by ", ", in the order of their own
        // indice.
        if (!names.isEmpty())
            names += QStringLiteral(", ");
        names += assets.asString(1).trimmed();
    }

    // Requesters and their departments from the main database.
    std::vector<int> users;
    // The map's keys give each requester code once, in ascending order.
    for (const auto& [code, _] : byUser)
        users.push_back(code);
    for (const auto& [code, person] : readRequesters(sgbd, users))
        for (size_t row : byUser[code]) {
            rows[row].usuario = person.nome;
            // The department is copied only when the name is present, so a row never shows a
            // department without a requester.
            if (!person.nome.isEmpty())
                rows[row].departamento = person.departamento;
        }
    return rows;
}

} // namespace

std::map<int, Requester> readRequesters(data::TSGBD& sgbd, const std::vector<int>& codes)
{
    std::map<int, Requester> found;
    // Empty input returns an empty map without touching the Fatura transaction.
    if (codes.empty())
        return found;
    db::Transaction& fatura = sgbd.transaction(data::Db::Fatura);
    const auto [low, high] = std::minmax_element(codes.begin(), codes.end());
    // Codes close together (a chart of a year names nearly every user) come in one range
    // read by the key; the few codes in between that were not asked for are left out.
    if (static_cast<qint64>(*high) - *low < 4 * static_cast<qint64>(codes.size()) + 200) {
        // The range can return users nobody asked for; this set keeps only the requested codes.
        const std::set<int> wanted(codes.begin(), codes.end());
        db::Statement us(fatura, QStringLiteral("select usuarios.codigo, usuarios.a_nome, depto.nome from usuarios "
                                                "left join depto on depto.depto = usuarios.depto where usuarios.codigo between :lo and :hi"));
        us.setParam(QStringLiteral("lo"), *low);
        us.setParam(QStringLiteral("hi"), *high);
        us.open();
        while (us.fetch())
            if (const int code = us.value(0).toInt(); wanted.count(code))
                found[code] = {us.asString(1), us.asString(2).trimmed()};
        return found;
    }
    constexpr size_t batch = 200; // bound codes per statement
    // Example: 450 codes run three statements of 200, 200 and 50 bound codes, and the names
    // restart at :u0 in each one.
    for (size_t from = 0; from < codes.size(); from += batch) {
        const size_t to = std::min(codes.size(), from + batch);
        QStringList names;
        for (size_t i = from; i < to; ++i)
            names << QStringLiteral(":u%1").arg(i - from);
        db::Statement us(fatura, QStringLiteral("select usuarios.codigo, usuarios.a_nome, depto.nome from usuarios "
                                                "left join depto on depto.depto = usuarios.depto where usuarios.codigo in (%1)")
                                     .arg(names.join(u',')));
        for (size_t i = from; i < to; ++i)
            us.setParam(QStringLiteral("u%1").arg(i - from), codes[i]);
        us.open();
        while (us.fetch())
            found[us.value(0).toInt()] = {us.asString(1), us.asString(2).trimmed()};
    }
    return found;
}

QString statusName(int status)
{
    // Codes 5 to 98, and any other code not listed, give an empty name, which leaves the list cell
    // empty.
    switch (status) {
    case 0: return QStringLiteral("Aberto");
    case 1: return QStringLiteral("Iniciado");
    case 2: return QStringLiteral("Análise");
    case 3: return QStringLiteral("Atrasado");
    case 4: return QStringLiteral("Suspenso");
    case 99: return QStringLiteral("Cancelado");
    case 100: return QStringLiteral("Concluído");
    }
    return {};
}

QString priorityName(int priority)
{
    // Indexed by code from 0 to 3; QStringList::value gives an empty string outside that range.
    static const QStringList names{QStringLiteral("Baixa"), QStringLiteral("Normal"), QStringLiteral("Alta"), QStringLiteral("Urgente")};
    return names.value(priority);
}

const QList<int>& statusCodes()
{
    // This order is the order of the status combo and of the status filter list; statusName has a
    // name for each code.
    static const QList<int> codes{0, 1, 2, 3, 4, 99, 100};
    return codes;
}

std::vector<AgendaRow> AgendaList::load(const AgendaFilter& filter) const
{
    return read(m_sgbd, where(filter), filter.ordered ? QStringLiteral(" order by agenda.prioridade, agenda.data") : QString());
}

std::vector<AgendaRow> AgendaList::day(const QDate& date) const
{
    AgendaFilter f;
    f.inicio = f.final = date;
    return load(f);
}

} // namespace maintenance
