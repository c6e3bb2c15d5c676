/*
 * Declares the computer register form. create is the only way to build one, since the constructor
 * is private. The form owns both datasets and the controller its base refers to.
 */
#pragma once

#include "TCad_Setores.h"

namespace ui {
class DbLookupCombo;
}

namespace assets {

// "Cadastro de Computadores": the computers, each in a sector.
class TCad_Computer : public records::RecordForm {
    Q_OBJECT
public:
    using Context = TCad_Setores::Context;

    static std::unique_ptr<TCad_Computer> create(const Context& context, QWidget* parent = nullptr);

protected:
    void onActivated() override;

private:
    TCad_Computer(std::unique_ptr<db::Dataset> computador, std::unique_ptr<db::Dataset> sectors,
                  std::unique_ptr<records::RecordFormController> controller, const Context& context, QWidget* parent);

    // The form owns these three, so they live exactly as long as the form. m_setor is a child
    // widget made by the constructor.
    std::unique_ptr<db::Dataset> m_computador;
    std::unique_ptr<db::Dataset> m_sectors;
    std::unique_ptr<records::RecordFormController> m_controllerOwner;
    ui::DbLookupCombo* m_setor = nullptr;
};

} // namespace assets
