#pragma once

#include "TCad_Setores.h"

namespace images {
class TBancoImagens;
}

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

// "Cadastro Modelo Bensatonial": the generic models of assets; its pictures get a tab beside
// the list. With the shared data module the pictures also print ("Imprimir" of the tab);
// dados must outlive the form.
class TCad_ModeloBensat : public IndexDescriptionForm {
    Q_OBJECT
public:
    static std::unique_ptr<TCad_ModeloBensat> create(const Context& context, QWidget* parent = nullptr);
    static std::unique_ptr<TCad_ModeloBensat> create(const Context& context, data::TDados& dados, QWidget* parent = nullptr);
    ~TCad_ModeloBensat() override;

    images::TBancoImagens& imagens() { return *m_imagens; }
    // Where the pictures print (the screen's preview unless set); not owned.
    void setReportOutput(reports::ReportOutput* output) { m_output = output; }

private:
    using IndexDescriptionForm::IndexDescriptionForm;

    images::TBancoImagens* m_imagens = nullptr;
    std::unique_ptr<reports::ScreenAndPrinter> m_screen;
    reports::ReportOutput* m_output = nullptr;
};

} // namespace assets
