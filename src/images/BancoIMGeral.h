#pragma once

#include "BancoImagens.h"

namespace data {
class TDados;
}
namespace messaging {
class MailSender;
}
namespace reports {
class ReportOutput;
}

namespace images {

// The rules of the company's general document archive: the items of the images table
// chosen by category (ARQUIVO) and sub-type (TIPO) instead of by owner, changed only by the
// administrator, printed and mailed through the image report. Uses the shared data module
// and the mail sender given, which must outlive it (as the base's context does).
class BancoIMGeral : public BancoImagens {
    Q_OBJECT
public:
    BancoIMGeral(const Context& context, data::TDados& dados, messaging::MailSender& mail, QObject* parent = nullptr);

    BankEnabled enabled() const override;
    QStringList menuEntries() const override;
    void auditoria() override;

    // Entering the panel: the list opens; the administrator gets the categories.
    void entrar();
    QStringList categorias();
    QStringList subTipos(const QString& arquivo);

    // The selection boxes as typed; "Buscar" reads the list they choose. A sub-type with
    // "%" matches as a pattern, and the box loses the "%" afterwards (see subTipo()).
    void setSelecao(const QString& arquivo, const QString& subTipo);
    void buscar();
    QString arquivo() const { return m_arquivo; }
    QString subTipo() const { return m_subTipo; }

    // "Alterar".
    bool alterar();
    // "Imprimir": portrait, the picture alone at its own size; to the printer or previewed.
    bool imprimir(reports::ReportOutput& output, bool direto);
    // "Enviar por email": the item as a PDF through the company's mail server. True when
    // the server took it; the PDF goes away either way.
    bool enviarPorEmail();

protected:
    QString fileTypeCode(const QString& path) const override;
    void newItemDefaults(db::Dataset& ds) override;
    void afterSaved(int numero) override;

private:
    void runSearch();
    // The non-empty values of a one-column list, ARQUIVO bound unless null.
    QStringList choices(const QString& sql, const QString& arquivo);

    data::TDados& m_dados;
    messaging::MailSender& m_mail;
    QString m_arquivo, m_subTipo;
    // The search the list shows, run again after each save.
    QString m_searchArquivo, m_searchSubTipo;
};

// The type code of an archive file: the last three characters of its name, upper-cased,
// with the three-letter tails of the longer Office and JPEG extensions completed.
QString archiveTypeCode(const QString& fileName);
// The archive's grid menu.
QStringList archiveMenuNames();

} // namespace images
