#pragma once

#include <records/RecordForm.h>

#include <db/Dataset.h>

#include <memory>

namespace data {
class TDados;
}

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

private:
    TCad_Setores(std::unique_ptr<db::Dataset> setor, std::unique_ptr<db::Dataset> units,
                 std::unique_ptr<records::RecordFormController> controller, const Context& context, QWidget* parent);

    std::unique_ptr<db::Dataset> m_setor;
    std::unique_ptr<db::Dataset> m_units;
    std::unique_ptr<records::RecordFormController> m_controllerOwner;
};

} // namespace assets
