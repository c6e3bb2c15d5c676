/*
 * Builds the suite's report registry once. It maps each report name to a description, the
 * parameter names it accepts, and a factory that makes the report from a ReportEnv. Factories read
 * env.params, convert and check the values, and throw db::UsageError with a Portuguese message on
 * bad input. They then hand the criteria to the new report before returning it. Shared helpers
 * turn text into dates, default periods to the run's month, look up unit bounds in the database
 * and build AssetCriteria.
 */
#include "Catalogue.h"

#include "BenchListing.h"
#include "TEtiquetaTombo.h"
#include "TListaAcesso.h"
#include "TListaBens.h"
#include "TListaBensGrupo.h"
#include "TListaBensGrupoSetor.h"
#include "TListaBensSecretariaEstadual.h"
#include "TListaBensSetor.h"
#include "TListaBensSetor2.h"
#include "TListaBensatonio.h"
#include "TListaBenssUBGrupo.h"
#include "TListaEntradas.h"
#include "TListaGrupoBensat.h"
#include "TListaManutencao.h"
#include "TListaSaidas.h"
#include "TListaSetor.h"
#include "TRelTermo.h"
#include "TRelSQL.h"
#include "TRelTransferencia.h"

#include <data/Clock.h>
#include <data/Sgbd.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <db/Values.h>
#include <ui/DbControls.h>

namespace reports {

// Text with slashes goes to the date field's own parser, together with the current year from
// data::Clock. Any other text must be in ISO form, such as "2024-01-31".
QDate criterionDate(const QString& text)
{
    // Only a text with slashes is read day first: a number given to another parameter
    // ("010120") must not turn into a date.
    const QString t = text.trimmed();
    if (t.contains(u'/'))
        return ui::DbDateEdit::parse(t, data::Clock::current().today().year());
    return QDate::fromString(t, Qt::ISODate);
}

namespace {

// A date criterion: dd/mm/aaaa (or aaaa-mm-dd); the fallback when it is not given.
QDate paramDate(const QVariantMap& p, const char* name, const QDate& fallback)
{
    // A missing key gives the fallback. A value that is present but unreadable throws, and never
    // falls back silently.
    const QString key = QString::fromLatin1(name);
    if (!p.contains(key))
        return fallback;
    const QString text = p.value(key).toString().trimmed();
    const QDate d = criterionDate(text);
    if (!d.isValid())
        throw db::UsageError(QStringLiteral("%1: '%2' não é uma data válida (dd/mm/aaaa)").arg(key, text));
    return d;
}

QDate runDay(const report::ReportEnv& env)
{
    // When the run's date is invalid, the system's current date stands in.
    return env.runAt.date().isValid() ? env.runAt.date() : QDate::currentDate();
}

// ANO and MES (1 to 12, the current month by default); AGRUPAR "SETOR" or "FORNECEDOR";
// SINTETICO, DATATOMBO and NUMERO any non-zero number to turn them on.
std::unique_ptr<report::Report> valuationFromParams(report::ReportEnv& env)
{
    const QVariantMap& p = env.params;
    // Present keys are converted with variantToInteger. Absent ones take the fallback, so ANO and
    // MES default to the run day's year and month.
    auto number = [&p](const char* name, qint64 fallback) {
        const QString key = QString::fromLatin1(name);
        return p.contains(key) ? db::variantToInteger(p.value(key)) : fallback;
    };
    ValuationCriteria c;
    const QDate today = runDay(env);
    c.year = static_cast<int>(number("ANO", today.year()));
    c.month = static_cast<int>(number("MES", today.month()));
    // The check runs after the defaults are applied, so an explicit MES=13 throws while an omitted
    // MES never does.
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12)
        throw db::UsageError(QStringLiteral("Mês %1 do ano %2 não é válido").arg(c.month).arg(c.year));
    // Case and surrounding spaces are ignored, so " setor " selects Sector. Any other text, or
    // none, gives no middle grouping.
    const QString grouping = p.value(QStringLiteral("AGRUPAR")).toString().trimmed().toUpper();
    c.middle = grouping == QStringLiteral("SETOR")        ? ValuationCriteria::Middle::Sector
             : grouping == QStringLiteral("FORNECEDOR") ? ValuationCriteria::Middle::Supplier
                                                         : ValuationCriteria::Middle::None;
    // Any non-zero value turns a flag on, so SINTETICO=2 behaves like SINTETICO=1.
    c.synthetic = number("SINTETICO", 0) != 0;
    c.tagDate = number("DATATOMBO", 0) != 0;
    c.showNumber = number("NUMERO", 0) != 0;
    auto listing = std::make_unique<TListaBensatonio>(env);
    listing->setCriteria(c);
    return listing;
}

// DE and ATE, this month up to the run's day by default; TIPO "TODOS", "BAIXADOS" or
// "PENDENTES".
std::unique_ptr<report::Report> maintenanceFromParams(report::ReportEnv& env)
{
    const QVariantMap& p = env.params;
    const QDate today = runDay(env);
    const QString tipo = p.value(QStringLiteral("TIPO")).toString().trimmed().toUpper();
    if (!tipo.isEmpty() && tipo != u"TODOS" && tipo != u"BAIXADOS" && tipo != u"PENDENTES")
        throw db::UsageError(QStringLiteral("Tipo deve ser Todos, Baixados ou Pendentes"));
    auto listing = std::make_unique<TListaManutencao>(env);
    // By default the period runs from the first of the run month to the run day; a run on the 15th
    // lists days 1 to 15.
    DateRangeFilter::apply(*listing, paramDate(p, "DE", QDate(today.year(), today.month(), 1)), paramDate(p, "ATE", today),
                           tipo == u"BAIXADOS"    ? DateRangeFilter::Tipo::Baixados
                           : tipo == u"PENDENTES" ? DateRangeFilter::Tipo::Pendentes
                                                  : DateRangeFilter::Tipo::Todos);
    return listing;
}

// DE and ATE, this month up to the run's day by default; UNIDADE1 and UNIDADE2, the
// lowest and the highest unit by default.
PeriodUnits periodFromParams(report::ReportEnv& env)
{
    const QVariantMap& p = env.params;
    const QDate today = runDay(env);
    PeriodUnits c;
    c.from = paramDate(p, "DE", QDate(today.year(), today.month(), 1));
    c.to = paramDate(p, "ATE", today);
    // The unit bounds default to the lowest and highest FILIAL. They are read from the database
    // even when both parameters are given.
    db::Statement st(env.sgbd.transaction(data::Db::Bensat), QStringLiteral("SELECT MIN(FILIAL), MAX(FILIAL) FROM FILIAL"));
    st.open();
    st.fetch();
    auto unit = [&p](const char* name, const QVariant& fallback) {
        const QString key = QString::fromLatin1(name);
        return static_cast<int>(db::variantToInteger(p.contains(key) ? p.value(key) : fallback));
    };
    // An empty FILIAL table gives NULL bounds, so both units must then be given explicitly.
    if (st.value(0).isNull() && !(p.contains(QStringLiteral("UNIDADE1")) && p.contains(QStringLiteral("UNIDADE2"))))
        throw db::UsageError(QStringLiteral("Informe a unidade inicial e a final."));
    c.unitFrom = unit("UNIDADE1", st.value(0));
    c.unitTo = unit("UNIDADE2", st.value(1));
    return c;
}

// Makes one factory per listing type. Each call reads DE, ATE and the unit bounds again from that
// run's parameters.
template <typename R>
report::Registry::Factory periodListing()
{
    return [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
        auto listing = std::make_unique<R>(env);
        listing->setCriteria(periodFromParams(env));
        return listing;
    };
}

// An absent key gives nullopt. A present value is converted and narrowed to int.
std::optional<int> optionalNumber(const QVariantMap& p, const char* name)
{
    const QString key = QString::fromLatin1(name);
    if (!p.contains(key))
        return std::nullopt;
    return static_cast<int>(db::variantToInteger(p.value(key)));
}

// UNIDADE, FORNECEDOR, GRUPO, SETOR1 with SETOR2, and ORIGEM (1 to 3: the tag that must
// be present) limit the listings by group, supplier and sector.
AssetCriteria assetCriteria(const QVariantMap& p)
{
    AssetCriteria c;
    c.unit = optionalNumber(p, "UNIDADE");
    c.supplier = optionalNumber(p, "FORNECEDOR");
    c.group = optionalNumber(p, "GRUPO");
    const std::optional<int> from = optionalNumber(p, "SETOR1"), to = optionalNumber(p, "SETOR2");
    // A single bound still gives a range: SETOR1=5 alone gives 5 to 5, and SETOR2=9 alone gives 0
    // to 9.
    if (from || to)
        c.sectors = {{from.value_or(0), to.value_or(from.value_or(0))}};
    // ORIGEM 0 to 3 maps directly onto the enum's order: All, Tag, Tag2, Tag3. When ORIGEM is
    // missing, the origin is All.
    const int origin = optionalNumber(p, "ORIGEM").value_or(0);
    if (origin < 0 || origin > 3)
        throw db::UsageError(QStringLiteral("ORIGEM %1 não é válida: informe de 0 a 3").arg(origin));
    c.origin = static_cast<AssetCriteria::Origin>(origin);
    return c;
}

// Factory for reports that are made straight from the env and read no parameters.
template <typename R>
report::Registry::Factory plain()
{
    return [](report::ReportEnv& env) -> std::unique_ptr<report::Report> { return std::make_unique<R>(env); };
}

void addListings(report::Registry& r)
{
    // These are the parameter names assetCriteria reads, listed for each report built on it.
    const QStringList criteria = {QStringLiteral("UNIDADE"), QStringLiteral("FORNECEDOR"), QStringLiteral("GRUPO"), QStringLiteral("SETOR1"),
                                  QStringLiteral("SETOR2"), QStringLiteral("ORIGEM")};
    r.add({QStringLiteral("TListaSetor"), QStringLiteral("Listagem de Setores"), {}, plain<TListaSetor>()});
    r.add({QStringLiteral("TListaGrupoBensat"), QStringLiteral("Listagem de Grupos Bensatoniais"), {}, plain<TListaGrupoBensat>()});
    r.add({QStringLiteral("TListaBens"), QStringLiteral("Listagem Bens"), {}, plain<TListaBens>()});
    r.add({QStringLiteral("TListaBensGrupo"), QStringLiteral("Listagem de bens por grupo (AGRUPAR=FORNECEDOR: por fornecedor)"),
           QStringList{QStringLiteral("AGRUPAR")} + criteria, [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
               // AGRUPAR=FORNECEDOR, in any case, selects the supplier mode. Every other value, or
               // none, groups by group.
               const bool bySupplier = env.params.value(QStringLiteral("AGRUPAR")).toString().trimmed().toUpper() == u"FORNECEDOR";
               auto listing = std::make_unique<TListaBensGrupo>(env, bySupplier ? TListaBensGrupo::Mode::Supplier : TListaBensGrupo::Mode::Group);
               listing->setCriteria(assetCriteria(env.params));
               return listing;
           }});
    r.add({QStringLiteral("TListaBensSetor"), QStringLiteral("Listagem Bens por Setor"), criteria,
           [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
               auto listing = std::make_unique<TListaBensSetor>(env);
               listing->setCriteria(assetCriteria(env.params));
               return listing;
           }});
    r.add({QStringLiteral("TListaBensSetor2"), QStringLiteral("Bens por Setor (de uma unidade)"), {QStringLiteral("UNIDADE"), QStringLiteral("SETOR")},
           [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
               auto listing = std::make_unique<TListaBensSetor2>(env);
               // A missing UNIDADE or SETOR is passed as 0.
               listing->setUnitAndSector(optionalNumber(env.params, "UNIDADE").value_or(0), optionalNumber(env.params, "SETOR").value_or(0));
               return listing;
           }});
    r.add({QStringLiteral("TListaBensGrupoSetor"), QStringLiteral("Listagem Bens Bensatoniais (grupo e setor)"),
           {QStringLiteral("UNIDADE1"), QStringLiteral("UNIDADE2")}, [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
               auto listing = std::make_unique<TListaBensGrupoSetor>(env);
               // Missing bounds become 0 and 32767.
               listing->setUnits(optionalNumber(env.params, "UNIDADE1").value_or(0), optionalNumber(env.params, "UNIDADE2").value_or(32767));
               return listing;
           }});
    r.add({QStringLiteral("TListaBenssUBGrupo"), QStringLiteral("Listagem Bens por Grupo - SubGrupo Bensatonial"),
           {QStringLiteral("GRUPO"), QStringLiteral("GRUPO1")}, [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
               auto listing = std::make_unique<TListaBenssUBGrupo>(env);
               const std::optional<int> group = optionalNumber(env.params, "GRUPO");
               // GRUPO1 is read only when GRUPO is given; on its own it is ignored.
               listing->setGroup(group, group ? optionalNumber(env.params, "GRUPO1") : std::nullopt);
               return listing;
           }});
    r.add({QStringLiteral("TListaBensSecretariaEstadual"), QStringLiteral("Listagem Bens Bensatoniais por Ordem Alfabetica"), {},
           plain<TListaBensSecretariaEstadual>()});
}

} // namespace

const report::Registry& catalogue()
{
    // Initialised once, on the first call, as a function-local static. Every later call returns
    // the same registry.
    static const report::Registry registry = [] {
        report::Registry r;
        r.add({QStringLiteral("BenchListing"), QStringLiteral("Listagem de bens por código"), {QStringLiteral("UNIDADE")},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
                   auto listing = std::make_unique<BenchListing>(env);
                   // Without UNIDADE, the listing keeps unit 0, which lists every unit.
                   if (env.params.contains(QStringLiteral("UNIDADE")))
                       listing->setUnit(static_cast<int>(db::variantToInteger(env.params.value(QStringLiteral("UNIDADE")))));
                   return listing;
               }});
        r.add({QStringLiteral("TListaBensatonio"), QStringLiteral("Listagem de Bensatônio (avaliação no fim do mês)"),
               {QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("AGRUPAR"), QStringLiteral("SINTETICO"), QStringLiteral("DATATOMBO"),
                QStringLiteral("NUMERO")},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> { return valuationFromParams(env); }});
        r.add({QStringLiteral("TListaManutencao"), QStringLiteral("Listagem de Manutenções"),
               {QStringLiteral("DE"), QStringLiteral("ATE"), QStringLiteral("TIPO")},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> { return maintenanceFromParams(env); }});
        r.add({QStringLiteral("TRelTermo"), QStringLiteral("Termo de Transferência"), {QStringLiteral("TRANSFERENCIA")},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
                   auto term = std::make_unique<TRelTermo>(env);
                   // Unlike UNIDADE above, TRANSFERENCIA is read without checking that it is
                   // present.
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
        // The group, sector and parameterless listings are registered at this point in the
        // sequence.
        addListings(r);
        // Besides INDICE, which chooses the stored report, these names are passed through for the
        // stored statement's own parameters.
        r.add({QStringLiteral("TRelSQL"),
               QStringLiteral("Relatório do Construtor de Relatório (INDICE: o relatório; DATA1, DATA2 e os demais parâmetros da instrução)"),
               {QStringLiteral("INDICE"), QStringLiteral("DATA1"), QStringLiteral("DATA2"), QStringLiteral("VALOR"), QStringLiteral("USUARIO"),
                QStringLiteral("SUBGRUPO1"), QStringLiteral("SUBGRUPO2"), QStringLiteral("UNIDADENEGOCIO1")},
               storedSqlReport});
        r.add({QStringLiteral("TEtiquetaTombo"), QStringLiteral("Etiquetas de tombo dos bens selecionados"), {},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> { return std::make_unique<TEtiquetaTombo>(env); }});
        r.add({QStringLiteral("TListaAcesso"), QStringLiteral("Listagem de Acesso por Usuário (OPERADOR: um usuário; sem ele, todos)"),
               {QStringLiteral("OPERADOR")}, [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
                   auto listing = std::make_unique<TListaAcesso>(env);
                   const bool one = env.params.contains(QStringLiteral("OPERADOR"));
                   // Without OPERADOR, the user passed is 0 and the second argument is true.
                   listing->setUser(one ? static_cast<int>(db::variantToInteger(env.params.value(QStringLiteral("OPERADOR")))) : 0, !one);
                   return listing;
               }});
        r.add({QStringLiteral("TListaPerfil"), QStringLiteral("Listagem de Perfil de Usuários"), {},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> { return std::make_unique<TListaPerfil>(env); }});
        r.add({QStringLiteral("TListaAcesso2"), QStringLiteral("Listagem de Usuários com Acesso a Tela"), {QStringLiteral("PROGRAMA")},
               [](report::ReportEnv& env) -> std::unique_ptr<report::Report> {
                   auto listing = std::make_unique<TListaAcesso2>(env);
                   // PROGRAMA is trimmed. When it is absent, the program name is empty.
                   listing->setProgram(env.params.value(QStringLiteral("PROGRAMA")).toString().trimmed());
                   return listing;
               }});
        return r;
    }();
    return registry;
}

} // namespace reports
