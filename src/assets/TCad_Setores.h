#pragma once

#include <records/RecordForm.h>

#include <db/Dataset.h>

#include <memory>

namespace data {
class TDados;
}
namespace report {
struct ReportEnv;
}
namespace reports {
class ReportOutput;
class ScreenAndPrinter;
class TListaBensSetor2;
} // namespace reports

namespace assets {

// "Cadastro de Setores": the sectors of every unit.
class TCad_Setores : public records::RecordForm {
    Q_OBJECT
public:
    struct Context {
        data::TSGBD& sgbd;
        data::Prompter& prompter;
        const data::Session& session;
        const data::Clock& clock;
        QString exeDir;
        std::function<records::Rights()> rights;
    };

    static std::unique_ptr<TCad_Setores> create(const Context& context, QWidget* parent = nullptr);
    // With the shared data module the form also prints the sector's assets ("Imprimir",
    // under "Impressão"); dados must outlive the form.
    static std::unique_ptr<TCad_Setores> create(const Context& context, data::TDados& dados, QWidget* parent = nullptr);
    ~TCad_Setores() override;

    // Where the sector's listing goes; the screen unless set (the output must outlive the form).
    void setReportOutput(reports::ReportOutput* output) { m_output = output; }
    // The assets of the shown sector in its unit; a sector of every unit asks which unit.
    void imprimir();

private:
    TCad_Setores(std::unique_ptr<db::Dataset> setor, std::unique_ptr<db::Dataset> units,
                 std::unique_ptr<records::RecordFormController> controller, const Context& context, QWidget* parent);
    void previewSector(int unit, int sector);

    std::unique_ptr<db::Dataset> m_setor;
    std::unique_ptr<db::Dataset> m_units;
    std::unique_ptr<records::RecordFormController> m_controllerOwner;
    const Context m_context;
    data::TDados* m_dados = nullptr;
    std::unique_ptr<report::ReportEnv> m_env;
    std::unique_ptr<reports::ScreenAndPrinter> m_screen;
    reports::ReportOutput* m_output = nullptr;
    std::unique_ptr<reports::TListaBensSetor2> m_sectorListing;
};

} // namespace assets
