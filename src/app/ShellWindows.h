#pragma once

#include <QDialog>
#include <QTimer>
#include <QWidget>

class QTableWidget;

namespace data {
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

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void shrinkAndClose();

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

} // namespace app
