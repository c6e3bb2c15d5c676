#pragma once

// A suite of embedded databases for the benchmarks: the demo company plus N seeded assets,
// made once under $BENSAT_BENCH_DIR/assetsN and reused by every benchmark program. Suites
// live until releaseSuite() or the end of the program; a benchmark holds the reference
// suite() returns only while it runs.

#include <admin/Seed.h>
#include <admin/Suite.h>
#include <data/Prompter.h>
#include <data/Sgbd.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <report/Conventions.h>
#include <report/Registry.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace bench {

class StderrPrompter : public data::Prompter {
public:
    data::Button message(data::MessageKind, const QString& text, data::Buttons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return data::Button::Ok;
    }
    bool input(const QString&, const QString&, QString&, bool) override { return false; }
};

// A suite with the demo company and `assets` assets, and the report environment over it.
struct Suite {
    admin::Target target;
    StderrPrompter prompter;
    std::unique_ptr<data::TSGBD> sgbd;
    data::Session session{true, 1, QStringLiteral("Bench"), 0};
    std::unique_ptr<data::TDados> dados;
    std::unique_ptr<report::ReportEnv> env;

    explicit Suite(qint64 assets)
    {
        target.dir = qEnvironmentVariable("BENSAT_BENCH_DIR", QStringLiteral("/tmp/bensat-bench")) + QStringLiteral("/assets%1").arg(assets);
        // The marker names what the seed fills, so a suite seeded before it filled
        // suppliers, sub-groups and write-offs is made again.
        const QString ready = QDir(target.dir).filePath(QStringLiteral("ready-2"));
        if (!QFile::exists(ready)) {
            std::fprintf(stderr, "seeding %lld assets...\n", static_cast<long long>(assets));
            QDir(target.dir).removeRecursively();
            admin::createSuite(target, true, true);
            admin::seedAssets(target, assets);
            QFile(ready).open(QIODevice::WriteOnly);
        }
        data::TSGBD::Options o;
        o.exeDir = target.dir;
        o.dataDir = target.dir;
        o.prompter = &prompter;
        o.terminate = [] { throw std::runtime_error("configuração recusada"); };
        sgbd = std::make_unique<data::TSGBD>(o);
        sgbd->DataModuleCreate();
        dados = std::make_unique<data::TDados>(*sgbd, prompter, session);
        env = std::make_unique<report::ReportEnv>(report::ReportEnv{*sgbd, *dados, session.userName, QDateTime::currentDateTime(), {}});
        // Attaching the database and opening the company record happen once per session,
        // long before any report: neither side's timing should carry them.
        sgbd->transaction(data::Db::Bensat);
        report::readCompany(*dados);
    }
};

inline std::map<qint64, std::unique_ptr<Suite>>& suites()
{
    static std::map<qint64, std::unique_ptr<Suite>> all;
    return all;
}

inline Suite& suite(qint64 assets)
{
    auto& s = suites()[assets];
    if (!s)
        s = std::make_unique<Suite>(assets);
    return *s;
}

// The embedded engine locks a database to one process: a child process can only open it
// once this one has let go.
inline void releaseSuite(qint64 assets)
{
    suites().erase(assets);
}

} // namespace bench
