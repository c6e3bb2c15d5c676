/*
 * Shared datasets built lazily, on first request, over the connections of TSGBD, plus company
 * switching, colour loading and configuration lookups. Each getter creates its dataset once
 * through make, then adds generated statements, validators and hooks such as key defaults on
 * insert or a reopen after post. Empresas and MudaEmpresa work as a pair: the dataset's afterOpen
 * hook falls back to company 1 by calling MudaEmpresa, which uses m_switchingCompany to tell that
 * nested call from the outer one. Only the outer call reloads m_colours and calls the
 * company-shown callback. The free helpers parse stored colours, strip caption accelerators and
 * test for picture files.
 */
#include "TDados.h"

#include "Clock.h"
#include "ProcessValues.h"
#include "Prompter.h"
#include "Session.h"

#include <db/DbError.h>
#include <db/Statement.h>

#include <QDir>
#include <QFile>
#include <QHash>

namespace data {

namespace {

// The web address new users start with.
const QString kNewUserPage = QStringLiteral("https://www.google.com.br");

// Re-read after post (and delete): remember the row, close, open, come back to it.
void rereadAfterChange(db::Dataset& ds, bool afterDelete)
{
    // Each assignment replaces any earlier afterPost hook, so the dataset reruns its select after
    // every post. A delete is reread only when afterDelete is true.
    ds.hooks().afterPost = [](db::Dataset& d) { d.reopen(); };
    if (afterDelete)
        ds.hooks().afterDelete = [](db::Dataset& d) { d.reopen(); };
}

} // namespace

// Known names are tried first, then numbers. Surrounding blanks are ignored, and an empty text
// gives nothing at all, so the caller keeps its default.
std::optional<quint32> parseColour(const QString& text)
{
    // Names are looked up lower-cased, so "clSkyBlue" and "CLSKYBLUE" both match. Their values are
    // already 0xRRGGBB and are returned without the byte swap below.
    static const QHash<QString, quint32> names = {
        {QStringLiteral("clblack"), 0x000000},   {QStringLiteral("clmaroon"), 0x800000}, {QStringLiteral("clgreen"), 0x008000},
        {QStringLiteral("clolive"), 0x808000},   {QStringLiteral("clnavy"), 0x000080},   {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x008080},    {QStringLiteral("clgray"), 0x808080},   {QStringLiteral("clsilver"), 0xC0C0C0},
        {QStringLiteral("clred"), 0xFF0000},     {QStringLiteral("cllime"), 0x00FF00},   {QStringLiteral("clyellow"), 0xFFFF00},
        {QStringLiteral("clblue"), 0x0000FF},    {QStringLiteral("clfuchsia"), 0xFF00FF}, {QStringLiteral("claqua"), 0x00FFFF},
        {QStringLiteral("clwhite"), 0xFFFFFF},   {QStringLiteral("clltgray"), 0xC0C0C0}, {QStringLiteral("cldkgray"), 0x808080},
        {QStringLiteral("clmoneygreen"), 0xC0DCC0}, {QStringLiteral("clskyblue"), 0xA6CAF0}, {QStringLiteral("clcream"), 0xFFFBF0},
        {QStringLiteral("clmedgray"), 0xA0A0A4}, {QStringLiteral("clbtnface"), 0xF0F0F0}, {QStringLiteral("clwindow"), 0xFFFFFF},
        {QStringLiteral("clwindowtext"), 0x000000}, {QStringLiteral("clhighlight"), 0x0078D7}, {QStringLiteral("clhighlighttext"), 0xFFFFFF},
        {QStringLiteral("clinfobk"), 0xFFFFE1},  {QStringLiteral("clactivecaption"), 0x99B4D1}, {QStringLiteral("clbtnshadow"), 0xA0A0A0},
    };
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const auto it = names.constFind(t.toLower());
    if (it != names.constEnd())
        return *it;
    bool ok = false;
    // A leading "$" means hexadecimal, anything else decimal. A stray character makes toLongLong
    // fail, leaving ok false.
    const qlonglong bgr = t.startsWith(u'$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    // Negative numbers and anything wider than three bytes are refused, not masked.
    if (!ok || bgr < 0 || bgr > 0xFFFFFF)
        return std::nullopt;
    // Stored the Windows way: blue in the high byte, red in the low one.
    const auto v = static_cast<quint32>(bgr);
    // Swaps the low and high bytes. For example, "$0000FF" or decimal 255 gives 0xFF0000, and
    // "$FF8000" gives 0x0080FF.
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

// Only the last "&" goes: "A&b&c" becomes "A&bc". With no "&" the caption comes back unchanged.
QString LimpaTitulo(const QString& caption)
{
    const qsizetype at = caption.lastIndexOf(u'&');
    return at < 0 ? caption : caption.left(at) + caption.mid(at + 1);
}

QString LimpaTituloMenu(const QString& caption)
{
    QString out = caption;
    return out.remove(u'&');
}

bool ExisteFigura(const QString& exeDir, const QString& file)
{
    // The path is exeDir + "/figuras/" + file. A file with subfolders in its name is looked up
    // below figuras.
    return QFile::exists(QDir(exeDir).filePath(QStringLiteral("figuras/") + file));
}

TDados::TDados(TSGBD& sgbd, Prompter& prompter, const Session& session)
    : m_sgbd(sgbd), m_prompter(prompter), m_session(session), m_sql(sgbd, prompter)
{
}

TDados::~TDados() = default;

// Creates the dataset on the transaction of the given database only when the slot is empty.
// Otherwise it returns the existing one and ignores name and select. Every dataset commits after
// each change.
db::Dataset& TDados::make(std::unique_ptr<db::Dataset>& slot, const char* name, Db db, const QString& select)
{
    if (!slot) {
        slot = std::make_unique<db::Dataset>(m_sgbd.transaction(db));
        slot->setObjectName(QString::fromLatin1(name));
        slot->setSelectSql(select);
        slot->setCommitAfterChange(true);
    }
    return *slot;
}

db::Dataset& TDados::Vendedor()
{
    // Returning early keeps the hooks and generated statements from being installed a second time
    // on the shared dataset.
    if (m_vendedor)
        return *m_vendedor;
    db::Dataset& ds = make(m_vendedor, "Vendedor", Db::Fatura, QStringLiteral("select * from USUARIOS\nWHERE ATIVO <> 'N' OR ATIVO IS NULL\nORDER BY A_NOME\nASC"));
    ds.generateStatements(QStringLiteral("USUARIOS"), {QStringLiteral("CODIGO")});
    // Fills a new user's defaults as soon as the row is inserted, before the window shows it.
    ds.hooks().afterInsert = [this](db::Dataset& d) {
        // The code is the generator's value + 1, peeked without advancing the generator.
        d.field(QStringLiteral("CODIGO")).setValue(m_sql.ProximoCodigo(QStringLiteral("GEN_USUARIO")));
        // The account expires 1000 days after the clock's today.
        d.field(QStringLiteral("EXPIRA")).setValue(Clock::current().today().addDays(1000));
        // The company dataset is opened if needed, so the city and state come from the company
        // currently selected.
        db::Dataset& company = Empresas();
        if (!company.isActive())
            company.open();
        d.field(QStringLiteral("CIDADE")).setValue(company.field(QStringLiteral("CIDADE")).value());
        d.field(QStringLiteral("UF")).setValue(company.field(QStringLiteral("UF")).value());
        d.field(QStringLiteral("MAQUINAS")).setValue(1);
        d.field(QStringLiteral("HTML")).setValue(kNewUserPage);
    };
    rereadAfterChange(ds, true);
    return ds;
}

db::Dataset& TDados::Empresas()
{
    if (m_empresas)
        return *m_empresas;
    // The select also matches rows whose codigo is null, besides the row with the requested code.
    db::Dataset& ds = make(m_empresas, "Empresas", Db::Fatura, QStringLiteral("select * from EMPRESAS\nwhere (codigo = :codigo) or (codigo is null)"));
    ds.generateStatements(QStringLiteral("EMPRESAS"), {QStringLiteral("CODIGO")});
    // Company 1 is the starting code and the one every fallback returns to.
    ds.setParam(QStringLiteral("codigo"), 1);
    rereadAfterChange(ds, false);
    // When the requested company has no row, this falls back to company 1. The hook clears itself
    // first, so the reopen inside MudaEmpresa does not fire it again. Later opens rely on
    // MudaEmpresa's own empty check.
    ds.hooks().afterOpen = [this](db::Dataset& d) {
        // An empty result for code 1 is left as it is, because there is nothing further to fall
        // back to.
        if (d.isEmpty() && d.param(QStringLiteral("codigo")).toInt() != 1) {
            // Deferred: reopening inside the open that is still running would recurse.
            d.hooks().afterOpen = nullptr;
            MudaEmpresa(1);
        }
    };
    return ds;
}

// A code of 0 or less skips the reopen and only checks the current state. MudaEmpresa(0) therefore
// refreshes the colours and the callback for the record already open.
void TDados::MudaEmpresa(int code)
{
    // Opening an unknown company switches to the first from inside the open: only the
    // outermost switch tells who shows the company.
    const bool outermost = !m_switchingCompany;
    m_switchingCompany = true;
    // Clears the flag on every exit, including returns and exceptions, but only for the outermost
    // call. A nested call from the afterOpen hook leaves it set for its caller.
    struct Done {
        bool& flag;
        bool outermost;
        ~Done()
        {
            if (outermost)
                flag = false;
        }
    } done{m_switchingCompany, outermost};
    db::Dataset& ds = Empresas();
    if (code > 0) {
        ds.close();
        ds.setParam(QStringLiteral("codigo"), code);
        ds.open();
    }
    // Covers an unknown code that the afterOpen hook did not handle, and a dataset left closed.
    if (!ds.isActive() || ds.isEmpty()) {
        ds.close();
        ds.setParam(QStringLiteral("codigo"), 1);
        ds.open();
    }
    // A nested switch leaves colours and notification to the outermost call, so the callback runs
    // once per switch.
    if (!outermost)
        return;
    loadColours();
    if (m_companyShown)
        m_companyShown();
}

QString TDados::companyValue(const QString& column)
{
    db::Dataset& ds = Empresas();
    // A missing column gives an empty text, just like a closed or empty dataset, so callers need
    // not check the schema.
    if (!ds.isActive() || ds.isEmpty() || ds.fieldIndex(column) < 0)
        return {};
    return ds.field(column).asString().trimmed();
}

db::Dataset& TDados::Acesso()
{
    if (m_acesso)
        return *m_acesso;
    // Deletes are not reread here: only afterDelete = false is passed.
    db::Dataset& ds = make(m_acesso, "Acesso", Db::Fatura, QStringLiteral("SELECT * FROM ACESSOSP\n\nORDER BY OPERADOR, PROGRAMA"));
    ds.generateStatements(QStringLiteral("ACESSOSP"), {QStringLiteral("ACESSO")});
    rereadAfterChange(ds, false);
    return ds;
}

db::Dataset& TDados::Programa()
{
    if (m_programa)
        return *m_programa;
    db::Dataset& ds = make(m_programa, "Programa", Db::Fatura, QStringLiteral("SELECT * FROM PROGRAMASP\n"));
    ds.generateStatements(QStringLiteral("PROGRAMASP"), {QStringLiteral("PROGRAMA")});
    rereadAfterChange(ds, true);
    return ds;
}

db::Dataset& TDados::Usuarios()
{
    // Built by make alone, with no generated statements or hooks. codigo > 0 leaves out code 0 and
    // negative codes.
    return make(m_usuarios, "Usuarios", Db::Fatura,
                QStringLiteral("select CODIGO, A_NOME, EMAIL, APELIDO, DEPTO, SEXO from USUARIOS\nwhere codigo > 0 AND ( ATIVO <> 'N' OR ATIVO IS NULL )\nORDER BY A_NOME ASC"));
}

db::Dataset& TDados::Depto()
{
    return make(m_depto, "Depto", Db::Fatura, QStringLiteral("select * from DEPTO\nORDER BY NOME\nASC"));
}

db::Dataset& TDados::Setor()
{
    if (m_setor)
        return *m_setor;
    // The :FILIAL parameter is not set here, so whoever opens the dataset supplies the unit. Rows
    // with no unit always match.
    db::Dataset& ds = make(m_setor, "Setor", Db::Bensat,
                           QStringLiteral("select * from SETOR WHERE (UNIDADE = :FILIAL) or (UNIDADE IS NULL)\nORDER BY DESCRICAO\nASC"));
    ds.generateStatements(QStringLiteral("SETOR"), {QStringLiteral("SETOR")});
    ds.hooks().afterInsert = [this](db::Dataset& d) {
        // The sector code is peeked from GEN_SETOR on the Bensat database, not the main one.
        d.field(QStringLiteral("SETOR")).setValue(m_sql.ProximoCodigo(QStringLiteral("GEN_SETOR"), Db::Bensat));
    };
    return ds;
}

db::Dataset& TDados::GrupoP()
{
    if (m_grupoP)
        return *m_grupoP;
    db::Dataset& ds = make(m_grupoP, "GrupoP", Db::Bensat, QStringLiteral("select * from GRUPOP"));
    ds.generateStatements(QStringLiteral("GRUPOP"), {QStringLiteral("GRUPO")});
    ds.hooks().afterInsert = [this](db::Dataset& d) {
        d.field(QStringLiteral("GRUPO")).setValue(m_sql.ProximoCodigo(QStringLiteral("GEN_GRUPOP"), Db::Bensat));
    };
    return ds;
}

db::Dataset& TDados::SubGrupo()
{
    return make(m_subGrupo, "SubGrupo", Db::Bensat,
                QStringLiteral("SELECT GRUPO, DESCRICAO \nFROM GRUPO1\nWHERE (GRUPOP IS NULL) OR (GRUPOP = :GRUPO)\nORDER BY DESCRICAO\nASC"));
}

db::Dataset& TDados::Filial()
{
    if (m_filial)
        return *m_filial;
    db::Dataset& ds = make(m_filial, "Filial", Db::Bensat, QStringLiteral("select  * from FILIAL"));
    ds.generateStatements(QStringLiteral("FILIAL"), {QStringLiteral("FILIAL")});
    return ds;
}

db::Dataset& TDados::UFIR()
{
    if (m_ufir)
        return *m_ufir;
    db::Dataset& ds = make(m_ufir, "UFIR", Db::Bensat, QStringLiteral("select * from UFIR\nORDER BY UFIR\nDESC"));
    // Rows are identified by the pair UFIR and VALOR together.
    ds.generateStatements(QStringLiteral("UFIR"), {QStringLiteral("UFIR"), QStringLiteral("VALOR")});
    return ds;
}

db::Dataset& TDados::Produtos()
{
    if (m_produtos)
        return *m_produtos;
    db::Dataset& ds = make(m_produtos, "Produtos", Db::Bensat, QStringLiteral("select * from BENSATONIO \nORDER BY PRODUTO\nASC\n"));
    ds.generateStatements(QStringLiteral("BENSATONIO"), {QStringLiteral("PRODUTO")});
    return ds;
}

db::Dataset& TDados::Manutencao()
{
    if (m_manutencao)
        return *m_manutencao;
    // Shows only the maintenance rows of the product given in :PRODUTO.
    db::Dataset& ds = make(m_manutencao, "Manutencao", Db::Bensat, QStringLiteral("select * from MANUTENCAO\nWHERE BENSATONIO = :PRODUTO\nORDER BY DATA\nASC"));
    ds.generateStatements(QStringLiteral("MANUTENCAO"), {QStringLiteral("NUMERO")});
    ds.hooks().afterInsert = [this](db::Dataset& d) {
        // A new maintenance row takes the key of the row that Produtos is currently on. Produtos
        // must therefore be positioned before inserting.
        d.field(QStringLiteral("BENSATONIO")).setValue(Produtos().field(QStringLiteral("PRODUTO")).value());
    };
    return ds;
}

db::Dataset& TDados::GrupoGenerico()
{
    return make(m_grupoGenerico, "GrupoGenerico", Db::Bensat, QStringLiteral("select * from GRUPOGENERICO\norder by DESCRICAO"));
}

db::Dataset& TDados::BensatRecipiente()
{
    return make(m_recipiente, "BensatRecipiente", Db::Bensat, QStringLiteral("select * from BENSATRECIPIENTE\norder by DESCRICAO"));
}

// Setor() is called first, so the dataset exists with its hooks before its select is replaced. The
// change is permanent for the shared dataset.
void TDados::SetorPorCodigo()
{
    db::Dataset& ds = Setor();
    ds.setSelectSql(QStringLiteral("select * from SETOR\nORDER BY SETOR\nASC"));
    // A closed dataset simply uses the new select at its next open.
    if (ds.isActive())
        ds.reopen();
}

db::Dataset& TDados::Setor2()
{
    if (m_setor2)
        return *m_setor2;
    // Setor2 has the same select and statements as Setor but a dataset of its own, without the
    // insert hook.
    db::Dataset& ds = make(m_setor2, "Setor2", Db::Bensat,
                           QStringLiteral("select * from SETOR WHERE (UNIDADE = :FILIAL) or (UNIDADE IS NULL)\nORDER BY DESCRICAO\nASC"));
    ds.generateStatements(QStringLiteral("SETOR"), {QStringLiteral("SETOR")});
    return ds;
}

db::Dataset& TDados::Filial2()
{
    if (m_filial2)
        return *m_filial2;
    db::Dataset& ds = make(m_filial2, "Filial2", Db::Bensat, QStringLiteral("select  * from FILIAL"));
    ds.generateStatements(QStringLiteral("FILIAL"), {QStringLiteral("FILIAL")});
    return ds;
}

db::Dataset& TDados::Fornec()
{
    if (m_fornec)
        return *m_fornec;
    db::Dataset& ds = make(m_fornec, "Fornec", Db::Almoxa, QStringLiteral("select * from CADASTRO\nORDER BY FORNECEDOR\nASC"));
    ds.generateStatements(QStringLiteral("CADASTRO"), {QStringLiteral("FORNECEDOR")});
    return ds;
}

db::Dataset& TDados::LogEntrada()
{
    if (m_logEntrada)
        return *m_logEntrada;
    // Opening returns only rows with INDICE 0, so the log table is not loaded when entries are
    // added.
    db::Dataset& ds = make(m_logEntrada, "LogEntrada", Db::Fatura, QStringLiteral("Select * from LogUsuario\nwhere INDICE = 0"));
    ds.generateStatements(QStringLiteral("LOGUSUARIO"), {QStringLiteral("INDICE")});
    rereadAfterChange(ds, true);
    return ds;
}

db::Dataset& TDados::ServidorEmail()
{
    if (m_servidorEmail)
        return *m_servidorEmail;
    db::Dataset& ds = make(m_servidorEmail, "ServidorEmail", Db::Fatura, QStringLiteral("SELECT * FROM SERVIDOREMAIL\nWHERE INDICE = 0"));
    // The key comes from the table's trigger and back through "returning".
    ds.setInsertSql(QStringLiteral("insert into SERVIDOREMAIL\n  (ANEXO, ASSUNTO, AUTENTICACAO, DATA, EMAILDESTINO, EMAILENVIO, ENVIADO, \n"
                                   "   INDICE, MENSAGEM, NOMEENVIO, PORTA, SENHA, SMTP, SSL, USUARIO)\nvalues\n"
                                   "  (:ANEXO, :ASSUNTO, :AUTENTICACAO, :DATA, :EMAILDESTINO, :EMAILENVIO, \n"
                                   "   :ENVIADO, :INDICE, :MENSAGEM, :NOMEENVIO, :PORTA, :SENHA, :SMTP, :SSL, \n"
                                   "   :USUARIO)\nreturning INDICE"));
    // After an insert, the row is fetched again by the INDICE that the insert returned.
    ds.setRefreshSql(QStringLiteral("Select \n  INDICE, SMTP, PORTA, EMAILENVIO, SENHA, NOMEENVIO, AUTENTICACAO, SSL, ASSUNTO, \n"
                                    "  EMAILDESTINO, MENSAGEM, DATA, ENVIADO, USUARIO, ANEXO\nfrom SERVIDOREMAIL \nwhere\n  INDICE = :INDICE"));
    // INDICE is the only key used to locate the row for refresh and changes.
    ds.setKeyFields({QStringLiteral("INDICE")});
    // A text longer than its column is refused when given, naming the field, instead of
    // failing at the insert with the server's truncation error.
    struct Limit {
        const char* field;
        const char* display;
        int length;
    };
    static const Limit limits[] = {{"SMTP", "Servidor SMTP", 60},  {"EMAILENVIO", "E-mail de envio", 60}, {"SENHA", "Senha", 20},
                                   {"NOMEENVIO", "Nome de envio", 60}, {"ASSUNTO", "Assunto", 100},        {"EMAILDESTINO", "E-mail de destino", 60},
                                   {"USUARIO", "Usuário", 25},        {"ANEXO", "Anexo", 200}};
    // Installs one length check per listed column, for example 60 characters for SMTP.
    for (const Limit& l : limits) {
        const QString display = QString::fromUtf8(l.display);
        const int length = l.length;
        // display and length are copied into the lambda, so each validator keeps its own limit.
        ds.setValidator(QString::fromLatin1(l.field), [display, length](const QVariant& v) {
            // size() counts UTF-16 units, so a text of 61 units is refused by a limit of 60.
            if (v.toString().size() > length)
                throw db::UsageError(QStringLiteral("Campo '%1' aceita no máximo %2 caracteres").arg(display).arg(length));
        });
    }
    // PORTA is the suite's smallint: a port above 32767 is refused by the column's range.
    ds.setRequired(QStringLiteral("SMTP"), QStringLiteral("Servidor SMTP"));
    ds.setRequired(QStringLiteral("EMAILDESTINO"), QStringLiteral("E-mail de destino"));
    rereadAfterChange(ds, false);
    return ds;
}

bool TDados::ParametroModulo(const QString& name, QString& value) const
{
    // A linear search; the first case-insensitive match wins if a name repeats.
    for (const auto& [key, v] : processValues().moduleParameters) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            value = v;
            return true;
        }
    }
    return false;
}

QString TDados::ConfigUsuario(const QString& parameter, const QString& section)
{
    // Only rows with a non-null VALOR qualify, so a null stored value falls through to user.ini.
    db::Statement st(m_sgbd.transaction(Db::Fatura),
                     QStringLiteral("SELECT VALOR FROM USUARIOCONFIG\n"
                                    "WHERE UPPER(SISTEMA)=:SISTEMA AND PARAMETRO=:PARAMETRO AND USUARIO=:USUARIO AND (VALOR IS NOT NULL)"));
    // The stored system name is upper-cased on both sides, so the comparison ignores its case.
    // PARAMETRO is compared exactly.
    st.setParam(QStringLiteral("SISTEMA"), ProcessValues::systemName.toUpper());
    st.setParam(QStringLiteral("PARAMETRO"), parameter);
    st.setParam(QStringLiteral("USUARIO"), m_session.userCode);
    st.open();
    // Only the first returned row is used.
    if (st.fetch())
        return st.asString(0);
    // "NADA" stops at the table: no row means an empty text.
    if (section == u"NADA")
        return {};
    // An empty section reads section "main".
    return m_sgbd.userIni().value(section.isEmpty() ? QStringLiteral("main") : section, parameter);
}

void TDados::loadColours()
{
    // Starts again from the defaults, so a colour the new company lacks does not carry over from
    // the previous one.
    m_colours = CompanyColours();
    const QString columns[] = {QStringLiteral("CORDBGRIDTIT"), QStringLiteral("CORDBGRID"), QStringLiteral("CORTITULO"), QStringLiteral("CORSELECAO")};
    quint32* targets[] = {&m_colours.gridTitle, &m_colours.gridRow, &m_colours.title, &m_colours.selection};
    // Each column overrides its default only when parseColour accepts it, so an empty, missing or
    // bad value keeps the built-in colour.
    for (int i = 0; i < 4; ++i)
        if (const auto c = parseColour(companyValue(columns[i])))
            *targets[i] = *c;
}

} // namespace data
