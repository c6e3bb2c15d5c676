#pragma once

#include "TCad_Setores.h"

namespace assets {

// "Cadastro de Sub-Grupo": every sub-group; the parent group is typed in the grid.
class TCad_Grupo1 : public records::RecordForm {
    Q_OBJECT
public:
    using Context = TCad_Setores::Context;

    static std::unique_ptr<TCad_Grupo1> create(const Context& context, QWidget* parent = nullptr);

private:
    TCad_Grupo1(std::unique_ptr<db::Dataset> grupo1, std::unique_ptr<records::RecordFormController> controller, const Context& context,
                QWidget* parent);

    std::unique_ptr<db::Dataset> m_grupo1;
    std::unique_ptr<records::RecordFormController> m_controllerOwner;
};

} // namespace assets
