#pragma once

#include "ConsultaController.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QTableView;

namespace db {
class DatasetModel;
}

namespace lookups {

// "Consulta": picks a row by name for the forms (users, assets, technicians, models...).
class TConsulta : public QDialog {
    Q_OBJECT
public:
    explicit TConsulta(data::TSGBD& sgbd, QWidget* parent = nullptr);

    // Writes the mode word, shows the window modally and returns its result.
    int showMode(const QString& word);
    ConsultaController& controller() { return m_controller; }

    // The getters of the modes.
    int CodigoUser() const { return m_controller.result().toInt(); }
    int A_Medicos() const { return m_controller.result().toInt(); }
    int UnidadeNegocio() const { return m_controller.result().toInt(); }
    qint64 CodigoBensat() const { return m_controller.result().toLongLong(); }
    int CodigoTecnico() const { return m_controller.result().toInt(); }
    int CodigoGENERICO() const { return m_controller.result().toInt(); }
    QString LocalizarIBGEMun() const { return m_controller.result().toString(); }

    // Opens the list for the current mode without the modal loop (tests and callers that
    // embed the window).
    void prepare();
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void rebuildColumns();

    ConsultaController m_controller;
    QTableView* m_grid;
    db::DatasetModel* m_model = nullptr;
    QLineEdit* m_busca;
    QLabel* m_mode;
    QTimer m_timer;
};

} // namespace lookups
