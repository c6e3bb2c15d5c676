#pragma once

#include <report/Conventions.h>
#include <report/Registry.h>
#include <report/Report.h>
#include <report/RowSource.h>

namespace reports {

// The access listings of the access-control window, A4 portrait, each with the company
// block and the standard footer. Each holds references into the env, which must outlive it.
class AccessListing : public report::Report {
public:
    report::RowSource& rows() override { return m_query; }
    void beforePrint() override;
    void afterPrint() override { m_query.close(); }

protected:
    AccessListing(report::ReportEnv& env, const QString& title, const QString& code);
    // Columns "Nome da Rotina" (or the first title), "Incluir", "Alterar", "Excluir" from
    // the row's columns program, program + 1, + 2, + 3 ("S" prints "Sim").
    void addRightColumns(const QString& first, int program, double indent);

    report::Query m_query;
    report::CompanyInfo m_company;
    report::Zebra m_zebra;
};

// "Listagem de Acesso por Usuário": one page per user with his rights.
class TListaAcesso : public AccessListing {
public:
    explicit TListaAcesso(report::ReportEnv& env);
    // One user, or every user when allUsers.
    void setUser(int operador, bool allUsers);
    void beforePrint() override;

private:
    int m_user = 0;
    bool m_all = true;
};

// "Listagem de Perfil de Usuários": every profile with its rights (a profile without rights
// still prints).
class TListaPerfil : public AccessListing {
public:
    explicit TListaPerfil(report::ReportEnv& env);
};

// "Listagem de Usuários com Acesso a Tela": the users holding a right on one program.
class TListaAcesso2 : public AccessListing {
public:
    explicit TListaAcesso2(report::ReportEnv& env);
    void setProgram(const QString& programa) { m_program = programa; }
    void beforePrint() override;

private:
    QString m_program;
};

} // namespace reports
