#pragma once

#include "Sgbd.h"
#include "SqlHelpers.h"

#include <db/Dataset.h>

#include <optional>
#include <QString>
#include <functional>
#include <memory>

namespace data {

class Prompter;
struct Session;

// The company's four colours as 0xRRGGBB, read from its record; built-in defaults for
// empty or bad values. (The windows turn them into QColor.)
struct CompanyColours {
    quint32 gridTitle = 0xA6CAF0; // clSkyBlue
    quint32 gridRow = 0xFFFBF0;   // clCream
    quint32 title = 0xA6CAF0;     // clSkyBlue
    quint32 selection = 0x000080; // clNavy
};

// A colour as the suite stores it: a name ("clSkyBlue"), "$00BBGGRR" or a decimal BGR
// number, as 0xRRGGBB. Nothing for an empty or unknown text.
std::optional<quint32> parseColour(const QString& text);

// The caption without its accelerator "&" (only the last one goes). LimpaTituloMenu drops all.
QString LimpaTitulo(const QString& caption);
QString LimpaTituloMenu(const QString& caption);

// Whether a picture exists in the "figuras" folder beside the executable.
bool ExisteFigura(const QString& exeDir, const QString& file);

// The shared data module: the datasets several windows bind to at once, and the
// configuration lookups.
class TDados {
public:
    TDados(TSGBD& sgbd, Prompter& prompter, const Session& session);
    ~TDados();

    SqlHelpers& sql() { return m_sql; }

    // Shared datasets (created on first use, over the connections of the module).
    db::Dataset& Vendedor();
    db::Dataset& Empresas();
    db::Dataset& Acesso();
    db::Dataset& Programa();
    db::Dataset& Usuarios();
    db::Dataset& Depto();
    db::Dataset& Setor();
    db::Dataset& GrupoP();
    db::Dataset& SubGrupo();
    db::Dataset& Filial();
    db::Dataset& UFIR();
    db::Dataset& Produtos();
    db::Dataset& Manutencao();
    db::Dataset& GrupoGenerico();
    db::Dataset& BensatRecipiente();
    db::Dataset& Setor2();
    // From now on the shared sector list holds every sector of every unit in code order
    // (reopened when open), as the valuation filter shows sector ranges by code.
    void SetorPorCodigo();
    db::Dataset& Filial2();
    db::Dataset& Fornec();
    db::Dataset& LogEntrada();
    db::Dataset& ServidorEmail();

    // Reopens the company record with that code, falling back to company 1, reads its
    // colours and tells whoever shows the company (setCompanyShown).
    void MudaEmpresa(int code);
    // Who shows the company (the main window's label, the grids' colours): called after
    // every switch. The callee must outlive this module or be replaced first.
    void setCompanyShown(std::function<void()> shown) { m_companyShown = std::move(shown); }
    // A column of the current company record; empty when there is none.
    QString companyValue(const QString& column);
    // A module parameter by name, ignoring case; false (value untouched) when absent.
    bool ParametroModulo(const QString& name, QString& value) const;
    // A per-user setting of this system; else user.ini's section (main when empty);
    // with the section "NADA" nothing outside the table.
    QString ConfigUsuario(const QString& parameter, const QString& section);

    // The current company's colours (defaults where it has none), read at every switch.
    const CompanyColours& colours() const { return m_colours; }

private:
    db::Dataset& make(std::unique_ptr<db::Dataset>& slot, const char* name, Db db, const QString& select);

    TSGBD& m_sgbd;
    Prompter& m_prompter;
    const Session& m_session;
    SqlHelpers m_sql;
    void loadColours();

    CompanyColours m_colours;
    std::function<void()> m_companyShown;
    bool m_switchingCompany = false;
    std::unique_ptr<db::Dataset> m_vendedor, m_empresas, m_acesso, m_programa, m_usuarios, m_depto, m_setor, m_grupoP,
        m_subGrupo, m_filial, m_ufir, m_produtos, m_manutencao, m_grupoGenerico, m_recipiente, m_setor2, m_filial2, m_fornec,
        m_logEntrada, m_servidorEmail;
};

} // namespace data
