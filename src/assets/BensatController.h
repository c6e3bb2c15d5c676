#pragma once

#include "AssetRules.h"

#include <records/RecordFormController.h>

#include <QHash>

#include <memory>
#include <optional>

namespace data {
class TDados;
}

namespace assets {

// The tabs at the bottom edge of the asset window; the commands act on the one shown.
enum class BensatPage { Dados, Imagens, Listagem, Transferencias };

// The captions of the three tag numbers, which one customer numbers in its own way.
struct TagCaptions {
    QString placa, placa2, placa3;
};
TagCaptions tagCaptions(const QString& companyCnpj);

// What the asset searches look in.
enum class BensatSearch { Placa, Placa2, Placa3, Serial };

// The rules of the asset record, without widgets: one asset at a time over BENSATONIO,
// the new-asset defaults, the tag and supplier checks, copy, delete, cancel, the searches
// and the date shortcuts. The lists behind the choices follow the asset shown.
class BensatController : public records::RecordFormController {
    Q_OBJECT
public:
    BensatController(data::TSGBD& sgbd, data::TDados& dados, data::Prompter& prompter, const data::Session& session,
                     const data::Clock& clock, std::function<records::Rights()> rights);
    ~BensatController() override;

    static const QStringList& editableColumns();

    // Lists behind the choices: every sub-group and sector, of which the rows offered follow
    // the asset shown.
    db::Dataset& subGrupos() { return *m_subGrupos; }
    db::Dataset& setores() { return *m_setores; }
    bool offersSubGroup(int row) const;
    bool offersSector(int row) const;
    data::TDados& dados() { return m_dados; }
    // Re-reads the lists another window may have changed (the window became active).
    void reloadLists();

    // The supplier's name beside its code (empty without a supplier).
    const QString& supplierName() const { return m_supplierName; }
    TagCaptions captions() const;

    // The transfers of the asset shown, read while their tab is shown (closed otherwise).
    db::Dataset& transferencias() { return *m_transfere; }
    void setPage(BensatPage page);

    // The maintenance occurrences and tasks of the asset shown, on "Dados Gerais". The
    // occurrences are read from the start, the tasks once their tab was first shown; both
    // follow every asset shown from then on.
    db::Dataset& manutencao() { return *m_manutencao; }
    db::Dataset& tarefas() { return *m_tarefas; }
    void showTasks();
    // Occurrences and tasks are written only for an asset that is stored: a new asset's
    // code is only a forecast the server may give to another.
    bool detailsWritable() const;
    // A typed frequency: the leading number of days of a pick ("030 - Mensalmente"), or
    // a number of days from 1 to 365, as three digits.
    static QVariant frequencia(const QString& typed);
    void navigate(int tag) override;
    BensatPage page() const { return m_page; }

    void incluir() override;
    void alterar() override;
    void excluir() override;
    void confirmar() override;
    void naoConfirmar() override;
    void copiar();

    // Asks for a value in the "Ir Para" box and shows the first asset that has it.
    void search(BensatSearch what);
    // Shows the asset with this code (the name search's choice); the one shown stays when none.
    void showAsset(qint64 code);
    // Writes a supplier picked in the search window (starting an edit when allowed).
    void setSupplier(int code);

    // The date pop-up menu: only while editing, and always on the purchase or write-off date.
    void limparDataCompra();
    void dataDeHoje();
    void limpaDataBaixa();
    // The "Limpar data Baixa" button: while browsing the data layer refuses it.
    void limparBaixa();
    // The listing filter dialog closed.
    void afterFilter() { navigate(4); }

signals:
    void supplierNameChanged();
    void subGruposReloaded();
    void setoresReloaded();
    void focusTag();
    // Another asset is shown: the detail tabs follow it.
    void assetChanged();

protected:
    records::Enabled adjustEnabled(records::Enabled e) const override;

private:
    BensatController(std::unique_ptr<db::Dataset> asset, data::TSGBD& sgbd, data::TDados& dados, data::Prompter& prompter,
                     const data::Session& session, const data::Clock& clock, std::function<records::Rights()> rights);
    void checkTag(const QString& column, const QVariant& value);
    void checkSupplier(const QVariant& value);
    void readSupplierName();
    void followAsset();
    void followUnit(const QVariant& unit);
    bool showWhere(const QString& condition, const QVariant& value);
    QVariant currentCode();
    void setDate(const QString& field, const QVariant& value);
    void checkDestination(const QVariant& value);
    void followTransfers();
    void followDetails();
    // Keeps a row typed in the maintenance grids before another asset is shown; a refused
    // one stops the move.
    void postDetails();
    void excluirTransferencia();
    // Stamps who deletes the current row (the statement's :USUARIO, :DATA and :CHAVE) and
    // deletes it, both or neither, then commits retaining.
    void stampAndDelete(db::Dataset& ds, const QString& stampSql, const QVariant& key, const QString& savepoint);

    std::unique_ptr<db::Dataset> m_asset;
    data::TDados& m_dados;
    std::unique_ptr<db::Dataset> m_subGrupos, m_setores, m_transfere, m_manutencao, m_tarefas;
    bool m_tasksShown = false;
    db::DatasetState m_assetState = db::DatasetState::Inactive;
    QVariant m_subGruposGroup, m_setoresUnit, m_supplierCode;
    QString m_supplierName;
    TagCheck m_tags;
    SupplierRegistry m_suppliers;
    BensatPage m_page = BensatPage::Dados;
};

} // namespace assets
