#pragma once

#include <QDialog>
#include <functional>
#include <QTimer>
#include <QWidget>

class QLabel;
class QTableWidget;

namespace acesso {
class TPrincipal;
}
namespace data {
class TDados;
class TSGBD;
}

namespace app {

// Shown while the modules load.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
};

// "A respeito sobre o Sistema...": product, databases and their state.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(data::TSGBD& sgbd, QWidget* parent = nullptr);
    // Fills the database grid from the connections (also done when shown).
    void fillDatabaseGrid();
    QTableWidget* databaseGrid() const { return m_databases; }
    // The company line ("CNPJ - razão social" of the company in use), asked whenever shown.
    void setCompanyLine(std::function<QString()> line) { m_companyLine = std::move(line); }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void shrinkAndClose();

    std::function<QString()> m_companyLine;
    QLabel* m_company = nullptr;
    data::TSGBD& m_sgbd;
    QTableWidget* m_databases;
    QTimer m_shrink;
};

// "Sessão finalizada": created hidden at start-up; nothing shows it yet.
class TInicio : public QWidget {
    Q_OBJECT
public:
    explicit TInicio(QWidget* parent = nullptr);
    QTimer TempodeVida;
};

// "CNPJ - razão social" of the company in use; empty when there is none.
QString companyLine(data::TDados& dados);

// Shows the company in use in the main window's caption and top label and in the record
// grids' colours, now and after every switch. Both must live until the end of the run.
void followCompany(acesso::TPrincipal& principal, data::TDados& dados);

} // namespace app
