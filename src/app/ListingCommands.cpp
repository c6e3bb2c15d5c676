#include "ListingCommands.h"

#include <access/TPrincipal.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <reports/ScreenAndPrinter.h>
#include <reports/TFiltroBensat.h>
#include <reports/TFiltroEntradas.h>
#include <reports/TFiltroSubGrupo.h>
#include <reports/TListaBens.h>
#include <reports/TListaBensSecretariaEstadual.h>
#include <reports/TListaGrupoBensat.h>
#include <reports/TListaSetor.h>

namespace app {

namespace {

// What the listing commands share: the env, the output and the dialogs more than one
// command opens. Made by the first of those commands to run; the commands' objects hold it,
// so it goes (with the dialogs) when the main window drops them.
struct Shared {
    Shared(const assets::TCad_Setores::Context& c, data::TDados& dados, QWidget* owner)
        : session(c.session), env{c.sgbd, dados, c.session.userName, {}, {}}, output(c.prompter, owner), prompter(c.prompter), owner(owner)
    {
    }
    // Who runs it now, as the footers print it.
    report::ReportEnv& current()
    {
        env.userName = session.userName;
        env.runAt = data::Clock::current().now();
        return env;
    }
    reports::TFiltroBensat& bensat()
    {
        if (!m_bensat)
            m_bensat = std::make_unique<reports::TFiltroBensat>(current(), prompter, output, owner);
        return *m_bensat;
    }

    // "Seleção do Relatório", shared by the group/sector listing and the acquisitions.
    reports::TFiltroEntradas& entradas()
    {
        if (!m_entradas)
            m_entradas = std::make_unique<reports::TFiltroEntradas>(current(), prompter, output, owner);
        return *m_entradas;
    }

    const data::Session& session;
    report::ReportEnv env;
    reports::ScreenAndPrinter output;
    data::Prompter& prompter;
    QWidget* owner;

private:
    std::unique_ptr<reports::TFiltroBensat> m_bensat;
    std::unique_ptr<reports::TFiltroEntradas> m_entradas;
};

using SharedSlot = std::shared_ptr<std::weak_ptr<Shared>>;

std::shared_ptr<Shared> shared(const SharedSlot& slot, const assets::TCad_Setores::Context& c, data::TDados& dados, QWidget* owner)
{
    std::shared_ptr<Shared> s = slot->lock();
    if (!s) {
        s = std::make_shared<Shared>(c, dados, owner);
        *slot = s;
    }
    return s;
}

// A command's object: what it does each time it runs, over the shared state.
class Launcher : public acesso::ReportLauncher {
public:
    Launcher(std::shared_ptr<Shared> shared, std::function<void(Shared&)> run) : m_shared(std::move(shared)), m_run(std::move(run)) {}
    void launch() override { m_run(*m_shared); }

private:
    std::shared_ptr<Shared> m_shared;
    std::function<void(Shared&)> m_run;
};

void bringUp(QDialog& dialog)
{
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

} // namespace

void addListingCommands(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context, data::TDados& dados)
{
    auto slot = std::make_shared<std::weak_ptr<Shared>>();
    // Each command makes its own state on first use (a report, a dialog) and keeps it.
    auto add = [&](const char* caption, acesso::MenuPosition position, const char* kind,
                   std::function<std::function<void(Shared&)>(Shared&)> makeRun) {
        principal.addReportCommand({QString::fromUtf8(caption), position, QString::fromLatin1(kind),
                                    [slot, context, &dados, makeRun](QWidget* owner) -> std::unique_ptr<acesso::ReportLauncher> {
                                        std::shared_ptr<Shared> s = shared(slot, context, dados, owner);
                                        return std::make_unique<Launcher>(s, makeRun(*s));
                                    }});
    };
    auto previewAtOnce = [](auto makeReport) {
        return [makeReport](Shared& s) -> std::function<void(Shared&)> {
            std::shared_ptr<report::Report> listing = makeReport(s.current());
            return [listing](Shared& s) {
                s.current();
                s.output.preview(*listing);
            };
        };
    };
    auto bensat = [](const QString& caption) {
        return [caption](Shared&) -> std::function<void(Shared&)> {
            return [caption](Shared& s) {
                reports::TFiltroBensat& dialog = s.bensat();
                dialog.setWindowTitle(caption);
                s.current();
                bringUp(dialog);
            };
        };
    };

    add("&Listagem de Setores", {1, 0, -1}, "F", previewAtOnce([](report::ReportEnv& env) { return std::make_shared<reports::TListaSetor>(env); }));
    add("L&istagem de Grupos Bensatoniais", {1, 1, -1}, "T",
        previewAtOnce([](report::ReportEnv& env) { return std::make_shared<reports::TListaGrupoBensat>(env); }));
    add("&Bens Bensatoniais", {1, 2, -1}, "T", previewAtOnce([](report::ReportEnv& env) { return std::make_shared<reports::TListaBens>(env); }));
    add("Listagem de Bens Por Grupo", {1, 3, -1}, "T", bensat(reports::TFiltroBensat::kPorGrupo));
    add("Listagem de Bens por Setor", {1, 4, -1}, "F", bensat(reports::TFiltroBensat::kPorSetor));
    add("Listagem de Bens por Sub-Grupo", {1, 10, -1}, "F", [](Shared& s) -> std::function<void(Shared&)> {
        auto dialog = std::make_shared<reports::TFiltroSubGrupo>(s.env, s.prompter, s.output, s.owner);
        return [dialog](Shared& s) {
            db::Dataset& subGroups = s.env.dados.SubGrupo();
            if (!subGroups.isActive())
                subGroups.open();
            s.current();
            bringUp(*dialog);
        };
    });
    // Each command sets the shared dialog's mode (caption, period shown) before showing it,
    // so "Grupo/Setor" and then "Aquisição" still gives the acquisitions with their dates.
    auto entradas = [](reports::TFiltroEntradas::Mode mode) {
        return [mode](Shared&) -> std::function<void(Shared&)> {
            return [mode](Shared& s) {
                reports::TFiltroEntradas& dialog = s.entradas();
                dialog.setMode(mode);
                s.current();
                bringUp(dialog);
            };
        };
    };
    add("Aquisição de Bens", {1, 6, -1}, "F", entradas(reports::TFiltroEntradas::Mode::Acquisitions));
    add("Listagem de Bens (Grupo/Setor)", {1, 12, -1}, "F", entradas(reports::TFiltroEntradas::Mode::GroupSector));
    add("Listagem por Ordem Alfabetica", {1, 13, -1}, "F",
        previewAtOnce([](report::ReportEnv& env) { return std::make_shared<reports::TListaBensSecretariaEstadual>(env); }));
    add("Listagem de Bens por Fornecedor", {1, 14, -1}, "T", bensat(reports::TFiltroBensat::kPorFornecedor));
}

} // namespace app
