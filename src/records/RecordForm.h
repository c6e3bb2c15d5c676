#pragma once

#include "RecordFormController.h"

#include <data/TDados.h>
#include <ui/ModuleWindow.h>

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace db {
class DatasetModel;
}

namespace records {

// The thin window around a RecordFormController: the top bar (code, search, audit), the
// data panel a form fills with its controls, the grid, and the bottom bar (navigation,
// "Ação", "Confirmação", "Impressão", the state label). Enter moves to the next control.
class RecordForm : public QWidget, public ui::ModuleWindow {
    Q_OBJECT
public:
    RecordForm(RecordFormController& controller, const QString& caption, const QString& exeDir, QWidget* parent = nullptr);

    // The company's colours for every record window's grid (read at start-up).
    static void setCompanyColours(const data::CompanyColours& colours);

    RecordFormController& controller() const { return m_controller; }
    QVBoxLayout* panelDados() const { return m_dados; }
    QTableView* grid() const { return m_grid; }
    db::DatasetModel* gridModel() const { return m_model; }
    // The control that "Incluir" and "Alterar" focus.
    void setDescriptionControl(QWidget* w) { m_description = w; }
    // "Informações sobre campo": the field behind a control of this window, its table and
    // whether it must be filled; empty when the control shows no field.
    QString fieldInformation(const QWidget* control) const;
    // The gate data-aware controls ask before typing starts an edit.
    std::function<bool()> editGate();
    // Puts the grid on a tab "Listagem" of a tab widget, for forms with more tabs.
    QTabWidget* gridTabs();
    // Makes the grid an editor of the records too, under the same rules as the buttons.
    void setGridEditable();
    // A control of the form's own on the top bar, after the standard ones.
    void addToTopBar(QWidget* w);
    // A control of the form's own on the bottom bar, after "Confirmação".
    void addToBottomBar(QWidget* w);
    // The "Copiar" button of the "Ação" group, enabled like "Incluir".
    QPushButton* addCopyButton(const QString& hint);
    // Stores what the focused data control of this window holds before a command runs;
    // throws when refused.
    void commitFocusedControl();
    void moduleActivated() final { onActivated(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window became the active one of the main window's area (not when it merely gets
    // the focus back from a message box or from another program).
    virtual void onActivated() { m_controller.activated(); }
    // A bottom-bar command: the focused control's text is stored first.
    void onClick(QPushButton* b, std::function<void()> command);

private:
    QPushButton* button(const QString& name, const QString& text, const QString& hint);
    void apply();

    RecordFormController& m_controller;
    QLineEdit* m_codigo;
    QLabel* m_estado;
    QVBoxLayout* m_dados;
    QTableView* m_grid;
    db::DatasetModel* m_model;
    QWidget* m_description = nullptr;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_nav[4];
    QPushButton *m_incluir, *m_alterar, *m_excluir, *m_confirmar, *m_naoConfirmar;
    QPushButton* m_copiar = nullptr;
    QHBoxLayout* m_topLayout;
    QHBoxLayout* m_acaoLayout;
    QHBoxLayout* m_bottomLayout;
};

} // namespace records
