/*
 * Fills a suite's databases with synthetic data for load tests: assets with maintenance, users
 * with access rights, agenda calls with technicians, assets and history, and stored pictures and
 * documents. Each seeder first makes sure the lookup rows it refers to exist and reads their keys
 * into lists. It turns those lists into SQL expressions that the server evaluates for each row.
 * The rows are generated inside the server by EXECUTE BLOCK loops, one statement per batch,
 * committed between batches. Every choice comes from arithmetic on the row number, not from
 * randomness.
 */
#include "Seed.h"

#include <db/DbError.h>
#include <db/Statement.h>
#include <db/Transaction.h>

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace admin {

namespace {

// An unknown key comes from this code, not from the user, so it is a logic_error.
const DatabaseInfo& database(QLatin1String key)
{
    for (const DatabaseInfo& db : suiteDatabases())
        if (db.key == key)
            return db;
    throw std::logic_error("no such database in the suite");
}

// Collects the first column of a query as 64-bit keys, in the query's order. Callers treat an
// empty list as an empty table.
QList<qint64> keys(db::Transaction& tr, const QString& sql)
{
    db::Statement st(tr, sql);
    st.open();
    QList<qint64> out;
    while (st.fetch())
        out << st.asInt64(0);
    return out;
}

// Each lookup table gets its defaults only when it has no row at all, so a rerun or a database
// with real data keeps what it has. commitRetaining at the end makes the rows durable while the
// caller goes on using the same transaction.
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
        // Group codes are given explicitly from 1 in array order; sectors and sub-groups take the
        // keys the database assigns.
        int code = 1;
        for (const auto& [name, rate] : groups) {
            ins.setParam(QStringLiteral("G"), code++);
            ins.setParam(QStringLiteral("D"), QString::fromUtf8(name));
            ins.setParam(QStringLiteral("T"), rate);
            ins.execute();
        }
    }
    if (keys(tr, QStringLiteral("SELECT FIRST 1 GRUPO FROM GRUPO1")).isEmpty()) {
        // Two sub-groups under each group, and one offered under every group.
        db::Statement ins(tr, QStringLiteral("INSERT INTO GRUPO1 (DESCRICAO, GRUPOP) VALUES (:D, :G)"));
        for (qint64 g : keys(tr, QStringLiteral("SELECT GRUPO FROM GRUPOP ORDER BY 1")))
            for (const char* name : {"Linha A", "Linha B"}) {
                ins.setParam(QStringLiteral("D"), QStringLiteral("%1 - grupo %2").arg(QLatin1String(name)).arg(g));
                ins.setParam(QStringLiteral("G"), g);
                ins.execute();
            }
        ins.setParam(QStringLiteral("D"), QStringLiteral("Diversos"));
        // A null GRUPOP makes Diversos the shared sub-group that subGroupPick offers under every
        // group.
        ins.setParam(QStringLiteral("G"), QVariant());
        ins.execute();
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

// The warehouse registry's suppliers, with synthetic ones added until there are `wanted`.
QList<qint64> ensureSuppliers(const Target& target, int wanted)
{
    // Works in its own connection to the warehouse database and commits there, apart from the
    // caller's transaction.
    db::Connection c = db::Connection::attach(target.params(database(QLatin1String("almoxa"))));
    db::Transaction tr(c);
    const QString supplierKeys = QStringLiteral("SELECT FORNECEDOR FROM CADASTRO WHERE TIPO IN ('Fornecedor', 'Ambos') ORDER BY 1");
    QList<qint64> out = keys(tr, supplierKeys);
    if (out.size() < wanted) {
        db::Statement ins(tr, QStringLiteral("INSERT INTO CADASTRO (NOME, TIPO, ATIVO, CODIGO, A_CODIGO1) VALUES (:NOME, 'Fornecedor', 'S', 1, 1)"));
        for (qsizetype i = out.size(); i < wanted; ++i) {
            // Numbers continue from the current count, padded to four digits; with 150 suppliers
            // the first name added ends in 0151.
            ins.setParam(QStringLiteral("NOME"), QStringLiteral("Fornecedor Sintético %1 Ltda").arg(i + 1, 4, 10, QLatin1Char('0')));
            ins.execute();
        }
        // Read again after inserting, so the list holds the keys the database gave the new rows.
        out = keys(tr, supplierKeys);
    }
    tr.commit();
    return out;
}

// The sub-group of each seeded asset: one of its group's own (or the shared ones), none
// when the group has none.
QString subGroupPick(db::Transaction& tr, const QList<qint64>& groups)
{
    QStringList parts;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        db::Statement st(tr, QStringLiteral("SELECT GRUPO FROM GRUPO1 WHERE GRUPOP = :G OR GRUPOP IS NULL ORDER BY 1"));
        st.setParam(QStringLiteral("G"), groups[i]);
        st.open();
        QList<qint64> own;
        while (st.fetch())
            own << st.asInt64(0);
        parts << QString::number(i) << (own.isEmpty() ? QStringLiteral("NULL") : pick(QStringLiteral("(:N / 5)"), own));
    }
    return QStringLiteral("DECODE(MOD(:N, %1), %2)").arg(groups.size()).arg(parts.join(QStringLiteral(", ")));
}


// "VAR = the code at MOD(index, n) of codes;" for a PSQL block declaring K: each run of
// consecutive codes is one branch, so thousands of users or assets take a few branches.
QString spread(const QString& var, const QString& index, const QList<qint64>& codes)
{
    if (codes.isEmpty())
        return var + QStringLiteral(" = NULL;");
    QString branches;
    qsizetype start = 0;
    for (qsizetype i = 1; i < codes.size(); ++i)
        if (codes[i] != codes[i - 1] + 1) {
            branches += QStringLiteral(" WHEN :K < %1 THEN %2 + :K - %3").arg(i).arg(codes[start]).arg(start);
            start = i;
        }
    const QString last = QStringLiteral("%1 + :K - %2").arg(codes[start]).arg(start);
    return QStringLiteral("K = MOD(%1, %2);\n    %3 = %4;")
        .arg(index)
        .arg(codes.size())
        .arg(var, branches.isEmpty() ? last : QStringLiteral("CASE%1 ELSE %2 END").arg(branches, last));
}

// Active professionals of the agenda, a few created when the registry has none.
QList<qint64> ensureProfessionals(db::Transaction& tr)
{
    // IS DISTINCT FROM 'N' counts a null ATIVO as active.
    const QString active = QStringLiteral("SELECT FORNECEDOR FROM TECNICO WHERE ATIVO IS DISTINCT FROM 'N' ORDER BY 1");
    if (keys(tr, active).isEmpty()) {
        db::Statement ins(tr, QStringLiteral("INSERT INTO TECNICO (NOME, ATIVO, TIPO) VALUES (:N, 'S', :T)"));
        for (const char* name : {"ANA PAULA REZENDE", "CARLOS EDUARDO NUNES", "DANIELA FONSECA", "EDSON MARQUES",
                                 "TECNOMED ENGENHARIA CLÍNICA LTDA", "FRIOTEC REFRIGERAÇÃO LTDA"}) {
            const QString n = QString::fromUtf8(name);
            ins.setParam(QStringLiteral("N"), n);
            // Names ending in LTDA are entered as external, the others as internal.
            ins.setParam(QStringLiteral("T"), n.endsWith(QStringLiteral("LTDA")) ? QStringLiteral("Externo") : QStringLiteral("Interno"));
            ins.execute();
        }
    }
    if (keys(tr, QStringLiteral("SELECT FIRST 1 INDICE FROM CLASSEF")).isEmpty()) {
        db::Statement ins(tr, QStringLiteral("INSERT INTO CLASSEF (DESCRICAO) VALUES (:D)"));
        for (const char* name : {"Hardware", "Elétrica", "Climatização", "Equipamento Médico", "Mobiliário"}) {
            ins.setParam(QStringLiteral("D"), QString::fromUtf8(name));
            ins.execute();
        }
    }
    // The new rows are committed, and only then is the list read, so it includes them.
    tr.commitRetaining();
    return keys(tr, active);
}

// Enough suppliers for a supplier-grouped report to have many groups, few enough that a
// registry of a real hospital looks like this.
constexpr int kSuppliers = 200;

// A small picture: smooth shading around a bright spot, different for each seed, so it
// decodes like a photograph while keeping its JPEG to a few kilobytes.
QByteArray samplePicture(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The spot sits at 2/8 to 6/8 of the width and 2/6 to 4/6 of the height, depending on seed.
    // Light falls linearly from 255 at the spot to 0 at a squared distance of reach. For 160x120
    // with seed 0: cx 40, cy 40 and reach 6400 + 3600 = 10000. A pixel at squared distance 5000
    // gets 255 - 127 = 128.
    const int cx = width * (2 + seed % 5) / 8, cy = height * (2 + seed % 3) / 6;
    const qint64 reach = qint64(width) * width / 4 + qint64(height) * height / 4;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const qint64 d = qint64(x - cx) * (x - cx) + qint64(y - cy) * (y - cy);
            const int light = int(255 - std::min<qint64>(255, d * 255 / reach));
            // Each channel stays within 0 to 255: red at most 199 + 55, green at most 200 + 55 and
            // blue at most 169 + 63 + 19.
            line[x] = qRgb(x * 200 / width + seed * 37 % 56, light * 200 / 255 + seed * 23 % 56, y * 170 / height + light / 4 + seed * 11 % 20);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding needs the JPEG image plugin; without it the seeder stops with an exception, not an
    // empty picture.
    if (!image.save(&buffer, "JPEG", 75))
        throw std::runtime_error("no JPEG encoder available");
    return bytes;
}

// A one-page PDF with a line of text, written out by hand (objects and cross-reference table).
QByteArray samplePdf(int number)
{
    const QByteArray text = "BT /F1 18 Tf 72 760 Td (Documento digitalizado " + QByteArray::number(number) + ") Tj ET";
    // Objects are numbered from 1 in list order, so "2 0 R" refers to the second entry. The
    // stream's Length is the byte count of the text.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each offset is taken before its object is appended, so it points at the "N 0 obj" line
        // that the cross-reference table needs.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) +
           "\n%%EOF\n";
    return pdf;
}

} // namespace

SeedResult seedAssets(const Target& target, qint64 count, const Progress& progress)
{
    // Lookups are ensured and their keys read once. Each batch of up to 20000 rows then numbers
    // its assets from the generator's next value.
    db::Connection c = db::Connection::attach(target.params(database(QLatin1String("bensat"))));
    db::Transaction tr(c);
    ensureLookups(tr);
    const QList<qint64> units = keys(tr, QStringLiteral("SELECT FILIAL FROM FILIAL ORDER BY 1"));
    const QList<qint64> sectors = keys(tr, QStringLiteral("SELECT SETOR FROM SETOR ORDER BY 1"));
    const QList<qint64> groups = keys(tr, QStringLiteral("SELECT GRUPO FROM GRUPOP ORDER BY 1"));
    const QString subGroups = subGroupPick(tr, groups);
    const QList<qint64> suppliers = ensureSuppliers(target, kSuppliers);

    // The loop runs in the server: one statement a batch, committed between batches.
    const QString block = QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE N INTEGER;
  DECLARE P DOUBLE PRECISION;
  DECLARE C DATE;
BEGIN
  WHILE (I < %1) DO
  BEGIN
    N = %2 + I;
    C = CAST('2016-01-01' AS DATE) + MOD(:N * 13, 3650);
    INSERT INTO BENSATONIO (NOME, MARCA, GRUPO, GRUPO1, SETOR, UNIDADE, CLIFOR, PLACA, PLACA2, PLACA3, SERIAL,
                            VALOR, RESIDUAL, VIDAUTIL, COMPRA, DATATOMBO, BAIXA, ESTADO, CONTABIL, SELECAO,
                            USER1, DATA1)
    VALUES (
      DECODE(MOD(:N, 12), 0, 'Cadeira', 1, 'Mesa', 2, 'Monitor', 3, 'Computador', 4, 'Impressora', 5, 'Armário',
             6, 'Maca', 7, 'Desfibrilador', 8, 'Ventilador Pulmonar', 9, 'Geladeira', 10, 'Estante', 11, 'Bomba de Infusão')
        || ' ' || DECODE(MOD(:N / 12, 8), 0, 'Hospitalar', 1, 'de Aço', 2, 'Portátil', 3, 'Digital', 4, 'Executiva',
             5, 'Clínica', 6, 'Compacta', 7, 'Industrial') || ' ' || :N,
      DECODE(MOD(:N, 6), 0, 'Dell', 1, 'HP', 2, 'Philips', 3, 'Fami', 4, 'Mindray', 5, 'Electrolux'),
      %3, %6, %4, %5, IIF(MOD(:N, 17) = 0, NULL, %7),
      'S' || :N, IIF(MOD(:N, 5) = 0, 'A' || MOD(:N, 10000000), NULL), IIF(MOD(:N, 11) = 0, 'B' || MOD(:N, 10000000), NULL),
      'SN' || (:N * 7919), 100 + MOD(:N * 37, 9900), 10, 10,
      :C, :C + MOD(:N, 30), IIF(MOD(:N, 13) = 0, CAST(:C AS TIMESTAMP) + 365 + MOD(:N, 1500) + 0.375, NULL),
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
        // Read before each batch, after the previous batch's commit, so the batch starts one past
        // the generator's current value.
        const qint64 base = c.generatorValue(tr, QStringLiteral("GEN_BENSATONIO")) + 1;
        const QString sql = block.arg(n).arg(base)
                                .arg(pick(QStringLiteral(":N"), groups), pick(QStringLiteral(":N / 3"), sectors),
                                     pick(QStringLiteral(":N / 7"), units), subGroups, pick(QStringLiteral(":N / 11"), suppliers));
        db::Statement(tr, sql, db::ParamStyle::Raw).execute();
        // Committing between batches makes each batch durable while the same transaction carries
        // on to the next one.
        tr.commitRetaining();
        // Maintenance rows are counted on the client with the block's own rule over the same N
        // values, so no query is needed.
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

// Department 1 is written with UPDATE OR INSERT, so a rerun does not collide with it. Profiles are
// topped up to 20, each granted every program in PROGRAMASP. Users then come in batches of 500,
// each batch in a transaction of its own. Each batch starts after the highest CODIGO, or at 2 on
// an empty table, so reruns append. Returns the number of users created.
qint64 seedUsers(const Target& target, qint64 count, const Progress& progress)
{
    db::Connection c = db::Connection::attach(target.params(database(QLatin1String("fatura"))));
    db::Transaction tr(c);
    db::Statement::exec(tr, QStringLiteral("UPDATE OR INSERT INTO DEPTO (DEPTO, NOME) VALUES (1, 'Administração') MATCHING (DEPTO)"));
    // Profiles first, then users in server-side batches committed between them.
    db::Statement(tr, QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE F INTEGER;
BEGIN
  WHILE ((SELECT COUNT(*) FROM FUNCAO) < 20) DO
  BEGIN
    INSERT INTO FUNCAO (NOME) VALUES ('Perfil sintético') RETURNING FUNCAO INTO :F;
    UPDATE FUNCAO SET NOME = 'Perfil sintético ' || :F WHERE FUNCAO = :F;
    INSERT INTO PERFILAP (FUNCAO, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, CACHES)
      SELECT :F, PROGRAMA, 'S', 'N', 'N', 'S', 'N' FROM PROGRAMASP;
  END
END)"), db::ParamStyle::Raw).execute();
    // Profiles are committed before any user batch, so a failing batch leaves them in place.
    tr.commit();
    constexpr qint64 kBatch = 500;
    qint64 done = 0;
    while (done < count) {
        const qint64 n = std::min(kBatch, count - done);
        db::Transaction batch(c);
        db::Statement(batch, QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE U INTEGER;
BEGIN
  SELECT COALESCE(MAX(CODIGO), 1) FROM USUARIOS INTO :U;
  WHILE (I < %1) DO
  BEGIN
    U = U + 1;
    INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, SENHA, ATIVO, DEPTO, SEXO)
      VALUES (:U, 'USUARIO SINTETICO ' || :U, 'Sint' || :U, LPAD(:U, 11, '0'), 'Sint@2026', 'S', 1, DECODE(MOD(:U, 2), 0, 'M', 'F'));
    INSERT INTO ACESSOSP (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, CACHES, USER1, DATA1)
      SELECT :U, PROGRAMA, 'S', DECODE(MOD(:U, 3), 0, 'S', 'N'), 'N', 'S', 'N', 1, CURRENT_TIMESTAMP FROM PROGRAMASP;
    I = I + 1;
  END
END)").arg(n), db::ParamStyle::Raw).execute();
        batch.commit();
        done += n;
        if (progress)
            progress(QStringLiteral("%1 usuários").arg(done));
    }
    return done;
}

qint64 seedAgenda(const Target& target, qint64 count, const Progress& progress)
{
    // Requesters are read from USUARIOS in a connection of their own, which is closed before the
    // bensat work begins.
    QList<qint64> requesters;
    {
        db::Connection fatura = db::Connection::attach(target.params(database(QLatin1String("fatura"))));
        db::Transaction tr(fatura);
        requesters = keys(tr, QStringLiteral("SELECT CODIGO FROM USUARIOS ORDER BY 1"));
        tr.commit();
    }
    db::Connection c = db::Connection::attach(target.params(database(QLatin1String("bensat"))));
    db::Transaction tr(c);
    ensureLookups(tr);
    const QList<qint64> professionals = ensureProfessionals(tr);
    const QList<qint64> sectors = keys(tr, QStringLiteral("SELECT SETOR FROM SETOR ORDER BY 1"));
    const QList<qint64> classes = keys(tr, QStringLiteral("SELECT INDICE FROM CLASSEF ORDER BY 1"));
    const QList<qint64> assets = keys(tr, QStringLiteral("SELECT PRODUTO FROM BENSATONIO ORDER BY 1"));
    // Calls spread over the 1095 days that end today.
    const QDate first = QDate::currentDate().addDays(-1095);

    // Call G of the run falls on day G * 1095 / count, between 07:00 and 18:00; the codes
    // go round their lists at different paces so that no two follow each other. The
    // database speaks dialect 1, where "/" gives a fraction and MOD rounds: hence FLOOR.
    const QString block = QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE G INTEGER;
  DECLARE K INTEGER;
  DECLARE A INTEGER;
  DECLARE D TIMESTAMP;
  DECLARE H TIMESTAMP;
  DECLARE F TIMESTAMP;
  DECLARE S SMALLINT;
  DECLARE T1 INTEGER;
  DECLARE T2 INTEGER;
  DECLARE SE INTEGER;
  DECLARE CL INTEGER;
  DECLARE U INTEGER;
  DECLARE B1 INTEGER;
  DECLARE B2 INTEGER;
BEGIN
  WHILE (I < %1) DO
  BEGIN
    G = %2 + I;
    D = DATEADD(DAY, FLOOR(:G * 1095 / %3), CAST('%4' AS TIMESTAMP));
    H = DATEADD(MINUTE, 420 + MOD(:G * 37, 660), :D);
    F = DATEADD(MINUTE, 30 + MOD(:G * 53, 2880), :H);
    S = DECODE(MOD(:G, 7), 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 99, 100);
    %5
    %6
    %7
    %8
    %9
    %10
    %11
    INSERT INTO AGENDA (DATA, HORA, DESCRICAO, TIPO, DATAFIM, HORAFIM, USER1, DATA1, RESPONSAVEL, PRIORIDADE, STATUS,
                        CONCLUSAO, SETOR, CLASSEF)
    VALUES (:D, :H,
      DECODE(MOD(FLOOR(:G / 4), 6), 0, 'Equipamento não liga', 1, 'Ruído anormal durante o uso', 2, 'Vazamento no setor',
             3, 'Calibração periódica', 4, 'Alarme disparando sem motivo', 5, 'Instalação de ponto novo') || ' (chamado ' || :G || ')',
      DECODE(MOD(:G, 5), 0, 'Manutenção Corretiva', 1, 'Manutenção Preventiva', 2, 'Suporte Técnico', 3, 'Rotina de Inspeção',
             'Treinamento'),
      DATEADD(DAY, DATEDIFF(DAY, :D, :F), :D), :F, :U, :H, :T1, MOD(FLOOR(:G / 7), 4), :S,
      IIF(:S = 100, 'Serviço executado e testado com o responsável do setor.', NULL), :SE, :CL)
    RETURNING INDICE INTO :A;
    INSERT INTO AGENDATECNICO (AGENDA, TECNICO, CATEGORIA, DATA, HORA, STATUS, USER1, DATA1)
    VALUES (:A, :T1, 'Técnico', :D, :H, IIF(:S = 100, 'Concluído', 'Ativo'), :U, :H);
    IF (MOD(:G, 2) = 1 AND T2 IS DISTINCT FROM T1) THEN
      INSERT INTO AGENDATECNICO (AGENDA, TECNICO, CATEGORIA, DATA, HORA, STATUS, USER1, DATA1)
      VALUES (:A, :T2, 'Acompanhante', :D, :H, 'Ativo', :U, :H);
    IF (MOD(:G, 3) > 0 AND B1 IS NOT NULL) THEN
      INSERT INTO AGENDABENSAT (AGENDA, BENSAT, TIPO, DATA, HORA, STATUS, VALOR, USER1, DATA1)
      VALUES (:A, :B1, 'Manutenção Corretiva', :D, :H, IIF(:S = 100, 'Concluído', 'Pendente'), MOD(:G, 500), :U, :H);
    IF (MOD(:G, 3) = 2 AND B2 IS DISTINCT FROM B1) THEN
      INSERT INTO AGENDABENSAT (AGENDA, BENSAT, TIPO, DATA, HORA, STATUS, VALOR, USER1, DATA1)
      VALUES (:A, :B2, 'Manutenção Preventiva', :D, :H, IIF(:S = 100, 'Concluído', 'Pendente'), 0, :U, :H);
    IF (MOD(:G, 5) = 0) THEN
      INSERT INTO AGENDAHISTORIA (AGENDA, DATA, HORA, ASSUNTO, DESCRICAO, STATUS, USER1, DATA1)
      VALUES (:A, :D, DATEADD(HOUR, 2, :H), 'Acompanhamento', 'Peça solicitada ao fornecedor; setor avisado do prazo.',
              'Atual', :U, :H);
    I = I + 1;
  END
END)");

    // Each batch is one server-side statement of up to 10000 calls.
    constexpr qint64 kBatch = 10000;
    qint64 done = 0;
    while (done < count) {
        const qint64 n = std::min(kBatch, count - done);
        const QString sql = block.arg(n)
                                .arg(done)
                                .arg(count)
                                .arg(first.toString(Qt::ISODate))
                                .arg(spread(QStringLiteral("T1"), QStringLiteral("FLOOR(:G / 4)"), professionals),
                                     spread(QStringLiteral("T2"), QStringLiteral("FLOOR(:G / 4) + 1"), professionals),
                                     spread(QStringLiteral("SE"), QStringLiteral("FLOOR(:G / 2)"), sectors),
                                     spread(QStringLiteral("CL"), QStringLiteral("FLOOR(:G / 3)"), classes),
                                     spread(QStringLiteral("U"), QStringLiteral(":G"), requesters),
                                     spread(QStringLiteral("B1"), QStringLiteral(":G * 97"), assets),
                                     spread(QStringLiteral("B2"), QStringLiteral(":G * 97 + 1"), assets));
        db::Statement(tr, sql, db::ParamStyle::Raw).execute();
        // Committed between batches, like the other seeders, with the same transaction kept for
        // the next one.
        tr.commitRetaining();
        done += n;
        if (progress)
            progress(QStringLiteral("%1 de %2 chamados").arg(done).arg(count));
    }
    tr.commit();
    return done;
}

// Twelve JPEG pictures in the listed sizes, then two PDFs; seedImages tells them apart by their
// code.
std::vector<SampleItem> sampleItems()
{
    // Camera, scanner and phone sizes, wide and tall, from a thumbnail to a large photo.
    const QSize sizes[] = {{160, 120}, {320, 240}, {240, 320}, {640, 480}, {480, 640}, {800, 600}, {600, 800},
                           {1024, 768}, {768, 1024}, {1280, 720}, {720, 1280}, {1280, 960}};
    std::vector<SampleItem> out;
    int seed = 0;
    for (const QSize& s : sizes)
        out.push_back({samplePicture(s.width(), s.height(), seed++), QStringLiteral("JPG")});
    for (int i = 1; i <= 2; ++i)
        out.push_back({samplePdf(i), QStringLiteral("PDF")});
    return out;
}

qint64 seedImages(const Target& target, qint64 count, const QString& owner, const Progress& progress)
{
    // The 30-character limit matches the block's OWNER VARCHAR(30). A blank owner is rejected even
    // when padded with spaces.
    if (owner.trimmed().isEmpty() || owner.size() > 30)
        throw std::invalid_argument("a chave do dono tem de 1 a 30 caracteres");
    const std::vector<SampleItem> samples = sampleItems();
    QList<qint64> pictures, documents;
    for (size_t i = 0; i < samples.size(); ++i)
        (samples[i].code == u"PDF" ? documents : pictures) << qint64(i);
    // Item k of the run: one document in 25, the pictures taken in turn.
    const auto sampleOf = [&](qint64 k) {
        // Items 24, 49, 74 and so on take documents in turn; the rest take the pictures by k
        // modulo 12. Among items 0 to 49 every sample appears at least once.
        return k % 25 == 24 ? documents[(k / 25) % documents.size()] : pictures[k % pictures.size()];
    };
    const QDate today = QDate::currentDate();
    const db::ConnectionParams params = target.params(database(QLatin1String("imagens")));

    // With forced writes every blob page waits for the disk (a hundred times slower): the
    // load runs without them and puts them back however it ends.
    struct ForcedWrites {
        const db::ConnectionParams& params;
        bool restore = false;
        ~ForcedWrites()
        {
            try {
                if (restore)
                    db::Connection::setForcedWrites(params, true);
            } catch (...) {
            }
        }
    } forced{params};
    {
        // In a scope of its own, so the probe's connection and transaction end before the setting
        // is changed.
        db::Connection probe = db::Connection::attach(params);
        db::Transaction tr(probe);
        db::Statement st(tr, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE"));
        st.open();
        forced.restore = st.fetch() && st.value(0).toInt() == 1;
    }
    if (forced.restore) {
        try {
            db::Connection::setForcedWrites(params, false);
        } catch (const db::DbError&) {
            forced.restore = false; // not the owner: the load just takes longer
        }
    }

    db::Connection c = db::Connection::attach(params);
    db::Transaction tr(c);
    // The first fifty items go up from here: every sample is among them, and the server
    // copies the rest from them in one statement a batch.
    db::Statement ins(tr, QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME, IMAGEM, EXTENSAO, DESCRICAO, DATA, USER1, DATA1) "
                                         "VALUES (:TIPO, :NOME, :IMAGEM, :EXTENSAO, :DESCRICAO, :DATA, 1, :DATA1) RETURNING NUMERO"));
    ins.setParam(QStringLiteral("TIPO"), owner);
    // Maps each sample to the NUMERO of a row holding it; a later upload of the same sample
    // overwrites the entry, and any one serves as a copy source.
    QList<qint64> source(qsizetype(samples.size()), 0);
    // With fewer than 50 items the copy loop never runs, so the zeros left in source are never
    // used.
    const qint64 uploaded = std::min<qint64>(count, 50);
    for (qint64 k = 0; k < uploaded; ++k) {
        const qint64 sample = sampleOf(k);
        const SampleItem& item = samples[size_t(sample)];
        // The dates and times follow the same formulas as the copy block: k * 7 modulo 730 days
        // back, at 08:00 plus k modulo 600 minutes. Uploaded and copied rows therefore look alike.
        const QDate day = today.addDays(-(k * 7 % 730));
        ins.setParam(QStringLiteral("NOME"), (item.code == u"PDF" ? QStringLiteral("DOCUMENTO %1") : QStringLiteral("FOTO %1")).arg(k + 1, 6, 10, QLatin1Char('0')));
        ins.setParam(QStringLiteral("IMAGEM"), item.bytes);
        ins.setParam(QStringLiteral("EXTENSAO"), item.code);
        ins.setParam(QStringLiteral("DESCRICAO"), k % 10 == 0 ? QVariant(QStringLiteral("Registro fotográfico de rotina.")) : QVariant());
        ins.setParam(QStringLiteral("DATA"), day);
        ins.setParam(QStringLiteral("DATA1"), QDateTime(day, QTime(8, 0).addSecs(int(k % 600) * 60)));
        ins.execute();
        // The NUMERO returned by the insert's RETURNING clause.
        source[sample] = ins.value(0).toLongLong();
    }
    tr.commitRetaining();
    if (progress)
        progress(QStringLiteral("%1 de %2 imagens").arg(uploaded).arg(count));

    // The sources are kept in the same order as pictures and documents, so the pick expressions in
    // the block choose exactly what sampleOf would.
    QList<qint64> pictureSources, documentSources;
    for (qint64 i : pictures)
        pictureSources << source[i];
    for (qint64 i : documents)
        documentSources << source[i];
    // %1 and %2 bound K for the batch, %3 and %4 choose the source row for documents and pictures,
    // and %5 is today. OWNER is the block's only parameter, bound by position below.
    const QString block = QStringLiteral(R"(
EXECUTE BLOCK (OWNER VARCHAR(30) = ?) AS
  DECLARE K INTEGER;
  DECLARE S INTEGER;
  DECLARE D DATE;
BEGIN
  K = %1;
  WHILE (K < %2) DO
  BEGIN
    S = IIF(MOD(K, 25) = 24, %3, %4);
    D = DATEADD(DAY, -MOD(K * 7, 730), CAST('%5' AS DATE));
    INSERT INTO IMAGENS (TIPO, NOME, IMAGEM, EXTENSAO, DESCRICAO, DATA, USER1, DATA1)
      SELECT :OWNER, TRIM(IIF(MOD(:K, 25) = 24, 'DOCUMENTO', 'FOTO')) || ' ' || LPAD(CAST(:K + 1 AS VARCHAR(10)), 6, '0'), IMAGEM, EXTENSAO,
             IIF(MOD(:K, 10) = 0, 'Registro fotográfico de rotina.', NULL), :D, 1, DATEADD(MINUTE, 480 + MOD(:K, 600), CAST(:D AS TIMESTAMP))
      FROM IMAGENS WHERE NUMERO = :S;
    K = K + 1;
  END
END)");
    constexpr qint64 kBatch = 2000;
    qint64 done = uploaded;
    while (done < count) {
        const qint64 n = std::min(kBatch, count - done);
        // Each batch copies IMAGEM and EXTENSAO from an uploaded row inside the server, so no
        // picture bytes travel again.
        db::Statement copy(tr,
                           block.arg(done)
                               .arg(done + n)
                               .arg(pick(QStringLiteral("K / 25"), documentSources), pick(QStringLiteral("K"), pictureSources),
                                    today.toString(Qt::ISODate)),
                           db::ParamStyle::Raw);
        copy.setParam(0, owner);
        copy.execute();
        tr.commitRetaining();
        done += n;
        if (progress)
            progress(QStringLiteral("%1 de %2 imagens").arg(done).arg(count));
    }
    tr.commit();
    // c is detached here, before forced's destructor turns forced writes back on at return.
    c.detach();
    return done;
}

} // namespace admin
