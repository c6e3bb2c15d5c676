#pragma once

#include "TCad_Setores.h"

class QLineEdit;

namespace data {
class TDados;
}

namespace assets {

// "Cadastro de Ufir": the UFIR index by date (the shared UFIR list, newest first). The grid
// is the editor; a row is the pair date and value.
class TCad_UFIR : public records::RecordForm {
    Q_OBJECT
public:
    using Context = TCad_Setores::Context;

    static std::unique_ptr<TCad_UFIR> create(const Context& context, data::TDados& dados, QWidget* parent = nullptr);

    // Dates are typed through this mask, in the grid and in the top bar's search edit.
    static QString dateMask() { return QStringLiteral("!99/99/0000;1;_"); }

private:
    TCad_UFIR(db::Dataset& ufir, std::unique_ptr<records::RecordFormController> controller, std::shared_ptr<QLineEdit*> searchEdit,
              const Context& context, QWidget* parent);

    db::Dataset& m_ufir;
    std::unique_ptr<records::RecordFormController> m_controllerOwner;
};

} // namespace assets
