#pragma once

#include "AssetImport.h"
#include "TCad_Setores.h"

#include <ui/ModuleWindow.h>

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace assets {

// "Importar Bens": reads a spreadsheet, shows its first rows, lets the user map its columns
// to asset fields and runs the import (or a dry run) with progress and "Cancelar". Lives in
// the main window's window area, which owns it; refers to the context's connections.
class TImportaBens : public QWidget, public ui::ModuleWindow {
    Q_OBJECT
public:
    static std::unique_ptr<TImportaBens> create(const TCad_Setores::Context& context, QWidget* parent = nullptr);
    ~TImportaBens() override;

    void moduleActivated() override {}
    // The mapping as chosen in the window, one field per column of the file.
    QList<ImportField> mapping() const;
    const ImportResult& lastResult() const { return m_result; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    TImportaBens(const TCad_Setores::Context& context, QWidget* parent);
    void chooseFile();
    void readFile();
    void start(bool dryRun);
    void saveReport();
    void setRunning(bool running);

    TCad_Setores::Context m_context;
    QLineEdit* m_file;
    QTableWidget* m_sample;
    QTableWidget* m_map;
    QComboBox* m_existing;
    QCheckBox* m_createLookups;
    QPushButton* m_dryRun;
    QPushButton* m_import;
    QPushButton* m_cancel;
    QPushButton* m_saveReport;
    QProgressBar* m_progress;
    QLabel* m_summary;
    QPlainTextEdit* m_report;
    QStringList m_headers;
    QString m_readFile; // the file the mapping was made for
    ImportResult m_result;
    bool m_running = false;
    bool m_cancelled = false;
};

} // namespace assets
