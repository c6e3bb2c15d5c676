/*
 * Declares the printers window: create builds the datasets and controller and hands them to the
 * private constructor, after which the window owns them; onActivated rereads the printers and both
 * lookup lists.
 */
#pragma once

#include "TCad_Setores.h"

namespace ui {
class DbLookupCombo;
}

namespace assets {

// "Cadastro de Impressoras": the printers, each attached to a computer and in a sector.
class TCad_Impressor : public records::RecordForm {
    Q_OBJECT
public:
    using Context = TCad_Setores::Context;

    static std::unique_ptr<TCad_Impressor> create(const Context& context, QWidget* parent = nullptr);

protected:
    void onActivated() override;

private:
    TCad_Impressor(std::unique_ptr<db::Dataset> impressora, std::unique_ptr<db::Dataset> computers, std::unique_ptr<db::Dataset> sectors,
                   std::unique_ptr<records::RecordFormController> controller, const Context& context, QWidget* parent);

    std::unique_ptr<db::Dataset> m_impressora;
    std::unique_ptr<db::Dataset> m_computers;
    std::unique_ptr<db::Dataset> m_sectors;
    std::unique_ptr<records::RecordFormController> m_controllerOwner;
    // Both combos are kept so onActivated can reload their lists.
    ui::DbLookupCombo* m_computador = nullptr;
    ui::DbLookupCombo* m_setor = nullptr;
};

} // namespace assets
