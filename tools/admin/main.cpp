// bensat-admin: creates the suite's databases, loads demo data and large data sets,
// sets user passwords, and tries a user's e-mail sender account.

#include "ImportCommand.h"
#include "MailQueueCommand.h"
#include "ReportCommand.h"
#include "Seed.h"
#include "Suite.h"

#include <data/IniFile.h>
#include <data/Prompter.h>
#include <db/Connection.h>
#include <db/DbError.h>
#include <db/LocalTime.h>
#include <db/Statement.h>
#include <db/Transaction.h>
#include <messaging/CurlMailSender.h>
#include <messaging/TEmail.h>

#include <QDir>
#include <QFileInfo>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// Shared between onInterrupt and the main flow: the init progress callback checks it before
// printing each message, and main checks it to choose the final error text.
std::atomic<bool> g_interrupted{false};

void onInterrupt(int signal)
{
    // The next step stops and cleans up; a second signal ends the program at once.
    g_interrupted = true;
    // Putting back the default handler means the next SIGINT, SIGTERM or SIGHUP terminates the
    // process instead of only setting the flag again.
    std::signal(signal, SIG_DFL);
}

// A password typed at a terminal is not shown; piped input (scripts) is read as it comes.
std::string readPassword()
{
    termios saved{};
    // isatty comes first, so tcgetattr runs only on a terminal. If tcgetattr fails, the input is
    // treated like piped input and the terminal modes are never changed, because saved would hold
    // nothing valid to restore.
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        // Clearing ECHO hides the typed characters. Setting ECHONL still echoes the final newline,
        // so the cursor leaves the prompt line when Enter is pressed. TCSAFLUSH also drops any
        // input typed before the prompt.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    // At end of input with nothing read, line stays empty, and the empty string is returned to the
    // caller.
    std::getline(std::cin, line);
    // The saved settings are restored after every read, including one that hit end of input, so
    // the shell is not left without echo.
    if (terminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // A trailing carriage return from CRLF input is removed. For example, "abc\r\n" read by
    // getline becomes "abc\r" and then "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The function-local static is built on first use, so every caller writes to the same stdout
// stream. Qt::endl flushes it after each message.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// Same as out(), for stderr, which is used for errors and usage text.
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// Messages of the e-mail module go to the terminal; nothing here asks questions.
class ConsolePrompter : public data::Prompter {
public:
    // Every message goes to stderr and is answered Ok, whatever its kind or its offered buttons.
    data::Button message(data::MessageKind, const QString& text, data::Buttons) override
    {
        err() << text << Qt::endl;
        return data::Button::Ok;
    }
    // Returning false refuses every input request, so the e-mail module never waits on stdin.
    bool input(const QString&, const QString&, QString&, bool) override { return false; }
};

// Sends a test message through the sender account of user code, the way the program's own
// notices go out, so an administrator can check that user's settings.
int mailTest(const admin::Target& target, int code, const QString& to, const QStringList& attachments, const QString& configPath)
{
    // The user row is read from the first database in admin::suiteDatabases(), which is where
    // USUARIOS is queried below.
    db::Connection c = db::Connection::attach(target.params(admin::suiteDatabases().front()));
    db::Transaction tr(c);
    db::Statement st(tr, QStringLiteral("SELECT A_NOME, SMTP, SMTPUSERID, SMTPSENHA, EMAIL, PORTAEMAIL, EMAILAUTENTIC, EMAILSSL\n"
                                        "FROM USUARIOS\nWHERE CODIGO=:CODIGO"));
    st.setParam(QStringLiteral("CODIGO"), code);
    st.open();
    // If no row has that CODIGO, the command exits with 1 before any mail settings are read.
    if (!st.fetch()) {
        err() << "Usuário " << code << " não encontrado" << Qt::endl;
        return 1;
    }
    // Attachments are passed as one string: "@" and then each absolute path followed by ';'. For
    // example, a.pdf and b.png in /tmp give "@/tmp/a.pdf;/tmp/b.png;". With no attachments the
    // string stays empty.
    QString anexo;
    if (!attachments.isEmpty()) {
        anexo = QStringLiteral("@");
        for (const QString& a : attachments)
            anexo += QFileInfo(a).absoluteFilePath() + u';';
    }
    // Settings shared by all senders come from the ini file. The account used for this message
    // (server, login, password, port, address) comes from the database row.
    const messaging::MailSettings settings = messaging::MailSettings::fromIni(data::IniFile(configPath));
    messaging::CurlMailSender sender(settings);
    ConsolePrompter prompter;
    messaging::TEmail email(sender, prompter);
    // Column indexes follow the SELECT order: 1 SMTP, 2 SMTPUSERID, 5 PORTAEMAIL (NULL becomes 0),
    // 0 A_NOME in the body text, 4 EMAIL, 3 SMTPSENHA, and 6 EMAILAUTENTIC and 7 EMAILSSL trimmed
    // of spaces.
    const QString result = email.EnviarPorEMailSSL(
        st.asString(1), st.asString(2), static_cast<int>(st.isNull(5) ? 0 : st.asInt64(5)),
        QStringLiteral("Teste de e-mail do Bensatonio"),
        {QStringLiteral("Mensagem de teste enviada pelo bensat-admin com a conta de envio de %1 (código %2).").arg(st.asString(0)).arg(code)},
        st.asString(4), to, st.asString(3), anexo, st.asString(6).trimmed(), st.asString(7).trimmed());
    // An empty result gives exit code 1. Otherwise the returned text is printed and the command
    // exits with 0.
    if (result.isEmpty())
        return 1;
    out() << result << Qt::endl;
    return 0;
}

// Appended to the parser's description, so --help lists the usage of every command beneath the
// option list.
const char* kHelp = R"(Comandos:
  init  [--dir PASTA] [--demo] [--force]   cria os oito bancos de dados e o config.ini
  passwd CODIGO [--dir PASTA] [--new-password SENHA]
                                           define a senha de um usuário (pergunta se omitida)
  seed  --assets N [--dir PASTA]           acrescenta N bens sintéticos (com manutenções)
  seed  --users N [--dir PASTA]            acrescenta N usuários com acesso a todos os programas
  seed  --agenda N [--dir PASTA]           acrescenta N chamados na agenda de manutenção dos
                                           últimos 1.095 dias (com participantes, bens e notas)
  seed  --images N --owner CHAVE [--dir PASTA]
                                           acrescenta N imagens (JPEG de vários tamanhos e alguns
                                           PDF) ao banco de imagens do dono CHAVE (ex.: bensa12)
  report CLASSE --pdf ARQUIVO [--xlsx ARQUIVO] [--param CHAVE=VALOR]... [--user CODIGO]
         [--dir PASTA]                     gera o relatório em PDF e/ou planilha com os bancos
                                           do config.ini da pasta (--user: o usuário do rodapé)
  mail-test CODIGO --to ENDERECO [--anexo ARQ]... [--config ARQ]
                                           envia uma mensagem de teste pela conta de e-mail
                                           do usuário (seção email do config.ini da pasta)
  mail-queue [--once] [--list] [--config ARQ]
                                           envia a fila de e-mails (--once: uma passada;
                                           --list: número, destinatário, assunto e estado)
  import assets ARQUIVO [--dry-run] [--map COLUNA=CAMPO]... [--existing skip|update]
         [--create-lookups]                importa bens de CSV, XLSX ou XLS para os bancos da
                                           pasta; o relatório de erros fica ao lado do arquivo
                                           (--dry-run: só confere, sem gravar)

Em todos: --server HOST/PORTA usa um servidor Firebird (a pasta é a do servidor),
--user e --password são as credenciais do banco.)";

// Returns the process exit code. Usage errors detected here give 2, and failures reported by the
// commands give 1.
int run(QCoreApplication& app)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Administração dos bancos de dados do Bensatonio.\n\n") + QString::fromUtf8(kHelp));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("init, passwd, seed, report, mail-test, mail-queue ou import"));
    // --dir falls back to admin::defaultDataDir(). The blank check below rejects an empty value
    // whether it came from the command line or from that default.
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Pasta dos bancos de dados."), QStringLiteral("pasta"), admin::defaultDataDir());
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Carrega os dados de demonstração."));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Substitui bancos de dados existentes."));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Servidor Firebird (host/porta)."), QStringLiteral("host/porta"));
    // The SYSDBA default counts for the database login. For report, isSet ignores defaults, so the
    // footer user is passed only when --user was actually given.
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuário do banco de dados."), QStringLiteral("usuario"), QStringLiteral("SYSDBA"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Senha do banco de dados."), QStringLiteral("senha"));
    const QCommandLineOption assets(QStringLiteral("assets"), QStringLiteral("Quantidade de bens (seed)."), QStringLiteral("n"));
    const QCommandLineOption users(QStringLiteral("users"), QStringLiteral("Quantidade de usuários (seed)."), QStringLiteral("n"));
    const QCommandLineOption agenda(QStringLiteral("agenda"), QStringLiteral("Quantidade de chamados da agenda (seed)."), QStringLiteral("n"));
    const QCommandLineOption imagesOption(QStringLiteral("images"), QStringLiteral("Quantidade de imagens (seed)."), QStringLiteral("n"));
    const QCommandLineOption owner(QStringLiteral("owner"), QStringLiteral("Chave do dono das imagens (seed --images)."), QStringLiteral("chave"));
    const QCommandLineOption newPassword(QStringLiteral("new-password"), QStringLiteral("Nova senha (passwd)."), QStringLiteral("senha"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Arquivo PDF do relatório (report)."), QStringLiteral("arquivo"));
    const QCommandLineOption xlsx(QStringLiteral("xlsx"), QStringLiteral("Planilha do relatório (report)."), QStringLiteral("arquivo"));
    const QCommandLineOption param(QStringLiteral("param"), QStringLiteral("Critério do relatório (report)."), QStringLiteral("chave=valor"));
    const QCommandLineOption mailTo(QStringLiteral("to"), QStringLiteral("Destinatário (mail-test)."), QStringLiteral("endereco"));
    const QCommandLineOption attach(QStringLiteral("anexo"), QStringLiteral("Arquivo anexado (mail-test; até dez)."), QStringLiteral("arquivo"));
    const QCommandLineOption config(QStringLiteral("config"), QStringLiteral("config.ini com a seção email (mail-test, mail-queue)."), QStringLiteral("arquivo"));
    const QCommandLineOption once(QStringLiteral("once"), QStringLiteral("Uma passada pela fila (mail-queue)."));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Lista a fila (mail-queue)."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"), QStringLiteral("Confere sem gravar (import)."));
    const QCommandLineOption map(QStringLiteral("map"), QStringLiteral("Coluna do arquivo e campo do bem (import)."), QStringLiteral("coluna=campo"));
    // The value is passed unchecked to runImport; "skip" applies when the option is absent.
    const QCommandLineOption existing(QStringLiteral("existing"), QStringLiteral("Tombos já cadastrados: skip ou update (import)."),
                                      QStringLiteral("skip|update"), QStringLiteral("skip"));
    const QCommandLineOption createLookups(QStringLiteral("create-lookups"), QStringLiteral("Cadastra unidades, setores, grupos e modelos que faltarem (import)."));
    p.addOptions({dir, demo, force, server, user, password, assets, users, agenda, imagesOption, owner, newPassword, pdf, xlsx, param, mailTo, attach, config, once, list, dryRun, map,
                  existing, createLookups});
    // process() handles --help and unknown options itself and exits the program in those cases.
    p.process(app);

    const QStringList args = p.positionalArguments();
    if (args.isEmpty()) {
        // showHelp prints the help and exits with code 2, so control never continues past this
        // line.
        p.showHelp(2);
    }
    if (p.value(dir).trimmed().isEmpty()) {
        // An empty folder would mean the current one, wherever the command was run from.
        err() << "Informe a pasta dos bancos de dados: --dir não pode ser vazio" << Qt::endl;
        return 2;
    }
    // Target carries the folder, the optional server and the database credentials to every command
    // below.
    admin::Target target;
    target.dir = p.value(dir);
    target.server = p.value(server);
    target.user = p.value(user);
    target.password = p.value(password);
    // Only the first positional argument selects the command. Later ones are read with
    // args.value(n), which returns an empty string when that argument is absent.
    const QString command = args.first();

    if (command == u"init") {
        QElapsedTimer clock;
        clock.start();
        // The handlers are installed only for database creation, so every other command keeps the
        // default signal behaviour.
        std::signal(SIGINT, onInterrupt);
        std::signal(SIGTERM, onInterrupt);
        std::signal(SIGHUP, onInterrupt);
        // Throwing from the progress callback is how an interrupt stops createSuite. The
        // runtime_error travels up through run to main's catch, which prints the message and exits
        // with 1.
        admin::createSuite(target, p.isSet(demo), p.isSet(force), [](const QString& m) {
            if (g_interrupted)
                throw std::runtime_error("Interrompido; a pasta ficou como estava");
            out() << m << Qt::endl;
        });
        // Once creation ends the defaults come back, so a signal during the remaining steps (query
        // user, config.ini) ends the program at once instead of setting the flag.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        // The query user and its generated password are set before writeConfig, which receives the
        // same target with queryPassword filled in. Without a server, queryPassword is left as it
        // was.
        if (!target.server.isEmpty()) {
            target.queryPassword = admin::generatePassword(12);
            admin::setQueryUser(target);
        }
        admin::writeConfig(target);
        out() << "Bancos de dados criados em " << target.dir << " (" << clock.elapsed() / 1000.0 << " s)" << Qt::endl;
        if (p.isSet(demo)) {
            // User 1 gets a fresh password, printed once. If setPassword reports failure, nothing
            // is printed and init still exits with 0.
            const QString pass = admin::generatePassword();
            if (admin::setPassword(target, 1, pass))
                out() << "Administrador: código 1, senha " << pass << Qt::endl;
        }
        return 0;
    }
    if (command == u"passwd") {
        bool ok = false;
        // toInt fails both for a missing argument (empty string) and for text such as "passwd
        // abc"; both give the usage message and exit 2.
        const int code = args.value(1).toInt(&ok);
        if (!ok) {
            err() << "Informe o código do usuário: bensat-admin passwd CODIGO" << Qt::endl;
            return 2;
        }
        QString pass = p.value(newPassword);
        // isSet decides, not emptiness, so --new-password "" passes an empty password on to
        // passwordRefusal instead of prompting.
        if (!p.isSet(newPassword)) {
            out() << "Nova senha: " << Qt::flush;
            pass = QString::fromStdString(readPassword());
        }
        // passwordRefusal returns an empty string when the password is accepted, or otherwise the
        // reason, which is printed before exiting with 2.
        if (const QString refused = admin::passwordRefusal(pass); !refused.isEmpty()) {
            err() << refused << Qt::endl;
            return 2;
        }
        if (!admin::setPassword(target, code, pass)) {
            err() << "Usuário " << code << " não encontrado" << Qt::endl;
            return 1;
        }
        out() << "Senha do usuário " << code << " alterada" << Qt::endl;
        return 0;
    }
    // The count an option of "seed" gives; 0 (after saying how to give it) when it is no count.
    const auto seedCount = [&p](const QCommandLineOption& option) -> qint64 {
        bool ok = false;
        // For example, "--assets 500" gives 500, while "--assets 0", "--assets -3" or "--assets
        // abc" print the usage line and give 0. Each caller turns that 0 into exit code 2.
        const qint64 n = p.value(option).toLongLong(&ok);
        if (!ok || n <= 0) {
            err() << "Informe a quantidade: bensat-admin seed --" << option.names().first() << " N" << Qt::endl;
            return 0;
        }
        return n;
    };
    // The checks run in this order: users, agenda, images, then assets as the fallback. So "seed
    // --users 5 --assets 10" adds only users, and a bare "seed" ends in the assets branch and asks
    // for --assets.
    if (command == u"seed" && p.isSet(users)) {
        const qint64 n = seedCount(users);
        if (n == 0)
            return 2;
        QElapsedTimer clock;
        clock.start();
        const qint64 added = admin::seedUsers(target, n, [](const QString& m) { out() << m << Qt::endl; });
        out() << added << " usuários em " << clock.elapsed() / 1000.0 << " s" << Qt::endl;
        return 0;
    }
    if (command == u"seed" && p.isSet(agenda)) {
        const qint64 n = seedCount(agenda);
        if (n == 0)
            return 2;
        QElapsedTimer clock;
        clock.start();
        const qint64 added = admin::seedAgenda(target, n, [](const QString& m) { out() << m << Qt::endl; });
        out() << added << " chamados em " << clock.elapsed() / 1000.0 << " s" << Qt::endl;
        return 0;
    }
    if (command == u"seed" && p.isSet(imagesOption)) {
        const qint64 n = seedCount(imagesOption);
        if (n == 0)
            return 2;
        const QString key = p.value(owner).trimmed();
        // The owner key, once trimmed, must have between 1 and 30 characters; this is checked
        // before any database work.
        if (key.isEmpty() || key.size() > 30) {
            err() << "Informe a chave do dono (até 30 caracteres): bensat-admin seed --images N --owner CHAVE" << Qt::endl;
            return 2;
        }
        QElapsedTimer clock;
        clock.start();
        const qint64 added = admin::seedImages(target, n, key, [](const QString& m) { out() << m << Qt::endl; });
        out() << added << " imagens de " << key << " em " << clock.elapsed() / 1000.0 << " s" << Qt::endl;
        return 0;
    }
    // Reached by any "seed" without --users, --agenda or --images, so --assets is the one read
    // here.
    if (command == u"seed") {
        const qint64 n = seedCount(assets);
        if (n == 0)
            return 2;
        QElapsedTimer clock;
        clock.start();
        const auto r = admin::seedAssets(target, n, [](const QString& m) { out() << m << Qt::endl; });
        out() << r.assets << " bens e " << r.maintenance << " manutenções em " << clock.elapsed() / 1000.0 << " s" << Qt::endl;
        return 0;
    }
    if (command == u"report") {
        // Here --user names the logged-in user whose name the footer prints; the databases
        // and their credentials come from the folder's config.ini.
        return admin::runReport(target, args.value(1), p.value(pdf), p.value(xlsx), p.values(param), p.isSet(user) ? p.value(user) : QString(), out(),
                                err());
    }
    if (command == u"mail-test") {
        bool ok = false;
        const int code = args.value(1).toInt(&ok);
        // Both a numeric user code and a recipient that is not blank are required before the
        // database is opened.
        if (!ok || p.value(mailTo).trimmed().isEmpty()) {
            err() << "Informe o usuário e o destinatário: bensat-admin mail-test CODIGO --to ENDERECO" << Qt::endl;
            return 2;
        }
        const QStringList files = p.values(attach);
        // More than ten --anexo values are refused here, before any file path is resolved.
        if (files.size() > 10) {
            err() << "No máximo dez anexos" << Qt::endl;
            return 2;
        }
        // Without --config, the config.ini inside the database folder is used, whether or not that
        // file exists.
        const QString configPath = p.isSet(config) ? p.value(config) : QDir(target.dir).filePath(QStringLiteral("config.ini"));
        return mailTest(target, code, p.value(mailTo), files, configPath);
    }
    if (command == u"import") {
        // "assets" is the only kind accepted, and the file must be given as the third positional
        // argument.
        if (args.value(1) != u"assets" || args.value(2).isEmpty()) {
            err() << "Informe o arquivo: bensat-admin import assets ARQUIVO" << Qt::endl;
            return 2;
        }
        // The braced fields are, in order: file, dry-run flag, list of --map pairs, --existing
        // mode and the create-lookups flag.
        return admin::runImport(target, {args.value(2), p.isSet(dryRun), p.values(map), p.value(existing), p.isSet(createLookups)}, out(),
                                err());
    }
    if (command == u"mail-queue")
        return admin::runMailQueue(target, p.isSet(once), p.isSet(list),
                                   p.isSet(config) ? p.value(config) : QDir(target.dir).filePath(QStringLiteral("config.ini")), out(), err());
    // After this message, showHelp exits with 2, which is why run needs no return statement after
    // it.
    err() << "Comando desconhecido: " << command << Qt::endl;
    p.showHelp(2);
}

} // namespace

int main(int argc, char* argv[])
{
    // Runs before the application object is built and before any database work.
    db::nameLocalTimeZone();
    // Reports lay text out with fonts and paint PDF pages, which needs the GUI module, but no
    // display: the offscreen platform serves unless the caller chose another.
    std::unique_ptr<QCoreApplication> application;
    // argv[1] is checked directly because the parser does not exist yet. Only a command line that
    // starts with "report" gets QGuiApplication; "--dir X report" gets QCoreApplication.
    if (argc > 1 && std::string(argv[1]) == "report") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("bensat-admin"));
    // Holds the text of any caught exception until the shared error line below is printed.
    QString failure;
    try {
        return run(app);
    } catch (const db::DbError& e) {
        // Database errors show the engine's code and its message, for example "Erro do banco de
        // dados (code): message".
        failure = QStringLiteral("Erro do banco de dados (%1): %2").arg(e.code()).arg(e.message());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The engine may end its connections on the same signal; what the user needs to know
    // is that the folder was left alone.
    err() << (g_interrupted ? QStringLiteral("Interrompido; a pasta ficou como estava") : failure) << Qt::endl;
    // Every path that ends in an exception exits with 1, whether the cause was an interrupt or an
    // error.
    return 1;
}
