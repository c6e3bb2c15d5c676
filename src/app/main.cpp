// Start-up of the asset-control program: the order in which modules and windows come up.
#include "Application.h"
#include "ExitSequence.h"
#include <data/Maker.h>
#include "ModuleCommands.h"
#include "ProgramIcon.h"
#include "SessionStart.h"
#include "ShellWindows.h"
#include "Termination.h"

#include <access/DomainCheck.h>
#include <access/FingerprintReader.h>
#include <access/ModuleAccess.h>
#include <access/TPrincipal.h>
#include <access/TSenha.h>
#include <data/Clock.h>
#include <data/ErrorHandler.h>
#include <data/IniFile.h>
#include <data/ProcessValues.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <records/RecordForm.h>
#include <db/LocalTime.h>
#include <db/Statement.h>
#include <messaging/MailQueueWorker.h>
#include <ui/MessageBoxPrompter.h>

#include <QDesktopServices>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTimer>

int main(int argc, char* argv[])
{
    db::nameLocalTimeZone();
    app::Application application(argc, argv);
    app::Application::setApplicationName(QStringLiteral("Sistema de Controle Bensatonial"));
    app::Application::setApplicationVersion(data::Maker::version());
    app::setProgramIcon();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Qt's own dialogs (file, colour, print) in Portuguese too.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app::Application::installTranslator(&qtTexts);
    // Only the first argument counts and case is ignored, so "update" or "Update" both set the
    // flag later handed to the session start.
    const bool updateArgument = argc > 1 && QString::fromLocal8Bit(argv[1]).toUpper() == u"UPDATE";

    // Inert until take(); its requested() flag chooses the exit path at the end of main.
    app::Termination termination;

    ui::MessageBoxPrompter prompter;
    data::TSGBD::Options options;
    options.exeDir = app::Application::applicationDirPath();
    options.dataDir = data::defaultDataDir();
    options.prompter = &prompter;
    // Deferred by a zero-delay timer, so the exit with code 1 takes effect from the event loop
    // rather than inside the library's own call.
    options.terminate = [] { QTimer::singleShot(0, [] { QCoreApplication::exit(1); }); };
    data::TSGBD sgbd(options);
    sgbd.DataModuleCreate();
    // Termination during creation happens before any event loop has run, so main returns directly.
    if (sgbd.terminated())
        return 1;
    data::ErrorHandler errors(sgbd, prompter);
    application.setErrorHandler(&errors);

    // The main window, still hidden, and the process-wide values.
    acesso::TPrincipal principal;
    prompter.setParent(&principal);
    data::ProcessValues& values = data::processValues();
    values.localAddress = data::workstationAddress();
    values.versionText = QStringLiteral("Bensat-") + data::Maker::version();
    principal.setLegalNotice(data::Maker::legalNotice() + QStringLiteral(" - Versão: ") + data::Maker::version());

    app::TInicio notice;
    app::TSplashForm splash;
    splash.show();
    // Lets the splash paint before the slow module loading below.
    app::Application::processEvents();

    data::Session session;
    data::TDados dados(sgbd, prompter, session);
    app::ExitSequence exit(sgbd, prompter, data::Clock::current());
    // The shortcut-bar state is read when the close is requested, not now.
    principal.setCloseHandler([&] { return exit.closeRequested(session, principal.shortcutBarShown()); });
    std::unique_ptr<app::TAboutBox> about;
    // The about box is built on first use and kept for the rest of the run; its company line is
    // asked again each time it is shown.
    principal.setAboutHandler([&] {
        if (!about) {
            about = std::make_unique<app::TAboutBox>(sgbd, &principal);
            about->setCompanyLine([&dados] { return app::companyLine(dados); });
        }
        about->exec();
    });

    try {
        data::loadModuleParameters(sgbd, values);
        app::followCompany(principal, dados);
        // Switches to company 1 only after followCompany is in place, so the caption and grid
        // colours follow this first switch too.
        dados.MudaEmpresa(1);
    } catch (const std::exception& e) {
        // The failure is reported; the run ends only if the error handling terminated the database
        // layer.
        errors.ControleDeErroException(e);
        if (sgbd.terminated())
            return 1;
    }
    // The databases are attached: the database library's own handling of SIGTERM and SIGINT
    // is in place by now, and gives way to the normal exit.
    termination.take();
    const std::unique_ptr<acesso::FingerprintReader> reader = acesso::createFingerprintReader();
    acesso::ModuleAccess access(sgbd, session);
    principal.setModuleAccess(&access);
    // The finger passes only when an id is identified and it equals the logged-in user's code as
    // text; no identification fails the step.
    access.setFingerprintStep([&] {
        const std::optional<QString> id = acesso::identifyFinger(sgbd, *reader, prompter);
        return id && *id == QString::number(session.userCode);
    });
    principal.setPrompter(&prompter);
    {
        const data::IniFile config(QDir(options.exeDir).filePath(QStringLiteral("config.ini")));
        // Falls back to the built-in address when config.ini has no endereco entry under ajuda.
        principal.setHelp(config.value(QStringLiteral("ajuda"), QStringLiteral("endereco"), QStringLiteral("https://bensatonio.example.org/ajuda")),
                          [](const QUrl& url) { QDesktopServices::openUrl(url); });
    }
    app::addModuleCommands(principal, {sgbd, prompter, session, data::Clock::current(), options.exeDir, {}}, dados, reader.get());
    splash.close();
    principal.showMaximized();

    // The outgoing e-mail queue, sent on a thread of its own once the session is up; it stops
    // (the row in flight left pending) before the databases close.
    std::unique_ptr<messaging::MailQueueWorker> mailQueue;

    // The login runs once the main window is up; a cancelled login, or a session that could
    // not be set up, ends the program.
    QTimer::singleShot(0, &principal, [&] {
        // Runs once the event loop has started, so the maximized main window is already visible
        // behind the login.
        app::SessionStart start({sgbd, prompter, errors, data::Clock::current(), dados, session, principal, access, exit, updateArgument});
        // run() gets the login as a callback; a value in end is the program's exit code, while an
        // empty optional means the session is up.
        const std::optional<int> end = start.run([&] {
            const acesso::DirectorySettings directory =
                acesso::DirectorySettings::fromConfig(data::IniFile(QDir(options.exeDir).filePath(QStringLiteral("config.ini"))));
            const acesso::DomainCheck domainCheck = [directory](const QString& domain, const QString& user, const QString& password) {
                return acesso::ValidaUsuarioDominio(directory, domain, user, password);
            };
            acesso::TSenha login(sgbd, prompter, data::Clock::current(), *reader, domainCheck, [&] { return dados.sql().HoraServidor(); }, &principal);
            QObject::connect(&login, &acesso::TSenha::shortcutBarHidden, &principal, [&principal] { principal.setShortcutBarShown(false); });
            // Prefilled with the user from the database layer's ini and the system login name,
            // USER first, then USERNAME.
            login.prefill(sgbd.userIni(), qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")));
            const bool accepted = login.exec() == QDialog::Accepted;
            // A cancelled dialog yields no user, but the end-program and switch-company answers
            // are passed on either way.
            return app::LoginAnswer{accepted ? login.user() : std::nullopt, login.endProgram(), login.switchCompany()};
        });
        if (end) {
            // Leaves the event loop with that code; the mail queue is never started in this case.
            QCoreApplication::exit(*end);
            return;
        }
        const data::IniFile config(QDir(options.exeDir).filePath(QStringLiteral("config.ini")));
        // The queue starts unless EnviarFila is N (blanks and case ignored, default S), and only
        // when the Fatura database is configured.
        if (config.value(QStringLiteral("email"), QStringLiteral("EnviarFila"), QStringLiteral("S")).trimmed().toUpper() != u"N" &&
            sgbd.has(data::Db::Fatura))
            mailQueue = std::make_unique<messaging::MailQueueWorker>(sgbd.params(data::Db::Fatura), messaging::MailSettings::fromIni(config));
    });
    // When a termination request was already handled before this point, exec is skipped and the
    // exit writes below run at once.
    const int code = termination.requested() ? 0 : app::Application::exec();
    if (!termination.requested())
        return code;
    // Signal-driven end: the session's exit writes run without the exit question, and the result
    // is 0 whatever the loop returned.
    exit.endWithoutQuestion(session, principal.shortcutBarShown());
    return 0;
}
