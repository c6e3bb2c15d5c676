// bensat-admin: creates the suite's databases, loads demo data and large data sets,
// and sets user passwords.

#include "Seed.h"
#include "Suite.h"

#include <db/DbError.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <iostream>
#include <string>

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

const char* kHelp = R"(Comandos:
  init  [--dir PASTA] [--demo] [--force]   cria os oito bancos de dados e o config.ini
  passwd CODIGO [--dir PASTA] [--new-password SENHA]
                                           define a senha de um usuário (pergunta se omitida)
  seed  --assets N [--dir PASTA]           acrescenta N bens sintéticos (com manutenções)

Em todos: --server HOST/PORTA usa um servidor Firebird (a pasta é a do servidor),
--user e --password são as credenciais do banco.)";

int run(QCoreApplication& app)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Administração dos bancos de dados do Bensatonio.\n\n") + QString::fromUtf8(kHelp));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("init, passwd ou seed"));
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Pasta dos bancos de dados."), QStringLiteral("pasta"), admin::defaultDataDir());
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Carrega os dados de demonstração."));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Substitui bancos de dados existentes."));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Servidor Firebird (host/porta)."), QStringLiteral("host/porta"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuário do banco de dados."), QStringLiteral("usuario"), QStringLiteral("SYSDBA"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Senha do banco de dados."), QStringLiteral("senha"));
    const QCommandLineOption assets(QStringLiteral("assets"), QStringLiteral("Quantidade de bens (seed)."), QStringLiteral("n"));
    const QCommandLineOption newPassword(QStringLiteral("new-password"), QStringLiteral("Nova senha (passwd)."), QStringLiteral("senha"));
    p.addOptions({dir, demo, force, server, user, password, assets, newPassword});
    p.process(app);

    const QStringList args = p.positionalArguments();
    if (args.isEmpty()) {
        p.showHelp(2);
    }
    admin::Target target;
    target.dir = p.value(dir);
    target.server = p.value(server);
    target.user = p.value(user);
    target.password = p.value(password);
    const QString command = args.first();

    if (command == u"init") {
        QElapsedTimer clock;
        clock.start();
        admin::createSuite(target, p.isSet(demo), p.isSet(force), [](const QString& m) { out() << m << Qt::endl; });
        admin::writeConfig(target);
        out() << "Bancos de dados criados em " << target.dir << " (" << clock.elapsed() / 1000.0 << " s)" << Qt::endl;
        if (p.isSet(demo)) {
            const QString pass = admin::generatePassword();
            if (admin::setPassword(target, 1, pass))
                out() << "Administrador: código 1, senha " << pass << Qt::endl;
        }
        return 0;
    }
    if (command == u"passwd") {
        bool ok = false;
        const int code = args.value(1).toInt(&ok);
        if (!ok) {
            err() << "Informe o código do usuário: bensat-admin passwd CODIGO" << Qt::endl;
            return 2;
        }
        QString pass = p.value(newPassword);
        if (!p.isSet(newPassword)) {
            out() << "Nova senha: " << Qt::flush;
            std::string line;
            std::getline(std::cin, line);
            pass = QString::fromStdString(line);
        }
        if (pass.trimmed().isEmpty()) {
            err() << "A senha não pode ser vazia" << Qt::endl;
            return 2;
        }
        if (!admin::setPassword(target, code, pass)) {
            err() << "Usuário " << code << " não encontrado" << Qt::endl;
            return 1;
        }
        out() << "Senha do usuário " << code << " alterada" << Qt::endl;
        return 0;
    }
    if (command == u"seed") {
        bool ok = false;
        const qint64 n = p.value(assets).toLongLong(&ok);
        if (!ok || n <= 0) {
            err() << "Informe a quantidade: bensat-admin seed --assets N" << Qt::endl;
            return 2;
        }
        QElapsedTimer clock;
        clock.start();
        const auto r = admin::seedAssets(target, n, [](const QString& m) { out() << m << Qt::endl; });
        out() << r.assets << " bens e " << r.maintenance << " manutenções em " << clock.elapsed() / 1000.0 << " s" << Qt::endl;
        return 0;
    }
    err() << "Comando desconhecido: " << command << Qt::endl;
    p.showHelp(2);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bensat-admin"));
    try {
        return run(app);
    } catch (const db::DbError& e) {
        err() << "Erro do banco de dados (" << e.code() << "): " << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err() << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return 1;
}
