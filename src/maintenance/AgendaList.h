#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <map>
#include <optional>
#include <vector>

namespace data {
class TSGBD;
}

namespace maintenance {

// The names the agenda shows for its status and priority codes; empty for an unknown code.
QString statusName(int status);
QString priorityName(int priority);
// The status codes in the order the status lists show them.
const QList<int>& statusCodes();

// What "Diário" lists: a period of entry dates (or of conclusion dates), both ends whole
// days, narrowed by the ticked filters. A filter ticked with nothing chosen is left out.
struct AgendaFilter {
    QDate inicio, final;
    bool fechamento = false;
    std::optional<int> tecnico, equipamento, setor;
    QList<int> statuses, priorities;
    bool ordered = true; // before the first "Filtrar": by priority, then date
};

// One entry of the list with the fields worked out for it.
struct AgendaRow {
    int indice = 0;
    QDate data, dataFim;
    QTime hora, horaFim;
    int status = 0, prioridade = 0;
    QVariant user1;
    QString tipo, descricao, conclusao, tecnico, setor;
    QString situacao, prioritexto, bensatonio, usuario, departamento;
};

// A requester of the main database: name and department.
struct Requester {
    QString nome, departamento;
};
// The requesters of the given user codes, a batch of bound codes per statement.
std::map<int, Requester> readRequesters(data::TSGBD& sgbd, const std::vector<int>& codes);

// Reads the list of "Diário" with a fixed number of statements however many rows: the
// entries, their asset names, and the requesters with their departments. Holds only the
// connection module, which must outlive it.
class AgendaList {
public:
    explicit AgendaList(data::TSGBD& sgbd) : m_sgbd(sgbd) {}
    std::vector<AgendaRow> load(const AgendaFilter& filter) const;
    // The entries of one day, in list order.
    std::vector<AgendaRow> day(const QDate& date) const;

private:
    data::TSGBD& m_sgbd;
};

} // namespace maintenance
