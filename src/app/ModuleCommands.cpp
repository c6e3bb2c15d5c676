/*
 * Fills the main window's menus: module windows, the access-control window, the SQL report
 * builder, the stored-report catalogue and the report commands. Module windows go through a shared
 * add helper, which gives each window a copy of the context carrying its own rights provider.
 * printAccess builds one of three access listings and runs it on the screen or the printer; both
 * the access window and the access report command go through it. The catalogue is read once while
 * the commands are added, and again whenever a builder window signals that its reports changed.
 * Each catalogue entry prints by opening the builder and asking it to print the named report.
 */
#include "ModuleCommands.h"
#include "ListingCommands.h"
#include "MaintenanceListingCommand.h"
#include "ReportDialogLauncher.h"

#include <access/TCad_Usuario.h>
#include <access/TControleAcesso.h>
#include <access/TPrincipal.h>
#include <assets/IndexDescriptionForm.h>
#include <assets/TCad_Bensat.h>
#include <assets/TCad_Computer.h>
#include <assets/TCad_Grupo.h>
#include <assets/TCad_Grupo1.h>
#include <assets/TCad_Impressor.h>
#include <assets/TCad_UFIR.h>
#include <assets/TCad_UnidadeCNPJ.h>
#include <assets/TImportaBens.h>
#include <data/Clock.h>
#include <data/IniFile.h>
#include <data/Sgbd.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <maintenance/TCad_Agenda.h>
#include <messaging/CurlMailSender.h>
#include <reports/TFiltroBensatonio.h>
#include <reports/TFiltroSaidas.h>
#include <reports/TFormSQL.h>
#include <reports/TListaAcesso.h>

#include <QMdiArea>
#include <QMdiSubWindow>

namespace app {

namespace {

// Runs one of the access listings on the screen or the printer.
void printAccess(const assets::TCad_Setores::Context& c, data::TDados& dados, QWidget* owner, const acesso::AccessPrint& p)
{
    // The clock is read on each call, so each listing carries the moment it was asked for rather
    // than the moment the command was made.
    report::ReportEnv env{c.sgbd, dados, c.session.userName, c.clock.now(), {}};
    reports::ScreenAndPrinter output(c.prompter, owner);
    std::unique_ptr<report::Report> listing;
    // Each kind sets only its own parameter: a user (or all users) for Acesso, a program for
    // Acesso2, and nothing for Perfil.
    switch (p.kind) {
    case acesso::AccessPrint::Kind::Acesso: {
        auto r = std::make_unique<reports::TListaAcesso>(env);
        r->setUser(p.user, p.allUsers);
        listing = std::move(r);
        break;
    }
    case acesso::AccessPrint::Kind::Perfil:
        listing = std::make_unique<reports::TListaPerfil>(env);
        break;
    case acesso::AccessPrint::Kind::Acesso2: {
        auto r = std::make_unique<reports::TListaAcesso2>(env);
        r->setProgram(p.program);
        listing = std::move(r);
        break;
    }
    }
    // p.direct picks run mode 1 of the output; otherwise mode 0 is used.
    output.run(*listing, p.direct ? 1 : 0);
}

// "Relatório de Controle de &Acesso": every user's rights, previewed.
class AccessReportLauncher : public acesso::ReportLauncher {
public:
    // Keeps its own copy of the context, but dados and owner are held by reference and pointer, so
    // both must outlive the launcher.
    AccessReportLauncher(const assets::TCad_Setores::Context& c, data::TDados& dados, QWidget* owner) : m_c(c), m_dados(dados), m_owner(owner) {}
    // Each launch builds and runs a new listing; nothing is kept between launches.
    void launch() override { printAccess(m_c, m_dados, m_owner, {acesso::AccessPrint::Kind::Acesso, 0, true, {}, false}); }

private:
    assets::TCad_Setores::Context m_c;
    data::TDados& m_dados;
    QWidget* m_owner;
};

// The stored reports' names in name order; none when the catalogue cannot be read.
QStringList storedReportNames(data::TSGBD& sgbd)
{
    QStringList names;
    try {
        // Read through the Fatura connection; the ORDER BY gives the menu its name order.
        db::Statement st(sgbd.transaction(data::Db::Fatura), QStringLiteral("SELECT RELATORIO\nFROM RELATORIOS\nORDER BY Relatorio\nASC"));
        st.open();
        while (st.fetch())
            names << st.asString(0).trimmed();
    } catch (const db::DbError&) {
        // Names already fetched are dropped too, so a read that fails halfway leaves the catalogue
        // empty rather than partial.
        return {};
    }
    return names;
}

// Print by name: the builder opened as its menu command opens it, then its print of that report.
void printStoredReport(acesso::TPrincipal& principal, const QString& name)
{
    // With no builder command registered there is nothing to print through, and the call does
    // nothing.
    QAction* builder = principal.command(reports::TFormSQL::kProgram);
    if (!builder)
        return;
    // After the trigger, the builder is taken to be the MDI area's active sub-window. If that
    // window is not a TFormSQL, the print is skipped.
    builder->trigger();
    QMdiSubWindow* sub = principal.mdiArea()->activeSubWindow();
    if (auto* form = sub ? qobject_cast<reports::TFormSQL*>(sub->widget()) : nullptr)
        form->imprimirRelatorio(name);
}

} // namespace

void showReportCatalogue(acesso::TPrincipal& principal, data::TSGBD& sgbd)
{
    // The callback captures principal by reference, so each entry prints through the main window
    // that holds it.
    principal.setReportCatalogue(storedReportNames(sgbd), [&principal](const QString& name) { printStoredReport(principal, name); });
}

void addModuleCommands(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context, data::TDados& dados,
                       acesso::FingerprintReader* reader)
{
    using Command = acesso::TPrincipal::ModuleCommand;
    using Rights = std::function<records::Rights()>;
    // Each window gets the context with its own rights provider.
    auto with = [context](Rights rights) {
        // A copy, so one window's rights provider does not change the shared context or any other
        // window's.
        assets::TCad_Setores::Context c = context;
        c.rights = std::move(rights);
        return c;
    };
    auto add = [&](const char* caption, QKeySequence shortcut, acesso::MenuPosition position, const char* window,
                   std::function<QWidget*(const assets::TCad_Setores::Context&)> make, const char* button = "") {
        // Each window added through this helper gets module "F". The rights provider is combined
        // with the context only when the window is made.
        principal.addModuleCommand(Command{QString::fromUtf8(caption), shortcut, position, QStringLiteral("F"), QString::fromUtf8(window),
                                           [with, make](Rights rights) { return make(with(std::move(rights))); }, QString::fromUtf8(button)});
    };
    add("&Bensatonio", QKeySequence(Qt::CTRL | Qt::Key_P), {0, 0, -1}, "TCad_Bensat",
        [&dados](const auto& c) { return assets::TCad_Bensat::create(c, dados).release(); }, "Bensatonio");
    add("&Setores", QKeySequence(Qt::CTRL | Qt::Key_S), {0, 2, -1}, "TCad_Setores",
        [&dados](const auto& c) { return assets::TCad_Setores::create(c, dados).release(); }, "Setores");
    add("&Grupo Bensatonial", QKeySequence(Qt::CTRL | Qt::Key_R), {0, 3, 0}, "TCad_Grupo",
        [&dados](const auto& c) { return assets::TCad_Grupo::create(c, dados).release(); }, "Grupos");
    add("Cadastr&o de Sub-Grupo", {}, {0, 3, 1}, "TCad_Grupo1", [](const auto& c) { return assets::TCad_Grupo1::create(c).release(); });
    add("Cadastro de Recepiente", {}, {0, 3, 2}, "TCad_Recipiente",
        [](const auto& c) { return assets::TCad_Recipiente::create(c).release(); });
    add("Cadastro de Modelos Bensatoniais", {}, {0, 3, 3}, "TCad_ModeloBensat",
        [&dados](const auto& c) { return assets::TCad_ModeloBensat::create(c, dados).release(); });
    add("U&nidades", {}, {0, 4, -1}, "TCad_UnidadeCNPJ", [&dados](const auto& c) { return assets::TCad_UnidadeCNPJ::create(c, dados).release(); });
    add("Cadastro de UFI&R", {}, {0, 5, -1}, "TCad_UFIR", [&dados](const auto& c) { return assets::TCad_UFIR::create(c, dados).release(); });
    // The reader may be null and is passed on as it is; help requests go back to the main window.
    add("&Usuários", QKeySequence(Qt::CTRL | Qt::Key_U), {0, 6, -1}, "TCad_Usuario", [&dados, &principal, reader](const auto& c) {
        auto w = acesso::TCad_Usuario::create(c, dados);
        w->setFingerprintReader(reader);
        w->setHelp([&principal](int topic) { principal.showHelp(topic); });
        return w.release();
    });
    add("&Computadores", {}, {0, 8, 0}, "TCad_Computer", [](const auto& c) { return assets::TCad_Computer::create(c).release(); });
    add("&Impressoras", {}, {0, 8, 1}, "TCad_Impressor",
        [](const auto& c) { return assets::TCad_Impressor::create(c).release(); });
    add("Agenda de Manutenção", {}, {2, 9, 0}, "TCad_Agenda", [](const auto& c) {
        // The agenda gets its own narrower context built from the fields it needs, including the
        // rights provider.
        return new maintenance::TCad_Agenda({c.sgbd, c.prompter, c.session, c.clock, c.exeDir, c.rights});
    });
    add("Importar Bens", {}, {2, 10, -1}, "TImportaBens", [](const auto& c) { return assets::TImportaBens::create(c).release(); });
    // The access window registers itself at its own menu position; the sender lives as long
    // as the command.
    auto mail = std::make_shared<messaging::CurlMailSender>(
        messaging::MailSettings::fromIni(data::IniFile(context.exeDir + QStringLiteral("/config.ini"))));
    // The rights argument is ignored. The mail sender is kept alive by this lambda's shared copy
    // and reaches the window only as a raw pointer.
    principal.addModuleCommand(Command{QStringLiteral("Controle de Acesso"), {}, {2, 4, -1}, QStringLiteral("F"), QStringLiteral("TControleAcesso"),
                                       [context, &dados, &principal, mail](Rights) -> QWidget* {
                                           acesso::TControleAcesso::Context c{context.sgbd, context.prompter, context.session, context.clock,
                                                                               [&principal] { return principal.menuTree(); }, mail.get(),
                                                                               [&principal](int topic) { principal.showHelp(topic); }, {}};
                                           auto* window = new acesso::TControleAcesso(c);
                                           // The window itself becomes the owner of the listing's
                                           // output, so access prints are parented to the access
                                           // window.
                                           window->setPrint([context, &dados, window](const acesso::AccessPrint& p) {
                                               printAccess(context, dados, window, p);
                                           });
                                           return window;
                                       },
                                       QString()});
    // The catalogue's commands are made again whenever the builder saves or deletes a report.
    data::TSGBD& sgbd = context.sgbd;
    // The database is captured by reference, so it must outlive every catalogue refresh.
    auto catalogue = [&principal, &sgbd] { showReportCatalogue(principal, sgbd); };
    // The builder reads its rights from its own row; anyone may open it.
    principal.addModuleCommand(Command{reports::TFormSQL::kProgram, {}, {2, 1, -1}, QString(), QStringLiteral("TFormSQL"),
                                       [context, &dados, &principal, catalogue](Rights) -> QWidget* {
                                           auto* form = reports::TFormSQL::create({context.sgbd, context.prompter, context.session,
                                                                                   context.clock, context.exeDir, &dados})
                                                            .release();
                                           // Each builder window opened gets its own connection.
                                           // Passing principal as the context object ends the
                                           // connection when the main window goes.
                                           QObject::connect(form, &reports::TFormSQL::reportsChanged, &principal, catalogue);
                                           return form;
                                       },
                                       QString()});
    // Filled once now, before any login; SessionStart fills it again after the user's commands are
    // enabled.
    catalogue();
    principal.addReportCommand({QStringLiteral("Relatório de Controle de &Acesso"), {1, 8, 2}, QStringLiteral("F"),
                                [context, &dados](QWidget* owner) { return std::make_unique<AccessReportLauncher>(context, dados, owner); }});
    addDialogCommand<reports::TFiltroBensatonio>(principal, QStringLiteral("Avaliação Bensatonial"), {1, 5, -1}, context, dados);
    addDialogCommand<reports::TFiltroSaidas>(principal, QStringLiteral("Baixa de Bens"), {1, 7, -1}, context, dados);
    addMaintenanceListingCommand(principal, context, dados);
    addListingCommands(principal, context, dados);
}

} // namespace app
