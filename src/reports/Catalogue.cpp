#include "Catalogue.h"

#include "BenchListing.h"
#include "TListaAcesso.h"
#include "TListaBensatonio.h"
#include "TListaEntradas.h"
#include "TListaSaidas.h"
#include "TRelTermo.h"
#include "TRelTransferencia.h"

#include <data/Sgbd.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <db/Values.h>

namespace reports {

namespace {

// ANO and MES (1 to 12, the current month by default); AGRUPAR "SETOR" or "FORNECEDOR";
// SINTETICO, DATATOMBO and NUMERO any non-zero number to turn them on.
std::unique_ptr<report::Report> valuationFromParams(report::ReportEnv& env)
{
    const QVariantMap& p = env.params;
    auto number = [&p](const char* name, qint64 fallback) {
        const QString key = QString::fromLatin1(name);
        return p.contains(key) ? db::variantToInteger(p.value(key)) : fallback;
    };
    ValuationCriteria c;
    const QDate today = env.runAt.date().isValid() ? env.runAt.date() : QDate::currentDate();
    c.year = static_cast<int>(number("ANO", today.year()));
    c.month = static_cast<int>(number("MES", today.month()));
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12)
        throw db::UsageError(QStringLiteral("Mês %1 do ano %2 não é válido").arg(c.month).arg(c.year));
    const QString grouping = p.value(QStringLiteral("AGRUPAR")).toString().trimmed().toUpper();
    c.middle = grouping == QStringLiteral("SETOR")        ? ValuationCriteria::Middle::Sector
             : grouping == QStringLiteral("FORNECEDOR") ? ValuationCriteria::Middle::Supplier
                                                         : ValuationCriteria::Middle::None;
    c.synthetic = number("SINTETICO", 0) != 0;
    c.tagDate = number("DATATOMBO", 0) != 0;
    c.showNumber = number("NUMERO", 0) != 0;
    auto listing = std::make_unique<TListaBensatonio>(env);
    listing->setCriteria(c);
    return listing;
}

// DE and ATE as dd/mm/aaaa (this month up to the run's day by default); UNIDADE1 and
// UNIDADE2 (the lowest and the highest unit by default).
PeriodUnits periodFromParams(report::ReportEnv& env)
{
    const QVariantMap& p = env.params;
    const QDate today = env.runAt.date().isValid() ? env.runAt.date() : QDate::currentDate();
    auto date = [&p](const char* name, const QDate& fallback) {
        const QString key = QString::fromLatin1(name);
        if (!p.contains(key))
            return fallback;
        const QString text = p.value(key).toString().trimmed();
        const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            throw db::UsageError(QStringLiteral("%1 não é uma data válida (dd/mm/aaaa): '%2'").arg(key, text));
        return d;
    };
    PeriodUnits c;
    c.from = date("DE", QDate(today.year(), today.month(), 1));
    c.to = date("ATE", today);
    db::Statement st(env.sgbd.transaction(data::Db::Bensat), QStringLiteral("SELECT MIN(FILIAL), MAX(FILIAL) FROM FILIAL"));
    st.open();
    st.fetch();
    auto unit = [&p](const char* name, const QVariant& fallback) {
        const QString key = QString::fromLatin1(name);
        return static_cast<int>(db::variantToInteger(p.contains(key) ? p.value(key) : fallback));
    };
    if (st.value(0).isNull() && !(p.contains(QStringLiteral("UNIDADE1")) && p.contains(QStringLiteral("UNIDADE2"))))
        throw db::UsageError(QStringLiteral("Informe a unidade inicial e a final."));
    c.unitFrom = unit("UNIDADE1", st.value(0));
    c.unitTo = unit("UNIDADE2", st.value(1));
    return c;
}

template <typename Listing>
report::Registry::Factory periodListing()
{
    return [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
        auto listing = std::make_unique<Listing>(env);
        listing->setCriteria(periodFromParams(env));
        return listing;
    };
}

} // namespace

const report::Registry& catalogue()
{
    static const report::Registry registry = [] {
        report::Registry r;
        r.add({QStringLiteral("BenchListing"), QStringLiteral("Listagem de bens por código"), {QStringLiteral("UNIDADE")},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
                   auto listing = std::make_unique<BenchListing>(env);
                   if (env.params.contains(QStringLiteral("UNIDADE")))
                       listing->setUnit(static_cast<int>(db::variantToInteger(env.params.value(QStringLiteral("UNIDADE")))));
                   return listing;
               }});
        r.add({QStringLiteral("TListaBensatonio"), QStringLiteral("Listagem de Bensatônio (avaliação no fim do mês)"),
               {QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("AGRUPAR"), QStringLiteral("SINTETICO"), QStringLiteral("DATATOMBO"),
                QStringLiteral("NUMERO")},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> { return valuationFromParams(env); }});
        r.add({QStringLiteral("TRelTermo"), QStringLiteral("Termo de Transferência"), {QStringLiteral("TRANSFERENCIA")},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
                   auto term = std::make_unique<TRelTermo>(env);
                   term->setTransfer(db::variantToInteger(env.params.value(QStringLiteral("TRANSFERENCIA"))));
                   return term;
               }});
        r.add({QStringLiteral("TRelTransferencia"), QStringLiteral("Listagem de Transferências"), {QStringLiteral("PRODUTO")},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
                   auto listing = std::make_unique<TRelTransferencia>(env);
                   listing->setAsset(db::variantToInteger(env.params.value(QStringLiteral("PRODUTO"))));
                   return listing;
               }});
        const QStringList period = {QStringLiteral("DE"), QStringLiteral("ATE"), QStringLiteral("UNIDADE1"), QStringLiteral("UNIDADE2")};
        r.add({QStringLiteral("TListaEntradas"), QStringLiteral("Listagem Aquisições"), period, periodListing<TListaEntradas>()});
        r.add({QStringLiteral("TListaSaidas"), QStringLiteral("Listagem de Baixas"), period, periodListing<TListaSaidas>()});
        r.add({QStringLiteral("TListaAcesso"), QStringLiteral("Listagem de Acesso por Usuário (OPERADOR: um usuário; sem ele, todos)"),
               {QStringLiteral("OPERADOR")}, [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
                   auto listing = std::make_unique<TListaAcesso>(env);
                   const bool one = env.params.contains(QStringLiteral("OPERADOR"));
                   listing->setUser(one ? static_cast<int>(db::variantToInteger(env.params.value(QStringLiteral("OPERADOR")))) : 0, !one);
                   return listing;
               }});
        r.add({QStringLiteral("TListaPerfil"), QStringLiteral("Listagem de Perfil de Usuários"), {},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> { return std::make_unique<TListaPerfil>(env); }});
        r.add({QStringLiteral("TListaAcesso2"), QStringLiteral("Listagem de Usuários com Acesso a Tela"), {QStringLiteral("PROGRAMA")},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
                   auto listing = std::make_unique<TListaAcesso2>(env);
                   listing->setProgram(env.params.value(QStringLiteral("PROGRAMA")).toString().trimmed());
                   return listing;
               }});
        return r;
    }();
    return registry;
}

} // namespace reports
