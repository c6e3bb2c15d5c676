#pragma once

#include "SqlChart.h"
#include "SqlResultModel.h"

#include <data/ErrorHandler.h>
#include <db/Dataset.h>
#include <records/RecordForm.h>

#include <memory>

class QChartView;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace data {
class TDados;
}

namespace reports {

class ReportOutput;
class SqlReportJob;
class TFiltroDinamico;

// "SQL Builder": the users' stored reports (statement, page options and column definitions)
// with the record buttons under the user's own rights on "Construtor de Relatório", and
// "&Atualizar", which runs the current statement read-only off the GUI thread into
// "Resultado" after asking its parameters in the dynamic filter; "Grafico" draws the run's
// first rows as a chart. A module window: the main
// window's area owns it; it owns its lists, its filter and its run, and the connections,
// prompter, session and clock must outlive it.
class TFormSQL : public records::RecordForm {
    Q_OBJECT
public:
    struct Context {
        data::TSGBD& sgbd;
        data::Prompter& prompter;
        const data::Session& session;
        const data::Clock& clock;
        QString exeDir;
        // For "&Imprimir" (the company block); without it the window does not print.
        data::TDados* dados = nullptr;
        // Where prints go; none: the engine's preview over this window.
        ReportOutput* output = nullptr;
    };
    static const QString kProgram;
    static const QString kHelpHeading;

    static std::unique_ptr<TFormSQL> create(const Context& context, QWidget* parent = nullptr);
    ~TFormSQL() override;

    db::Dataset& relatorios() const { return *m_relatorios; }
    db::Dataset& colunas() const { return *m_colunas; }
    SqlReportJob& job() const { return *m_job; }
    SqlResultModel& result() const { return *m_result; }
    TFiltroDinamico& filtro();
    // The criteria lines of the last run (the dynamic filter's summary), for the printed title.
    const QStringList& criteria() const { return m_criteria; }
    // The current report's column definitions in their order.
    std::vector<SqlColumnDefinition> definitions() const;

    // "&Atualizar": runs the current report's statement; false when nothing started (the
    // filter given up, a run still going).
    bool atualizar();
    // "&Limpa Tudo".
    void limpaTudo();
    // "&Imprimir": runs the current report again (asking its parameters) and prints its whole
    // result; false when nothing printed (the filter given up, a refusal already said).
    bool imprimir();
    // Where prints go from now on (none: the preview); it must outlive the window.
    void setOutput(ReportOutput* output) { m_context.output = output; }
    // Print by name: the stored report whose name (trimmed) is `name` becomes the current one
    // on "Relatórios" and is printed as "&Imprimir" does; false when nothing printed (no
    // such report, a report being edited, the filter given up).
    bool imprimirRelatorio(const QString& name);
    // What "Grafico" shows now.
    const SqlChartPlan& chart() const { return m_chart; }

signals:
    // A run ended, well or not.
    void runEnded();
    // "Grafico" was drawn again.
    void chartDrawn();
    // A stored report was saved or deleted.
    void reportsChanged();

private:
    TFormSQL(std::unique_ptr<db::Dataset> relatorios, std::unique_ptr<db::Dataset> colunas,
             std::unique_ptr<records::RecordFormController> controller, const Context& context, QWidget* parent);
    void buildReportsPage();
    void buildDefinitionsGrid();
    void followReport();
    // The current statement and, through the dynamic filter, its values and criteria lines;
    // false when the filter was given up.
    bool askRun(QString& sql, QVariantMap& values, QStringList& criteria);
    bool startRun(const QString& sql, const QVariantMap& values);
    void runFinished();
    void runFailed(const QString& message);
    void running(bool on);
    void buildChartPage();
    // The chart of the current result, once it holds the rows the chart takes (more are read
    // from the run's cursor first when it has them).
    void requestChart();
    void drawChart();

    std::unique_ptr<db::Dataset> m_relatorios;
    std::unique_ptr<db::Dataset> m_colunas;
    std::unique_ptr<records::RecordFormController> m_controllerOwner;
    Context m_context;
    data::ErrorHandler m_errors;
    std::unique_ptr<SqlReportJob> m_job;
    SqlResultModel* m_result = nullptr;
    TFiltroDinamico* m_filtro = nullptr;
    QStringList m_criteria;
    QTabWidget* m_pages = nullptr;
    QWidget* m_resultPage = nullptr;
    QTableView* m_resultGrid = nullptr;
    QTableView* m_colunasGrid = nullptr;
    QLabel* m_limite = nullptr;
    QPlainTextEdit* m_sql = nullptr;
    QPushButton* m_atualizar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QWidget* m_chartPage = nullptr;
    QChartView* m_chartView = nullptr;
    QLabel* m_chartLimite = nullptr;
    SqlChartPlan m_chart;
    QString m_runTitle;
    bool m_chartWaiting = false;
};

} // namespace reports
