#include "Catalogue.h"

#include "BenchListing.h"
#include "TEtiquetaTombo.h"
#include "TListaBensatonio.h"
#include "TRelTermo.h"
#include "TRelTransferencia.h"

#include <db/DbError.h>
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
        r.add({QStringLiteral("TEtiquetaTombo"), QStringLiteral("Etiquetas de tombo dos bens selecionados"), {},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> { return std::make_unique<TEtiquetaTombo>(env); }});
        return r;
    }();
    return registry;
}

} // namespace reports
