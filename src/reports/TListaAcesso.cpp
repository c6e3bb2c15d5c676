/*
 * Builds three access-control listings on one base class. AccessListing runs its query on the
 * Fatura transaction and sets up the title, the company block in the page header and the standard
 * footer. addRightColumns adds a column-header band and a detail band: a name column, then three
 * Sim/Não flag columns, with row colours that alternate. The base beforePrint colours the header
 * and footer from the company settings. Each subclass supplies its own SQL, group band and
 * parameters: TListaAcesso builds its statement at print time, TListaPerfil fixes it in the
 * constructor, and TListaAcesso2 binds its program just before printing.
 */
#include "TListaAcesso.h"

#include <data/Sgbd.h>
#include <data/TDados.h>

namespace reports {

using namespace report;

namespace {

constexpr double kRow = 15;

QString yesNo(const QVariant& v)
{
    // Only a trimmed "S" prints "Sim"; any other text, including an empty one, prints "Não".
    return v.toString().trimmed() == u"S" ? QStringLiteral("Sim") : QStringLiteral("Não");
}

FontStyle boldStyle()
{
    FontStyle bold;
    bold.bold = true;
    return bold;
}

} // namespace

AccessListing::AccessListing(ReportEnv& env, const QString& title, const QString& code) : m_query(env.sgbd.transaction(data::Db::Fatura))
{
    setTitle(title);
    const double width = contentWidth();
    m_company = readCompany(env.dados);
    Band& header = addBand(BandKind::PageHeader, kCompanyBlockHeight);
    addCompanyBlock(header, m_company, width, title);
    Band& footer = addBand(BandKind::PageFooter, kFooterHeight);
    addStandardFooter(footer, {env.runAt, env.userName, code}, width);
}

void AccessListing::addRightColumns(const QString& first, int program, double indent)
{
    const double width = contentWidth();
    // The three 70-wide flag columns fill the right edge. For example, with a width of 538, flagX
    // is 328 and the columns start at 328, 398 and 468.
    const double flagX = width - 3 * 70;
    Band& columns = addBand(BandKind::ColumnHeader, 18);
    columns.addText(QRectF(indent, 0, flagX - indent, 18), first, boldStyle());
    const QString titles[] = {QStringLiteral("Incluir"), QStringLiteral("Alterar"), QStringLiteral("Excluir")};
    for (int i = 0; i < 3; ++i)
        columns.addText(QRectF(flagX + 70 * i, 0, 70, 18), titles[i], boldStyle());
    // The stripe sequence restarts each time the column header prints, so every group or page
    // begins on the same colour.
    columns.setBeforePrint([this](Band&, bool&) { m_zebra.start(); });

    Band& detail = addBand(BandKind::Detail, kRow);
    detail.addField(QRectF(indent, 0, flagX - indent, kRow), [program](const PrintContext& c) { return c.row->value(program).toString().trimmed(); });
    for (int i = 0; i < 3; ++i)
        detail.addField(QRectF(flagX + 70 * i, 0, 70, kRow), [program, i](const PrintContext& c) {
            // The flag columns are program + 1 + i; for program 2 that is columns 3, 4 and 5. A
            // null program, such as a profile with no rights from the LEFT JOIN, leaves the flags
            // blank instead of printing "Não".
            return c.row->value(program).isNull() ? QString() : yesNo(c.row->value(program + 1 + i));
        });
    // Each detail row takes the next colour, alternating with the company's row colour.
    detail.setBeforePrint([this](Band& band, bool&) { band.setColour(m_zebra.next()); });
}

void AccessListing::beforePrint()
{
    // Uses the company record read in the constructor.
    const QColor columnColour = reportColour(m_company.columnHeaderColour);
    m_zebra.setAlternate(reportColour(m_company.rowColour));
    // Relies on addRightColumns having created the ColumnHeader band; every constructor here calls
    // it.
    band(BandKind::ColumnHeader)->setColour(columnColour);
    band(BandKind::PageFooter)->setColour(columnColour);
}

// ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, A_NOME, USERDATA1, ATIVO
TListaAcesso::TListaAcesso(ReportEnv& env)
    : AccessListing(env, QStringLiteral("Listagem de Acesso por Usuário"), QStringLiteral("ListaAcesso"))
{
    // Groups by OPERADOR and starts a new page for each user, so the query must keep each
    // operator's rows together.
    Band& user = addGroup(22, QStringLiteral("OPERADOR"));
    user.setForceNewPage(true);
    user.addText(QRectF(0, 3, 50, 16), QStringLiteral("Usuário:"), boldStyle());
    user.addField(QRectF(52, 3, 260, 16), [](const PrintContext& c) {
        // Column 1 is OPERADOR and column 6 is A_NOME, following the select list.
        return c.row->value(1).toString() + QStringLiteral(" - ") + c.row->value(6).toString().trimmed();
    }, boldStyle());
    user.addText(QRectF(316, 3, 80, 16), QStringLiteral("Data Cadastro:"), boldStyle());
    // Column 7 is USERDATA1, printed as the registration date.
    user.addField(QRectF(398, 3, 70, 16), [](const PrintContext& c) { return c.row->value(7).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")); });
    user.addText(QRectF(472, 3, 35, 16), QStringLiteral("Ativo:"), boldStyle());
    user.addField(QRectF(508, 3, 30, 16), [](const PrintContext& c) { return c.row->value(8).toString().trimmed(); });

    addRightColumns(QStringLiteral("Nome da Rotina"), 2, 60);
    // The "Acesso" column fills the 60-point indent that addRightColumns left free.
    band(BandKind::ColumnHeader)->addText(QRectF(0, 0, 56, 18), QStringLiteral("Acesso"), boldStyle());
    band(BandKind::Detail)->addField(QRectF(0, 0, 56, kRow), [](const PrintContext& c) { return c.row->value(0).toString(); });
}

void TListaAcesso::setUser(int operador, bool allUsers)
{
    m_user = operador;
    m_all = allUsers;
}

void TListaAcesso::beforePrint()
{
    AccessListing::beforePrint();
    // The statement is built at print time so that the latest setUser call takes effect. With the
    // default m_all of true, it lists every operator above zero.
    m_query.setSql(QStringLiteral("select A.ACESSO, A.OPERADOR, A.PROGRAMA, A.INCLUIR, A.ALTERAR, A.EXCLUIR, U.A_NOME, U.USERDATA1, U.ATIVO\n"
                                  "from AcessosP A LEFT JOIN USUARIOS U ON U.CODIGO = A.OPERADOR\n%1\nORDER BY A.OPERADOR, A.PROGRAMA")
                       .arg(m_all ? QStringLiteral("WHERE A.OPERADOR>0") : QStringLiteral("WHERE A.OPERADOR = :OPERADOR")));
    // The parameter is bound only for the single-user statement, since only that one contains
    // :OPERADOR.
    if (!m_all)
        m_query.setParam(QStringLiteral("OPERADOR"), m_user);
}

// FUNCAO, NOME, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR
TListaPerfil::TListaPerfil(ReportEnv& env)
    : AccessListing(env, QStringLiteral("Listagem de Perfil de Usuários"), QStringLiteral("ListaPerfil"))
{
    // The LEFT JOIN keeps profiles without rights as a single row with a null PROGRAMA. Ordering
    // by NOME and then FUNCAO keeps each profile's rows together for the FUNCAO group.
    m_query.setSql(QStringLiteral("SELECT F.FUNCAO, F.NOME, P.PROGRAMA, P.INCLUIR, P.ALTERAR, P.EXCLUIR\n"
                                  "FROM FUNCAO F LEFT JOIN PERFILAP P ON P.FUNCAO = F.FUNCAO\n"
                                  "ORDER BY F.NOME ASC, F.FUNCAO, P.PROGRAMA"));
    Band& profile = addGroup(22, QStringLiteral("FUNCAO"));
    profile.addText(QRectF(0, 3, 40, 16), QStringLiteral("Perfil:"), boldStyle());
    profile.addField(QRectF(42, 3, 400, 16), [](const PrintContext& c) { return c.row->value(1).toString().trimmed(); }, boldStyle());
    addRightColumns(QStringLiteral("Nome da Rotina"), 2, 20);
}

// ACESSO, OPERADOR, nomeusuario, INCLUIR, ALTERAR, EXCLUIR
TListaAcesso2::TListaAcesso2(ReportEnv& env)
    : AccessListing(env, QStringLiteral("Listagem de Usuários com Acesso a Tela"), QStringLiteral("ListaAcesso2"))
{
    // The INNER JOIN drops access rows whose operator has no USUARIOS record.
    m_query.setSql(QStringLiteral("SELECT AcessosP.ACESSO, AcessosP.OPERADOR, Usuarios.A_NOME as nomeusuario, AcessosP.INCLUIR, AcessosP.ALTERAR,\n"
                                  "AcessosP.EXCLUIR FROM AcessosP AcessosP\n"
                                  "INNER JOIN USUARIOS Usuarios ON ( Usuarios.CODIGO = AcessosP.OPERADOR )\n"
                                  "WHERE AcessosP.PROGRAMA = :PROGRAMA ORDER BY Usuarios.A_NOME"));
    Band& title = addBand(BandKind::Title, 22);
    title.addText(QRectF(0, 3, 35, 16), QStringLiteral("Tela:"), boldStyle());
    title.addField(QRectF(37, 3, 400, 16), [this](const PrintContext&) { return m_program; }, boldStyle());
    addRightColumns(QStringLiteral("Usuário"), 2, 0);
    // Even when no user holds a right, the report prints its title band.
    printIfEmpty = true;
}

void TListaAcesso2::beforePrint()
{
    AccessListing::beforePrint();
    // Binds the program last set through setProgram on every print.
    m_query.setParam(QStringLiteral("PROGRAMA"), m_program);
}

} // namespace reports
