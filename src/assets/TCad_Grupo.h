#pragma once

#include "TCad_Setores.h"

class QTabWidget;
class QTableView;

namespace data {
class TDados;
}

namespace records {
class GridModel;
}

namespace assets {

// "Cadastro de Grupo Bensatonial": the asset groups (the shared groups list, so every window
// sees a change at once), with the current group's sub-groups on the tab "SubGrupo".
class TCad_Grupo : public records::RecordForm {
    Q_OBJECT
public:
    using Context = TCad_Setores::Context;

    static std::unique_ptr<TCad_Grupo> create(const Context& context, data::TDados& dados, QWidget* parent = nullptr);
    ~TCad_Grupo() override;

    db::Dataset& subGrupos() const { return *m_subGrupo; }

private:
    TCad_Grupo(db::Dataset& grupoP, std::unique_ptr<db::Dataset> subGrupo, std::unique_ptr<records::RecordFormController> controller,
               const Context& context, QWidget* parent);
    // Shows the sub-groups of the current group.
    void followGroup();

    db::Dataset& m_grupoP;
    std::unique_ptr<db::Dataset> m_subGrupo;
    std::unique_ptr<records::RecordFormController> m_controllerOwner;
    QTableView* m_subGrid = nullptr;
    bool m_subOpened = false;
    QTabWidget* m_pages = nullptr;
};

} // namespace assets
