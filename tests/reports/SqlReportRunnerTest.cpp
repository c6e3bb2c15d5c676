#include "support/SuiteFixture.h"

#include <reports/SqlReportRunner.h>

#include <db/DbError.h>
#include <db/Statement.h>

#include <gtest/gtest.h>
#include <thread>

using reports::SqlReportError;
using reports::SqlReportRunner;

namespace {

class SqlReportRunnerTest : public testsupport::SuiteFixture {
protected:
    SqlReportRunnerTest() : SuiteFixture(true) {}

    QVariantList owner(const QString& sql)
    {
        db::Transaction& tr = sgbd->transaction(data::Db::Bensat);
        tr.commit();
        QVariantList row = testsupport::firstRow(tr, sql);
        tr.commit();
        return row;
    }

    // What a run may not change, read as the databases' owner.
    QVariantList registry()
    {
        return owner(QStringLiteral("SELECT (SELECT COUNT(*) FROM BENSATONIO), GEN_ID(GEN_BENSATONIO, 0), "
                                    "(SELECT COUNT(*) || '/' || SUM(SETOR) FROM SETOR) FROM RDB$DATABASE"));
    }

    QString refusal(const QString& sql, const QVariantMap& values = {})
    {
        try {
            runner.run(sql, values);
        } catch (const SqlReportError& e) {
            return e.message();
        }
        return QStringLiteral("(ran)");
    }

    // Cancelling waits for the server to be running the statement, as the owner sees it in
    // the monitoring tables.
    void untilTheServerRunsIt()
    {
        for (;;) {
            const QVariantList running = owner(QStringLiteral(
                "SELECT COUNT(*) FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID = S.MON$ATTACHMENT_ID "
                "WHERE A.MON$USER = 'BENSAT_CONSULTA' AND S.MON$STATE = 1"));
            if (running.value(0).toLongLong() > 0)
                return;
            std::this_thread::yield();
        }
    }

    SqlReportRunner runner{sgbd->queryParams()};
};

TEST_F(SqlReportRunnerTest, ChangesNothingWhateverTheStatement)
{
    const QVariantList before = registry();
    ASSERT_EQ(before.value(0).toLongLong(), 200);

    const QString notOne = SqlReportRunner::kNotOneSelect;
    const struct {
        const char* sql;
        QString expected; // empty: any refusal
    } cases[] = {
        {"DELETE FROM BENSATONIO", notOne},
        {"  /* limpa */ update BENSATONIO SET VALOR = 0", notOne},
        {"INSERT INTO SETOR (SETOR, DESCRICAO) VALUES (900, 'X') RETURNING SETOR", notOne},
        {"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN DELETE FROM BENSATONIO; N = 1; SUSPEND; END", notOne},
        {"EXECUTE PROCEDURE QUALQUER", notOne},
        {"SET GENERATOR GEN_BENSATONIO TO 5", notOne},
        {"DROP TABLE SETOR", notOne},
        {"COMMIT", notOne},
        {"SELECT SETOR FROM SETOR FOR UPDATE", notOne},
        {"SELECT 1 FROM RDB$DATABASE; DELETE FROM BENSATONIO", {}},
        {"SELECT GEN_ID(GEN_BENSATONIO, 1000) FROM RDB$DATABASE", SqlReportRunner::kNoAccess + "GEN_BENSATONIO"},
        {"SELECT NEXT VALUE FOR GEN_SETOR FROM RDB$DATABASE", SqlReportRunner::kNoAccess + "GEN_SETOR"},
        {"  -- nada\n  ", SqlReportRunner::kEmpty},
        {"(SELECT 1 FROM RDB$DATABASE)", notOne},
    };
    for (const auto& c : cases) {
        const QString message = refusal(QString::fromUtf8(c.sql));
        if (c.expected.isEmpty())
            EXPECT_NE(message, QStringLiteral("(ran)")) << c.sql;
        else
            EXPECT_EQ(message, c.expected) << c.sql;
    }
    EXPECT_EQ(registry(), before);
}

TEST_F(SqlReportRunnerTest, RunsOneSelectAndSeesOnlyItsOwnSession)
{
    const QVariantList perSector = owner(QStringLiteral("SELECT COUNT(DISTINCT SETOR) FROM BENSATONIO"));
    for (const char* sql : {"/* por setor */ SELECT SETOR, COUNT(*) FROM BENSATONIO GROUP BY SETOR ;",
                            "with s as (select setor from bensatonio) select setor, count(*) from s group by setor"}) {
        const auto r = runner.run(QString::fromUtf8(sql));
        EXPECT_EQ(static_cast<long long>(r.rows.size()), perSector.value(0).toLongLong()) << sql;
        EXPECT_FALSE(r.truncated);
    }

    const auto capped = runner.run(QStringLiteral("SELECT PRODUTO FROM BENSATONIO"), {}, 150);
    EXPECT_EQ(capped.rows.size(), 150u);
    EXPECT_TRUE(capped.truncated);

    // The owner's own attachment is open beside the runner's.
    owner(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_EQ(runner.run(QStringLiteral("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS")).rows.size(), 1u);
    EXPECT_LE(runner.run(QStringLiteral("SELECT SEC$USER_NAME FROM SEC$USERS")).rows.size(), 1u);
}

TEST_F(SqlReportRunnerTest, BindsValuesWithTheServersTypes)
{
    const QVariantList firstDay = owner(QStringLiteral("SELECT FIRST 1 COMPRA FROM BENSATONIO WHERE COMPRA IS NOT NULL "
                                                       "AND EXTRACT(DAY FROM COMPRA) < 13 ORDER BY COMPRA"));
    const QDate day = firstDay.value(0).toDateTime().date();
    ASSERT_TRUE(day.isValid());
    const QVariantList expected =
        owner(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE COMPRA >= '%1' AND COMPRA < '%2'")
                  .arg(day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate)));

    // A day before the 13th read month-first would find another day's assets.
    const QString sql = QStringLiteral("SELECT PRODUTO FROM BENSATONIO WHERE COMPRA BETWEEN :DATA1 AND :data2 "
                                       "/* :usuario only in a comment */ AND NOME <> ':data3'");
    EXPECT_EQ(SqlReportRunner::parameters(sql), QStringList({QStringLiteral("DATA1"), QStringLiteral("DATA2")}));
    const auto r = runner.run(sql, {{QStringLiteral("data1"), day}, {QStringLiteral("DATA2"), QDateTime(day, QTime(23, 59, 59))}});
    EXPECT_EQ(static_cast<long long>(r.rows.size()), expected.value(0).toLongLong());

    const auto text = runner.run(QStringLiteral("SELECT CAST(:data1 AS VARCHAR(10)) FROM RDB$DATABASE "
                                                "WHERE CAST(:nome AS VARCHAR(20)) = 'D''AVILA'"),
                                 {{QStringLiteral("data1"), QDate(2020, 3, 5)}, {QStringLiteral("nome"), QStringLiteral("D'AVILA")}});
    ASSERT_EQ(text.rows.size(), 1u);
    // A date for a text parameter goes in ISO order: cast back to a date it is 5 March, not
    // 3 May as "05/03/2020" would be read.
    EXPECT_EQ(text.rows[0].value(0).toString(), QStringLiteral("2020-03-05"));

    // Only one of a pair given: the other is null, so nothing is between them.
    EXPECT_TRUE(runner.run(sql, {{QStringLiteral("data1"), day}}).rows.empty());
    EXPECT_THROW(runner.run(QStringLiteral("SELECT 1 FROM BENSATONIO WHERE SETOR = :valor"), {{QStringLiteral("valor"), QStringLiteral("abc")}}),
                 db::UsageError);
}

TEST_F(SqlReportRunnerTest, CancelStopsALongStatementAndTheNextRunWorks)
{
    QString message;
    std::thread worker([&] { message = refusal(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO A, BENSATONIO B, BENSATONIO C, BENSATONIO D")); });
    untilTheServerRunsIt();
    runner.cancel();
    worker.join();
    EXPECT_EQ(message, SqlReportRunner::kCancelled);
    EXPECT_EQ(runner.run(QStringLiteral("SELECT COUNT(*) FROM SETOR")).rows.size(), 1u);

    // A cancel when nothing runs leaves the next run alone.
    runner.cancel();
    EXPECT_EQ(runner.run(QStringLiteral("SELECT COUNT(*) FROM SETOR")).rows.size(), 1u);
}

TEST_F(SqlReportRunnerTest, AnAttachmentLostBetweenRunsIsAttachedAgain)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM SETOR");
    const QVariant sectors = runner.run(sql).rows.at(0).value(0);
    // The server drops the kept attachment, as a restart or an administrator would.
    db::Transaction& tr = sgbd->transaction(data::Db::Bensat);
    tr.commit();
    EXPECT_EQ(db::Statement::exec(tr, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$USER = 'BENSAT_CONSULTA'")), 1u);
    tr.commit();
    const auto again = runner.run(sql);
    ASSERT_EQ(again.rows.size(), 1u);
    EXPECT_EQ(again.rows[0].value(0), sectors);
    EXPECT_EQ(terminated, 0);
}

TEST_F(SqlReportRunnerTest, AFailedAttachmentIsTheRunnersOwnMessage)
{
    db::ConnectionParams wrong = sgbd->queryParams();
    wrong.database += QStringLiteral(".nenhum");
    SqlReportRunner lost(wrong);
    try {
        lost.run(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        ADD_FAILURE() << "ran";
    } catch (const SqlReportError& e) {
        EXPECT_TRUE(e.message().startsWith(SqlReportRunner::kCannotAttach + u'\r')) << e.message().toStdString();
        ASSERT_TRUE(e.server().has_value());
    }
    EXPECT_EQ(terminated, 0);
}

TEST_F(SqlReportRunnerTest, TheQueryUserReadsEveryAssetTableAndChangesNone)
{
    // Past the runner's own checks: the server itself refuses, even in a writable transaction.
    db::Connection c = db::Connection::attach(sgbd->queryParams());
    db::Transaction tr(c);
    const QStringList tables = [&] {
        db::Transaction& own = sgbd->transaction(data::Db::Bensat);
        db::Statement st(own, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        st.open();
        QStringList out;
        while (st.fetch())
            out << st.asString(0);
        return out;
    }();
    ASSERT_TRUE(tables.contains(QStringLiteral("BENSATONIO")));
    for (const QString& t : tables)
        EXPECT_NO_THROW(db::Statement::exec(tr, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t))) << t.toStdString();

    for (const char* sql : {"DELETE FROM BENSATONIO", "UPDATE SETOR SET DESCRICAO = 'X'",
                            "INSERT INTO SETOR (SETOR, DESCRICAO) VALUES (900, 'X')",
                            "SELECT GEN_ID(GEN_BENSATONIO, 1) FROM RDB$DATABASE", "SET GENERATOR GEN_SETOR TO 1",
                            "EXECUTE BLOCK AS BEGIN DELETE FROM SETOR; END"}) {
        try {
            db::Statement::exec(tr, QString::fromUtf8(sql));
            ADD_FAILURE() << "ran: " << sql;
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.hasCode(335544352)) << sql << ": " << e.message().toStdString();
        }
    }
    tr.rollback();

    // It holds SELECT and nothing more.
    const QVariantList grants = owner(QStringLiteral(
        "SELECT COUNT(DISTINCT P.RDB$RELATION_NAME), SUM(IIF(P.RDB$PRIVILEGE = 'S', 0, 1)) FROM RDB$USER_PRIVILEGES P "
        "WHERE P.RDB$USER = 'BENSAT_CONSULTA'"));
    EXPECT_EQ(grants.value(0).toLongLong(), tables.size());
    EXPECT_EQ(grants.value(1).toLongLong(), 0);
}

} // namespace

#include <reports/SqlReportJob.h>
#include <reports/SqlResultModel.h>

#include <QCoreApplication>
#include <QEventLoop>

namespace {

class SqlReportJobTest : public SqlReportRunnerTest {
protected:
    // Runs the event loop until the job reports; returns the failure message, empty on success.
    QString outcome(reports::SqlReportJob& job)
    {
        QString message;
        QEventLoop loop;
        QObject::connect(&job, &reports::SqlReportJob::finished, &loop, &QEventLoop::quit);
        QObject::connect(&job, &reports::SqlReportJob::failed, &loop, [&](const QString& m) {
            message = m;
            loop.quit();
        });
        loop.exec();
        return message;
    }

    int argc = 1;
    char arg0[8] = "test";
    char* argv[1] = {arg0};
    QCoreApplication app{argc, argv};
};

TEST_F(SqlReportJobTest, AFailedOrCancelledRunKeepsThePreviousResult)
{
    reports::SqlReportJob job(sgbd->queryParams());
    ASSERT_TRUE(job.start(QStringLiteral("SELECT SETOR FROM SETOR")));
    EXPECT_FALSE(job.start(QStringLiteral("SELECT 1 FROM RDB$DATABASE"))); // one run at a time
    EXPECT_EQ(outcome(job), QString());
    const size_t sectors = job.result().rows.size();
    ASSERT_GT(sectors, 1u);

    for (const char* sql : {"DELETE FROM SETOR", "SELECT NAO_EXISTE FROM SETOR"}) {
        ASSERT_TRUE(job.start(QString::fromUtf8(sql)));
        EXPECT_NE(outcome(job), QString()) << sql;
        EXPECT_EQ(job.result().rows.size(), sectors) << sql;
        EXPECT_EQ(job.resultSql(), QStringLiteral("SELECT SETOR FROM SETOR"));
    }

    ASSERT_TRUE(job.start(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO A, BENSATONIO B, BENSATONIO C, BENSATONIO D")));
    untilTheServerRunsIt();
    job.cancel();
    EXPECT_EQ(outcome(job), SqlReportRunner::kCancelled);
    EXPECT_EQ(job.result().rows.size(), sectors);
}

TEST_F(SqlReportJobTest, RowsComeInBatchesAsTheGridScrollsUpToTheCap)
{
    reports::SqlReportJob job(sgbd->queryParams());
    reports::SqlResultModel model;
    model.follow(&job);
    // 200 assets times every sector: far more than the cap.
    const QString sql = QStringLiteral("SELECT B.PRODUTO, S.SETOR FROM BENSATONIO B, SETOR S ORDER BY 1, 2");
    const int cap = 1000;
    ASSERT_TRUE(job.start(sql, {}, cap));
    ASSERT_EQ(outcome(job), QString());
    model.setResult(&job.result(), {});
    EXPECT_EQ(job.result().rows.size(), static_cast<size_t>(reports::SqlReportJob::kBatch));
    EXPECT_EQ(model.rowCount(), reports::SqlReportJob::kBatch);
    ASSERT_TRUE(model.canFetchMore({}));

    // A refused run leaves the rows read so far and the cursor they came from.
    ASSERT_TRUE(job.start(QStringLiteral("DELETE FROM SETOR")));
    EXPECT_EQ(outcome(job), SqlReportRunner::kNotOneSelect);
    EXPECT_TRUE(model.canFetchMore({}));

    int batches = 0;
    while (model.canFetchMore({})) {
        QEventLoop loop;
        QObject::connect(&job, &reports::SqlReportJob::grew, &loop, &QEventLoop::quit);
        QObject::connect(&job, &reports::SqlReportJob::failed, &loop, &QEventLoop::quit);
        model.fetchMore({});
        loop.exec();
        ++batches;
    }
    EXPECT_EQ(batches, cap / reports::SqlReportJob::kBatch - 1);
    EXPECT_EQ(model.rowCount(), cap);
    EXPECT_EQ(job.result().rows.size(), static_cast<size_t>(cap));
    EXPECT_TRUE(job.result().truncated);
    // Each batch follows on from the last: no row lost or read twice.
    const auto& rows = job.result().rows;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto key = [&](size_t r) { return std::pair(rows[r].value(0).toLongLong(), rows[r].value(1).toLongLong()); };
        ASSERT_LT(key(i - 1), key(i)) << i;
    }

    // A new run starts from its own first batch.
    ASSERT_TRUE(job.start(QStringLiteral("SELECT SETOR FROM SETOR")));
    ASSERT_EQ(outcome(job), QString());
    model.setResult(&job.result(), {});
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_LT(model.rowCount(), reports::SqlReportJob::kBatch);
}

} // namespace
