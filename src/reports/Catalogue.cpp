#include "Catalogue.h"

#include "BenchListing.h"
#include "TRelTermo.h"
#include "TRelTransferencia.h"

#include <db/Values.h>

namespace reports {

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
        return r;
    }();
    return registry;
}

} // namespace reports
