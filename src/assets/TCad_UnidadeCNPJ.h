#pragma once

#include "TCad_Setores.h"

namespace data {
class TDados;
}

namespace assets {

// "Cadastro de Unidades": the establishments (the shared units list). A new unit takes its
// number from the generator only when it is saved.
class TCad_UnidadeCNPJ : public records::RecordForm {
    Q_OBJECT
public:
    using Context = TCad_Setores::Context;

    static std::unique_ptr<TCad_UnidadeCNPJ> create(const Context& context, data::TDados& dados, QWidget* parent = nullptr);

    // Fourteen digits typed into 99.999.999/9999-99; only the digits are stored.
    static QString cnpjMask() { return QStringLiteral("99\\.999\\.999\\/9999\\-99;0;_"); }

private:
    TCad_UnidadeCNPJ(db::Dataset& filial, std::unique_ptr<records::RecordFormController> controller, const Context& context,
                     QWidget* parent);

    db::Dataset& m_filial;
    std::unique_ptr<records::RecordFormController> m_controllerOwner;
};

} // namespace assets
