// Start-up of the asset-control program: the order in which modules and windows come up.
#include "Application.h"
#include "ExitSequence.h"
#include "Maker.h"
#include "ShellWindows.h"

#include <access/TPrincipal.h>
#include <data/Clock.h>
#include <data/ErrorHandler.h>
#include <data/ProcessValues.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <db/Statement.h>
#include <ui/MessageBoxPrompter.h>

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QStandardPaths>
#include <QTimer>

int main(int argc, char* argv[])
{
    app::Application application(argc, argv);
    app::Application::setApplicationName(QStringLiteral("Sistema de Controle Bensatonial"));
    app::Application::setApplicationVersion(app::Maker::version());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Qt's own dialogs (file, colour, print) in Portuguese too.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app::Application::installTranslator(&qtTexts);
    const bool updateArgument = argc > 1 && QString::fromLocal8Bit(argv[1]).toUpper() == u"UPDATE";

    ui::MessageBoxPrompter prompter;
    data::TSGBD::Options options;
    options.exeDir = app::Application::applicationDirPath();
    options.dataDir = data::defaultDataDir();
    options.prompter = &prompter;
    options.terminate = [] { QTimer::singleShot(0, [] { QCoreApplication::exit(1); }); };
    data::TSGBD sgbd(options);
    sgbd.DataModuleCreate();
    if (sgbd.terminated())
        return 1;
    data::ErrorHandler errors(sgbd, prompter);
    application.setErrorHandler(&errors);

    // The main window, still hidden, and the process-wide values.
    acesso::TPrincipal principal;
    prompter.setParent(&principal);
    data::ProcessValues& values = data::processValues();
    values.localAddress = data::workstationAddress();
    values.versionText = QStringLiteral("Bensat-") + app::Maker::version();
    principal.setLegalNotice(app::Maker::legalNotice() + QStringLiteral(" - Versão: ") + app::Maker::version());

    app::TInicio notice;
    app::TSplashForm splash;
    splash.show();
    app::Application::processEvents();

    data::Session session;
    app::ExitSequence exit(sgbd, prompter, data::Clock::current());
    principal.setCloseHandler([&] { return exit.closeRequested(session, principal.shortcutBarShown()); });
    std::unique_ptr<app::TAboutBox> about;
    principal.setAboutHandler([&] {
        if (!about)
            about = std::make_unique<app::TAboutBox>(sgbd, &principal);
        about->exec();
    });

    try {
        data::loadModuleParameters(sgbd, values);
        db::Statement st(sgbd.transaction(data::Db::Fatura), QStringLiteral("SELECT APELIDO FROM EMPRESAS WHERE CODIGO = 1"));
        st.open();
        if (st.fetch())
            principal.setCompanyShortName(st.asString(0));
        st.close();
        // The login window arrives with the access module; the schema statements run as after a login.
        app::updateAssetSchema(sgbd, updateArgument);
    } catch (const std::exception& e) {
        errors.ControleDeErroException(e);
        if (sgbd.terminated())
            return 1;
    }
    splash.close();
    principal.showMaximized();
    return app::Application::exec();
}
