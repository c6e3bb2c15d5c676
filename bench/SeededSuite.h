#pragma once

// The seeded suite the benchmarks run on: the demo databases plus `assets` synthetic assets
// (and, where asked, synthetic users and agenda calls), made once under
// $BENSAT_BENCH_DIR/<name><assets> and opened through its config.ini, with the report
// environment over it. Owns its connections and the prompter they answer through.

#include <admin/Seed.h>
#include <admin/Suite.h>
#include <data/Sgbd.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <report/Conventions.h>
#include <report/Registry.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace bench {

// What a suite seeds besides its assets: users first, then calls among them, then items of
// the image bank for one owner key.
struct ExtraSeed {
    qint64 users = 0, agenda = 0;
    qint64 images = 0;
    QString imagesOwner;
};

struct SeededSuite {
    std::unique_ptr<data::Prompter> prompter;
    admin::Target target;
    std::unique_ptr<data::TSGBD> sgbd;
    data::Session session{true, 1, QStringLiteral("Bench"), 0};
    std::unique_ptr<data::TDados> dados;
    std::unique_ptr<report::ReportEnv> env;

    SeededSuite(const QString& name, qint64 assets, std::unique_ptr<data::Prompter> answers, ExtraSeed extra = {})
        : prompter(std::move(answers))
    {
        target.dir = qEnvironmentVariable("BENSAT_BENCH_DIR", QStringLiteral("/tmp/bensat-bench")) + u'/' + name + QString::number(assets);
        // The marker names what the seed fills, so a suite seeded before it filled
        // suppliers, sub-groups and write-offs is made again.
        const QString ready = QDir(target.dir).filePath(QStringLiteral("ready-2"));
        if (!QFile::exists(ready)) {
            std::fprintf(stderr, "seeding %lld assets...\n", static_cast<long long>(assets));
            QDir(target.dir).removeRecursively();
            admin::createSuite(target, true, true);
            admin::seedAssets(target, assets);
            if (extra.users > 0 || extra.agenda > 0)
                std::fprintf(stderr, "seeding %lld users and %lld calls...\n", static_cast<long long>(extra.users),
                             static_cast<long long>(extra.agenda));
            if (extra.users > 0)
                admin::seedUsers(target, extra.users);
            if (extra.agenda > 0)
                admin::seedAgenda(target, extra.agenda);
            if (extra.images > 0) {
                std::fprintf(stderr, "seeding %lld images of %s...\n", static_cast<long long>(extra.images), qPrintable(extra.imagesOwner));
                admin::seedImages(target, extra.images, extra.imagesOwner);
            }
            QFile(ready).open(QIODevice::WriteOnly);
        }
        data::TSGBD::Options o;
        o.exeDir = target.dir;
        o.dataDir = target.dir;
        o.prompter = prompter.get();
        o.terminate = [] { throw std::runtime_error("configuração recusada"); };
        sgbd = std::make_unique<data::TSGBD>(o);
        sgbd->DataModuleCreate();
        dados = std::make_unique<data::TDados>(*sgbd, *prompter, session);
        env = std::make_unique<report::ReportEnv>(report::ReportEnv{*sgbd, *dados, session.userName, QDateTime::currentDateTime(), {}});
        // Attaching the database and opening the company record happen once per session,
        // long before anything is timed: neither side's timing should carry them.
        sgbd->transaction(data::Db::Bensat);
        report::readCompany(*dados);
    }
};

} // namespace bench
