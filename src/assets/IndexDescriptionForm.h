#pragma once

#include "TCad_Setores.h"

namespace assets {

// A register of an index and a description (containers, asset models): one window each,
// the same form.
class IndexDescriptionForm : public records::RecordForm {
    Q_OBJECT
public:
    using Context = TCad_Setores::Context;

protected:
    struct Definition {
        QString table;
        QString generator;
        QString caption;
        QString objectName;
    };

    // The dataset and controller of such a register.
    struct Parts {
        std::unique_ptr<db::Dataset> dataset;
        std::unique_ptr<records::RecordFormController> controller;
    };
    static Parts build(const Definition& definition, const Context& context);

    IndexDescriptionForm(const Definition& definition, Parts parts, const Context& context, QWidget* parent);

    std::unique_ptr<db::Dataset> m_dataset;

private:
    std::unique_ptr<records::RecordFormController> m_controllerOwner;
};

// "Cadastro de Recipiente": the containers an asset is housed in.
class TCad_Recipiente : public IndexDescriptionForm {
    Q_OBJECT
public:
    static std::unique_ptr<TCad_Recipiente> create(const Context& context, QWidget* parent = nullptr);

private:
    using IndexDescriptionForm::IndexDescriptionForm;
};

// "Cadastro Modelo Bensatonial": the generic models of assets; its pictures get a tab beside the list.
class TCad_ModeloBensat : public IndexDescriptionForm {
    Q_OBJECT
public:
    static std::unique_ptr<TCad_ModeloBensat> create(const Context& context, QWidget* parent = nullptr);

private:
    using IndexDescriptionForm::IndexDescriptionForm;
};

} // namespace assets
