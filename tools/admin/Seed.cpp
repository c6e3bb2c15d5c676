#include "Seed.h"

#include <db/Statement.h>
#include <db/Transaction.h>

#include <QStringList>

namespace admin {

namespace {

const DatabaseInfo& assetDatabase()
{
    for (const DatabaseInfo& db : suiteDatabases())
        if (db.key == QLatin1String("bensat"))
            return db;
    throw std::logic_error("no asset database");
}

QList<qint64> keys(db::Transaction& tr, const QString& sql)
{
    db::Statement st(tr, sql);
    st.open();
    QList<qint64> out;
    while (st.fetch())
        out << st.asInt64(0);
    return out;
}

void ensureLookups(db::Transaction& tr)
{
    if (keys(tr, QStringLiteral("SELECT FIRST 1 FILIAL FROM FILIAL")).isEmpty())
        db::Statement::exec(tr, QStringLiteral("INSERT INTO FILIAL (FILIAL, DESCRICAO) VALUES (1, 'Unidade Principal')"));
    if (keys(tr, QStringLiteral("SELECT FIRST 1 SETOR FROM SETOR")).isEmpty()) {
        db::Statement ins(tr, QStringLiteral("INSERT INTO SETOR (DESCRICAO) VALUES (:D)"));
        for (const char* name : {"Recepção", "Pronto-Socorro", "UTI", "Centro Cirúrgico", "Farmácia", "Almoxarifado",
                                 "Radiologia", "Laboratório", "Administração", "Manutenção"}) {
            ins.setParam(QStringLiteral("D"), QString::fromUtf8(name));
            ins.execute();
        }
    }
    if (keys(tr, QStringLiteral("SELECT FIRST 1 GRUPO FROM GRUPOP")).isEmpty()) {
        db::Statement ins(tr, QStringLiteral("INSERT INTO GRUPOP (GRUPO, DESCRICAO, TAXADEPRECIA) VALUES (:G, :D, :T)"));
        const std::pair<const char*, double> groups[] = {{"Móveis e Utensílios", 10}, {"Equipamentos de Informática", 20},
                                                         {"Equipamentos Médico-Hospitalares", 10}, {"Máquinas e Equipamentos", 10},
                                                         {"Veículos", 20}};
        int code = 1;
        for (const auto& [name, rate] : groups) {
            ins.setParam(QStringLiteral("G"), code++);
            ins.setParam(QStringLiteral("D"), QString::fromUtf8(name));
            ins.setParam(QStringLiteral("T"), rate);
            ins.execute();
        }
    }
    tr.commitRetaining();
}

// DECODE(MOD(expr, n), 0, k0, 1, k1, ...) over keys read from the database.
QString pick(const QString& expr, const QList<qint64>& choices)
{
    QStringList parts;
    for (qsizetype i = 0; i < choices.size(); ++i)
        parts << QString::number(i) << QString::number(choices[i]);
    return QStringLiteral("DECODE(MOD(%1, %2), %3)").arg(expr).arg(choices.size()).arg(parts.join(QStringLiteral(", ")));
}

} // namespace

SeedResult seedAssets(const Target& target, qint64 count, const Progress& progress)
{
    db::Connection c = db::Connection::attach(target.params(assetDatabase()));
    db::Transaction tr(c);
    ensureLookups(tr);
    const QList<qint64> units = keys(tr, QStringLiteral("SELECT FILIAL FROM FILIAL ORDER BY 1"));
    const QList<qint64> sectors = keys(tr, QStringLiteral("SELECT SETOR FROM SETOR ORDER BY 1"));
    const QList<qint64> groups = keys(tr, QStringLiteral("SELECT GRUPO FROM GRUPOP ORDER BY 1"));

    // The loop runs in the server: one statement a batch, committed between batches.
    const QString block = QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE N INTEGER;
  DECLARE P DOUBLE PRECISION;
BEGIN
  WHILE (I < %1) DO
  BEGIN
    N = %2 + I;
    INSERT INTO BENSATONIO (NOME, MARCA, GRUPO, SETOR, UNIDADE, PLACA, SERIAL, VALOR, RESIDUAL, VIDAUTIL,
                            COMPRA, ESTADO, CONTABIL, SELECAO, USER1, DATA1)
    VALUES (
      DECODE(MOD(:N, 12), 0, 'Cadeira', 1, 'Mesa', 2, 'Monitor', 3, 'Computador', 4, 'Impressora', 5, 'Armário',
             6, 'Maca', 7, 'Desfibrilador', 8, 'Ventilador Pulmonar', 9, 'Geladeira', 10, 'Estante', 11, 'Bomba de Infusão')
        || ' ' || DECODE(MOD(:N / 12, 8), 0, 'Hospitalar', 1, 'de Aço', 2, 'Portátil', 3, 'Digital', 4, 'Executiva',
             5, 'Clínica', 6, 'Compacta', 7, 'Industrial') || ' ' || :N,
      DECODE(MOD(:N, 6), 0, 'Dell', 1, 'HP', 2, 'Philips', 3, 'Fami', 4, 'Mindray', 5, 'Electrolux'),
      %3, %4, %5,
      'S' || :N, 'SN' || (:N * 7919), 100 + MOD(:N * 37, 9900), 10, 10,
      CAST('2016-01-01' AS DATE) + MOD(:N * 13, 3650),
      DECODE(MOD(:N, 3), 0, 'Bom', 1, 'Regular', 2, 'Novo'), 'S', 'N', 1, CAST('NOW' AS DATE))
    RETURNING PRODUTO INTO :P;
    IF (MOD(:N, 4) = 0) THEN
      INSERT INTO MANUTENCAO (BENSATONIO, DATA, DESCRICAO, VALOR)
      VALUES (:P, CAST('2024-01-01' AS DATE) + MOD(:N, 700), 'Manutenção preventiva', 50 + MOD(:N, 400));
    I = I + 1;
  END
END)");

    SeedResult result;
    const qint64 batch = 20000;
    qint64 done = 0;
    while (done < count) {
        const qint64 n = qMin(batch, count - done);
        const qint64 base = c.generatorValue(tr, QStringLiteral("GEN_BENSATONIO")) + 1;
        const QString sql = block.arg(n).arg(base)
                                .arg(pick(QStringLiteral(":N"), groups), pick(QStringLiteral(":N / 3"), sectors),
                                     pick(QStringLiteral(":N / 7"), units));
        db::Statement(tr, sql, db::ParamStyle::Raw).execute();
        tr.commitRetaining();
        for (qint64 k = base; k < base + n; ++k)
            result.maintenance += (k % 4 == 0) ? 1 : 0;
        done += n;
        result.assets = done;
        if (progress)
            progress(QStringLiteral("%1 de %2 bens").arg(done).arg(count));
    }
    tr.commit();
    return result;
}

} // namespace admin
