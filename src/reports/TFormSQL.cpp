/*
 * Edits the stored reports (RELATORIOS) and their column definitions (RELATORIOS1), runs a
 * report's statement and shows the result as a grid, a chart or a printed preview. create() builds
 * both datasets and the record controller. The constructor lays out the tabs and ties the
 * definitions to the current report through followReport, which reopens them with that report's
 * INDICE. Atualizar, the chart tab and imprimir all pass through askRun, which reads SCRIPT and
 * opens TFiltroDinamico only when the statement uses known tokens. startRun then hands the
 * statement to the SqlReportJob, whose result feeds the grid, the chart and the print.
 */
#include "TFormSQL.h"

#include "DynamicCriteria.h"
#include "ScreenAndPrinter.h"
#include "SqlReportJob.h"
#include "TFiltroDinamico.h"
#include "TRelSQL.h"

#include <data/Prompter.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <db/DbError.h>
#include <records/GridEditing.h>
#include <records/Rights.h>
#include <ui/DbControls.h>
#include <ui/GridLook.h>

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QSet>
#include <QValueAxis>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace reports {

namespace {

// Both the select list and the read/write column lists of RELATORIOS, so every column shown here
// is also written back.
const QStringList kReportColumns = {
    QStringLiteral("INDICE"),    QStringLiteral("RELATORIO"),       QStringLiteral("SCRIPT"),      QStringLiteral("COLUNAS"),
    QStringLiteral("ORIENTACAO"), QStringLiteral("ZEBRA"),          QStringLiteral("ORDEM"),       QStringLiteral("LINHA"),
    QStringLiteral("FONTEDETALHE"), QStringLiteral("FONTEDETALHETAM"), QStringLiteral("ATIVO"),    QStringLiteral("GRUPO"),
    QStringLiteral("SGBD"),      QStringLiteral("CAPTIONFORM"),     QStringLiteral("COMPONENTEFORM"), QStringLiteral("LEFTFORM"),
    QStringLiteral("TOPFORM")};

// The columns of RELATORIOS1, read and written alike; SEQUENCIA is the key of each definition.
const QStringList kDefinitionColumns = {
    QStringLiteral("SEQUENCIA"), QStringLiteral("INDICE"),   QStringLiteral("ORDEM"),    QStringLiteral("CAMPO"),
    QStringLiteral("TITULO"),    QStringLiteral("TAMANHO"),  QStringLiteral("ALINHAMENTO"), QStringLiteral("MASCARA"),
    QStringLiteral("TOTALIZA"),  QStringLiteral("GRUPO"),    QStringLiteral("TOTALGRUPO"), QStringLiteral("GRAFICO")};

// The chart types a column may take, as the list offers them; the number is what is stored.
const QStringList kCharts = {QStringLiteral("1 - Barras"), QStringLiteral("2 - Linha rápida"), QStringLiteral("3 - Área"),
                             QStringLiteral("4 - Pizza"), QStringLiteral("0 - Linha")};

// Each entry becomes one line under kHelpHeading on the SQL tab, in this order.
const char* const kHelp[] = {
    ":data1, :data2 - Intervalo de Data (De / Ate)",
    ":usuario - Usuário",
    ":medico1, :medico2 - Profissional (De / Até)",
    ":grupo1 - Grupo Profissional",
    ":convenio1, :convenio2 - Convênio (De / Até)",
    ":especialidade1 - Especialidade",
    ":codigoamb1, :codigoamb2 - Procedimento (Código AMB)",
    ":gruposus1, :gruposus2 - Procedimento (Grupo SUS)",
    ":plano1 - Plano",
    ":tipoatend - Tipo de Atendimento",
    ":subgrupo1, :subgrupo2 - Grupo de Produtos (Inicial / Final)",
    ":valor - Valor Especifico",
    ":cremeb1, :cremeb2 - Cremeb Solicitante (De / Ate)",
    ":unidadenegocio1 - Unidade de Negócio",
    ":cor - Classificação de Risco",
    ":alas1, :alas2 - Ala (De / Até)",
};

// The first character of what was typed or picked ("1 - Primeiro Grupo" keeps "1").
QVariant firstCharacter(const QString& text)
{
    // Surrounding spaces are dropped and the first character upper-cased: "sim" gives "S", "0 -
    // Sem Grupo" gives "0". Blank input gives a null value, which the field stores as empty.
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t.left(1).toUpper());
}

// The chart type's number, picked from the list or typed.
QVariant chartNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    // Only the text before the first hyphen counts: "4 - Pizza" gives 4, "12" gives 12. Text such
    // as "Pizza" has no number there and is refused with a UsageError.
    const int n = t.section(u'-', 0, 0).trimmed().toInt(&ok);
    if (!ok)
        throw db::UsageError(QStringLiteral("'%1' não é um número inteiro válido").arg(t));
    return n;
}

// The definitions grid: the chart type shows its meaning beside the number it stores.
class DefinitionsModel : public records::GridModel {
public:
    using GridModel::GridModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        const QVariant v = GridModel::data(index, role);
        // Only the displayed text of the GRAFICO column is replaced; every other role and column
        // is left to the base model.
        if (role != Qt::DisplayRole || columnSpec(index.column()).field != u"GRAFICO")
            return v;
        const int f = fieldOfColumn(index.column());
        // The row being inserted is not yet among the dataset's rows, so its value is read from
        // the current field; other rows are read by position.
        const QVariant stored = index.row() == insertRow() ? dataset()->field(f).value() : dataset()->rowValue(index.row(), f);
        return stored.isNull() ? QVariant() : QVariant(sqlChartText(stored.toInt()));
    }
};

// A diamond, the marker of the plain line series.
QImage diamond(const QColor& colour)
{
    // A 12×12 transparent image with a filled square turned on its corner, its points at the
    // middles of the four sides.
    QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(6, 0), QPointF(12, 6), QPointF(6, 12), QPointF(0, 6)}));
    return image;
}

void fillChart(QChart& chart, const SqlChartPlan& plan)
{
    // Series and axes of the previous draw are removed, and the axes deleted, so repeated draws do
    // not pile up.
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(plan.title);
    // The category axis takes each text once: a repeated label gets its row number.
    QStringList categories;
    QSet<QString> seen;
    for (std::size_t r = 0; r < plan.labels.size(); ++r) {
        QString label = plan.labels[r];
        if (seen.contains(label))
            label += QStringLiteral(" (%1)").arg(r + 1);
        seen.insert(label);
        categories << label;
    }
    QBarCategoryAxis* x = nullptr;
    QValueAxis* y = nullptr;
    // The two axes are made on the first series that needs them. A chart holding only pies
    // therefore has no axes, and y stays null.
    auto onAxes = [&](QAbstractSeries* series) {
        if (!x) {
            x = new QBarCategoryAxis;
            x->append(categories);
            x->setLabelsAngle(-60);
            chart.addAxis(x, Qt::AlignBottom);
            y = new QValueAxis;
            chart.addAxis(y, Qt::AlignLeft);
        }
        series->attachAxis(x);
        series->attachAxis(y);
    };
    QBarSeries* bars = nullptr;
    std::vector<QPieSeries*> pies;
    // Both bounds start at 0, so the value range always includes zero. Values of every series
    // count, pies included.
    double low = 0, high = 0;
    for (const SqlChartSeries& s : plan.series) {
        for (const SqlChartPoint& p : s.points) {
            low = std::min(low, p.value);
            high = std::max(high, p.value);
        }
        switch (s.kind) {
        case SqlChartKind::Bar: {
            if (!bars) {
                bars = new QBarSeries;
                bars->setLabelsVisible(true);
            }
            auto* set = new QBarSet(s.name);
            // One value per label, 0 where the series has no point. With labels A, B, C and a
            // single point on row 1 of value 5, the set gets 0, 5, 0.
            std::vector<double> values(plan.labels.size(), 0.0);
            for (const SqlChartPoint& p : s.points)
                values[static_cast<std::size_t>(p.row)] = p.value;
            for (double v : values)
                set->append(v);
            bars->append(set);
            break;
        }
        case SqlChartKind::Pie: {
            auto* pie = new QPieSeries;
            pie->setName(s.name);
            for (const SqlChartPoint& p : s.points) {
                // Each slice is labelled "label: text". Negative values are clamped to 0, since a
                // pie cannot show them.
                QPieSlice* slice = pie->append(p.label + QStringLiteral(": ") + p.text, std::max(p.value, 0.0));
                slice->setLabelVisible(true);
                slice->setLabelArmLengthFactor(0.1);
            }
            pies.push_back(pie);
            break;
        }
        // Line, area and the remaining kinds all start as a line series. x is the row number,
        // which matches the category's position on the x axis.
        default: {
            auto* line = new QLineSeries;
            line->setName(s.name);
            for (const SqlChartPoint& p : s.points)
                line->append(p.row, p.value);
            line->setPointLabelsVisible(true);
            line->setPointLabelsFormat(QStringLiteral("@yPoint"));
            if (s.kind == SqlChartKind::Area) {
                // The area takes the line as its upper edge. The break skips the plain-line
                // handling below, so the line itself is not added as a series.
                auto* area = new QAreaSeries(line);
                area->setName(s.name);
                area->setPointLabelsVisible(true);
                area->setPointLabelsFormat(QStringLiteral("@yPoint"));
                chart.addSeries(area);
                onAxes(area);
                break;
            }
            if (s.kind == SqlChartKind::Line) {
                line->setMarkerSize(12);
                chart.addSeries(line);
                // The marker is made after addSeries, because the chart gives the series its theme
                // colour when it is added.
                line->setLightMarker(diamond(line->color()));
            } else {
                chart.addSeries(line);
            }
            onAxes(line);
            break;
        }
        }
    }
    if (bars) {
        // Every bar set goes into this one series, added once after the loop, so the bars of each
        // category stand side by side.
        chart.addSeries(bars);
        onAxes(bars);
    }
    // Pies side by side, each in its share of the width.
    for (std::size_t i = 0; i < pies.size(); ++i) {
        // Each pie sits at the middle of its share of the width and no wider than it. With two
        // pies the centres are 0.25 and 0.75 and the size is min(0.7, 0.45) = 0.45. A single pie
        // is centred at 0.5 with size 0.7.
        pies[i]->setHorizontalPosition((static_cast<double>(i) + 0.5) / static_cast<double>(pies.size()));
        pies[i]->setPieSize(std::min(0.7, 0.9 / static_cast<double>(pies.size())));
        chart.addSeries(pies[i]);
    }
    if (y)
        y->setRange(low, high > low ? high * 1.1 : low + 1);
}

void refuseUnless(const QVariant& value, const QStringList& allowed, const QString& message)
{
    // A null value always passes; otherwise the text must equal one of the allowed strings
    // exactly, or a UsageError is thrown with the message.
    if (!value.isNull() && !allowed.contains(value.toString()))
        throw db::UsageError(message);
}

} // namespace

const QString TFormSQL::kProgram = QStringLiteral("Construtor de Relatório");
const QString TFormSQL::kHelpHeading = QStringLiteral("PARAMETROS QUE PODEM SER UTILIZADOS NO CONSTRUTOR DE RELATORIOS");

// The datasets and the controller are built before the form itself, since the form's base takes
// the controller by reference in its constructor.
std::unique_ptr<TFormSQL> TFormSQL::create(const Context& c, QWidget* parent)
{
    db::Transaction& main = c.sgbd.transaction(data::Db::Fatura);
    auto relatorios = std::make_unique<db::Dataset>(main);
    relatorios->setObjectName(QStringLiteral("Relatorios"));
    // The picture is not shown here: it is left out of the list and of the writes.
    relatorios->setSelectSql(QStringLiteral("SELECT ") + kReportColumns.join(QStringLiteral(", ")) +
                             QStringLiteral(" FROM RELATORIOS\nORDER BY RELATORIOS.INDICE"));
    relatorios->setTableStatements(QStringLiteral("RELATORIOS"), {QStringLiteral("INDICE")}, kReportColumns, kReportColumns);
    relatorios->setRequired(QStringLiteral("RELATORIO"), QStringLiteral("Descrição do Relatório"));
    // A new report starts with one column and ORIENTACAO "0", the value the Paisagem box stores
    // for unchecked.
    relatorios->hooks().afterInsert = [](db::Dataset& d) {
        d.field(QStringLiteral("COLUNAS")).setValue(1);
        d.field(QStringLiteral("ORIENTACAO")).setValue(QStringLiteral("0"));
    };

    auto colunas = std::make_unique<db::Dataset>(main);
    colunas->setObjectName(QStringLiteral("Relatorios1"));
    // The :INDICE parameter is set by followReport to the current report's key.
    colunas->setSelectSql(QStringLiteral("SELECT ") + kDefinitionColumns.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM RELATORIOS1\nWHERE INDICE = :INDICE\nORDER BY ORDEM"));
    colunas->setTableStatements(QStringLiteral("RELATORIOS1"), {QStringLiteral("SEQUENCIA")}, kDefinitionColumns, kDefinitionColumns);
    // Each change to a definition is committed on its own.
    colunas->setCommitAfterChange(true);
    // Alignment takes only C, D or E and Totaliza only S or N. The grid readers upper-case the
    // first character before these checks see the value.
    colunas->setValidator(QStringLiteral("ALINHAMENTO"), [](const QVariant& v) {
        refuseUnless(v, {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")},
                     QStringLiteral("Campo Alinhamento permite somente valores = \"C\", \"D\" ou \"E\""));
    });
    colunas->setValidator(QStringLiteral("TOTALIZA"), [](const QVariant& v) {
        refuseUnless(v, {QStringLiteral("S"), QStringLiteral("N")}, QStringLiteral("Campo Totaliza permite somente valores = \"S\" ou \"N\""));
    });

    records::FormConfig config;
    config.table = QStringLiteral("RELATORIOS");
    config.keyField = QStringLiteral("INDICE");
    config.generator = QStringLiteral("GEN_RELATORIO");
    config.database = data::Db::Fatura;
    // The list is read again after each change to a report.
    config.reopenAfterChange = true;
    // The statement memo takes Enter as a new line.
    config.enterMovesFocus = false;
    auto controller = std::make_unique<records::RecordFormController>(*relatorios, config, c.sgbd, c.prompter, c.session, c.clock);
    // The builder's own row, whatever program the last module check read.
    data::TSGBD& sgbd = c.sgbd;
    const int user = c.session.userCode;
    // The database is captured by reference and the user code by value. Rights are read again for
    // this builder's program name each time they are asked for.
    controller->setRightsProvider([&sgbd, user] { return records::readRights(sgbd, user, kProgram); });
    return std::unique_ptr<TFormSQL>(new TFormSQL(std::move(relatorios), std::move(colunas), std::move(controller), c, parent));
}

TFormSQL::TFormSQL(std::unique_ptr<db::Dataset> relatorios, std::unique_ptr<db::Dataset> colunas,
                   std::unique_ptr<records::RecordFormController> controller, const Context& context, QWidget* parent)
    : RecordForm(*controller, QStringLiteral("SQL Builder"), context.exeDir, parent), m_relatorios(std::move(relatorios)),
      m_colunas(std::move(colunas)), m_controllerOwner(std::move(controller)), m_context(context), m_errors(context.sgbd, context.prompter),
      m_job(std::make_unique<SqlReportJob>(context.sgbd.queryParams()))
{
    setObjectName(QStringLiteral("TFormSQL"));
    // finished and failed end every run; both turn the busy state off.
    connect(m_job.get(), &SqlReportJob::finished, this, &TFormSQL::runFinished);
    connect(m_job.get(), &SqlReportJob::failed, this, &TFormSQL::runFailed);

    // Buttons that take no focus and are not auto-default, so Enter typed in the memo or a grid
    // never presses them.
    auto topButton = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        addToTopBar(b);
        return b;
    };
    m_atualizar = topButton(QStringLiteral("&Atualizar"), "BotaoAtualizar");
    onClick(m_atualizar, [this] { atualizar(); });
    m_cancelar = topButton(QStringLiteral("Cancelar"), "BotaoCancelar");
    // Enabled only while a run is going; running() swaps it with Atualizar.
    m_cancelar->setEnabled(false);
    connect(m_cancelar, &QPushButton::clicked, this, [this] { m_job->cancel(); });
    QPushButton* imprimir = topButton(QStringLiteral("&Imprimir"), "BotaoImprimir");
    onClick(imprimir, [this] { this->imprimir(); });
    // Printing needs the data context: without it the button is hidden, and imprimir() refuses as
    // well.
    imprimir->setVisible(context.dados != nullptr);
    QPushButton* limpa = topButton(QStringLiteral("&Limpa Tudo"), "BotaoLimpaTudo");
    connect(limpa, &QPushButton::clicked, this, [this] { limpaTudo(); });

    buildReportsPage();

    m_resultPage = new QWidget(this);
    m_resultPage->setObjectName(QStringLiteral("PageResultado"));
    auto* resultLayout = new QVBoxLayout(m_resultPage);
    m_resultGrid = new QTableView(m_resultPage);
    m_resultGrid->setObjectName(QStringLiteral("GradeResultado"));
    m_result = new SqlResultModel(m_resultGrid);
    m_resultGrid->setModel(m_result);
    m_result->follow(m_job.get());
    // After each batch the job brings in, the truncation notice is updated, and a chart waiting
    // for more rows asks again.
    connect(m_job.get(), &SqlReportJob::grew, this, [this] {
        m_limite->setVisible(m_job->result().truncated);
        if (m_chartWaiting)
            requestChart();
    });
    ui::applyGridLook(m_resultGrid);
    m_resultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultLayout->addWidget(m_resultGrid, 1);
    m_limite = new QLabel(SqlReportRunner::kCapNotice, m_resultPage);
    m_limite->setObjectName(QStringLiteral("LabelLimite"));
    m_limite->hide();
    resultLayout->addWidget(m_limite);
    m_pages->addTab(m_resultPage, QStringLiteral("Resultado"));

    auto* sqlPage = new QWidget(this);
    sqlPage->setObjectName(QStringLiteral("PageSQL"));
    auto* sqlLayout = new QVBoxLayout(sqlPage);
    m_sql = new QPlainTextEdit(sqlPage);
    m_sql->setObjectName(QStringLiteral("w_SQL"));
    m_sql->setReadOnly(true);
    sqlLayout->addWidget(m_sql, 2);
    auto* help = new QPlainTextEdit(sqlPage);
    help->setObjectName(QStringLiteral("w_Parametros"));
    help->setReadOnly(true);
    // The heading, a blank line, then one line per entry of kHelp.
    QStringList helpLines{kHelpHeading, QString()};
    for (const char* line : kHelp)
        helpLines << QString::fromUtf8(line);
    help->setPlainText(helpLines.join(u'\n'));
    sqlLayout->addWidget(help, 1);
    m_pages->addTab(sqlPage, QStringLiteral("SQL"));
    buildChartPage();

    // The print-by-name commands follow the stored reports.
    m_relatorios->hooks().afterPost = [this](db::Dataset&) { emit reportsChanged(); };
    m_relatorios->hooks().afterDelete = [this](db::Dataset&) { emit reportsChanged(); };

    // A new current report or a reread of the list reopens the definitions for that report.
    connect(m_relatorios.get(), &db::Dataset::currentChanged, this, [this] { followReport(); });
    connect(m_relatorios.get(), &db::Dataset::resetDone, this, [this] { followReport(); });
    // The list is opened first, and then the definitions are matched to whatever row it lands on.
    m_controllerOwner->open();
    followReport();
}

TFormSQL::~TFormSQL()
{
    // A run still going is stopped before the window's lists and widgets go.
    if (m_job->running())
        QApplication::restoreOverrideCursor();
    // The job is destroyed first, so no finished, failed or grew signal reaches a window whose
    // widgets are going away.
    m_job.reset();
    // The window's own connections to the report list, the application and the tabs are cut, so
    // nothing calls back into it while its members are destroyed.
    QObject::disconnect(m_relatorios.get(), nullptr, this, nullptr);
    QObject::disconnect(qApp, nullptr, this, nullptr);
    if (m_pages)
        QObject::disconnect(m_pages, nullptr, this, nullptr);
}

void TFormSQL::buildChartPage()
{
    m_chartPage = new QWidget(this);
    m_chartPage->setObjectName(QStringLiteral("PageGrafico"));
    auto* layout = new QVBoxLayout(m_chartPage);
    m_chartView = new QChartView(new QChart, m_chartPage);
    m_chartView->setObjectName(QStringLiteral("Grafico"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_chartView, 1);
    m_chartLimite = new QLabel(SqlChartPlan::kLimitNotice, m_chartPage);
    m_chartLimite->setObjectName(QStringLiteral("LabelLimiteGrafico"));
    m_chartLimite->hide();
    layout->addWidget(m_chartLimite);
    m_pages->addTab(m_chartPage, QStringLiteral("Grafico"));
    // Entering the tab runs the report again and draws what the run brings.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        // Only entering the chart tab counts; leaving it does nothing.
        if (m_pages->currentWidget() != m_chartPage)
            return;
        // atualizar() returns true when a run started, and runFinished then draws because the
        // chart tab is current. If nothing started and no run is going (the filter was given up,
        // or there is no report), the chart is drawn from the result already held. A run still
        // going draws when it ends.
        if (!atualizar() && !m_job->running())
            requestChart();
    });
}

void TFormSQL::requestChart()
{
    // Cleared first, so a request that draws at once leaves no wait pending.
    m_chartWaiting = false;
    const SqlReportResult& r = m_job->result();
    // One row past the limit tells whether the chart leaves rows out.
    if (static_cast<int>(r.rows.size()) <= SqlChartPlan::kMaxPoints && m_job->canFetchMore()) {
        m_chartWaiting = true;
        m_job->fetchMore();
        return;
    }
    drawChart();
}

void TFormSQL::drawChart()
{
    // The plan is kept in m_chart, and its limited flag drives the notice under the chart.
    m_chart = SqlChartPlan::build(m_runTitle, m_job->result(), definitions());
    fillChart(*m_chartView->chart(), m_chart);
    m_chartLimite->setVisible(m_chart.limited);
    emit chartDrawn();
}

void TFormSQL::buildReportsPage()
{
    // The base form's data panel is hidden, and its grid is moved from the base's first tab into
    // this page, which takes that tab's place at index 0.
    panelDados()->parentWidget()->hide();
    m_pages = gridTabs();
    QTableView* reports = grid();
    m_pages->removeTab(0);
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PageRelatorios"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(reports, 2);

    gridModel()->setColumns({{.field = QStringLiteral("INDICE"), .title = QStringLiteral("Indice"), .readOnly = true},
                             {.field = QStringLiteral("RELATORIO"), .title = QStringLiteral("Descrição do Relatório"), .width = 50},
                             {.field = QStringLiteral("ATIVO"), .title = QStringLiteral("Ativo")},
                             {.field = QStringLiteral("CAPTIONFORM"), .title = QStringLiteral("Caption")},
                             {.field = QStringLiteral("COMPONENTEFORM"), .title = QStringLiteral("Componente")},
                             {.field = QStringLiteral("LEFTFORM"), .title = QStringLiteral("Left")},
                             {.field = QStringLiteral("TOPFORM"), .title = QStringLiteral("Top")}});
    records::GridActions actions;
    // Editing, inserting and deleting in the reports grid go through the record controller, so
    // they follow its rights and states.
    actions.beginEdit = [this] { return controller().beginTyping(); };
    actions.insert = [this] { controller().incluir(); };
    actions.mayDelete = [this] { return controller().enabled().excluir; };
    actions.maxLength = {{QStringLiteral("RELATORIO"), 50}, {QStringLiteral("ATIVO"), 1}};
    // Ativo keeps only the upper-cased first character of what is typed.
    actions.readers.insert(QStringLiteral("ATIVO"), firstCharacter);
    new records::GridEditing(reports, *m_relatorios, controller().prompter(), actions);
    setDescriptionControl(reports);

    auto* middle = new QHBoxLayout;
    auto* sqlBox = new QVBoxLayout;
    sqlBox->addWidget(new QLabel(QStringLiteral("Instrução SQL"), page));
    auto* script = new ui::DbMemo(*m_relatorios, QStringLiteral("SCRIPT"), editGate(), page);
    script->setObjectName(QStringLiteral("w_Script"));
    sqlBox->addWidget(script, 1);
    middle->addLayout(sqlBox, 3);

    auto* opcoes = new QGroupBox(QStringLiteral(" Opções "), page);
    opcoes->setObjectName(QStringLiteral("GroupOpcoes"));
    auto* form = new QFormLayout(opcoes);
    auto* colunas = new ui::DbLineEdit(*m_relatorios, QStringLiteral("COLUNAS"), editGate(), opcoes);
    colunas->setObjectName(QStringLiteral("w_Colunas"));
    form->addRow(QStringLiteral("Colunas"), colunas);
    auto* tamanho = new ui::DbLineEdit(*m_relatorios, QStringLiteral("FONTEDETALHETAM"), editGate(), opcoes);
    tamanho->setObjectName(QStringLiteral("w_TamanhoFonte"));
    form->addRow(QStringLiteral("Tamanho da Fonte"), tamanho);
    QList<std::pair<QString, QVariant>> fonts;
    for (const char* f : {"Arial", "Courier", "Courier New", "System", "Times New Roman"})
        fonts.append({QString::fromLatin1(f), QString::fromLatin1(f)});
    auto* letra = new ui::DbComboFixed(*m_relatorios, QStringLiteral("FONTEDETALHE"), fonts, editGate(), opcoes);
    letra->setObjectName(QStringLiteral("w_TipoLetra"));
    form->addRow(QStringLiteral("Tipo de Letra"), letra);
    auto check = [&](const QString& caption, const char* field, const char* name) {
        auto* box = new ui::DbCheckBox(caption, *m_relatorios, QString::fromLatin1(field), editGate(), opcoes);
        box->setObjectName(QString::fromLatin1(name));
        // The boxes store "1" and "0"; imprimir reads "1" as on.
        box->setStoredValues(QStringLiteral("1"), QStringLiteral("0"));
        form->addRow(box);
    };
    check(QStringLiteral("Paisagem"), "ORIENTACAO", "w_Paisagem");
    check(QStringLiteral("Zebrado"), "ZEBRA", "w_Zebrado");
    check(QStringLiteral("Campo de Ordenação"), "ORDEM", "w_Ordem");
    check(QStringLiteral("Linha Horizontal"), "LINHA", "w_Linha");
    middle->addWidget(opcoes, 1);
    layout->addLayout(middle, 2);

    layout->addWidget(new QLabel(QStringLiteral("Organização dos Campos no Relatório"), page));
    buildDefinitionsGrid();
    layout->addWidget(m_colunasGrid, 2);
    m_pages->insertTab(0, page, QStringLiteral("Relatórios"));
    m_pages->setCurrentIndex(0);
}

void TFormSQL::buildDefinitionsGrid()
{
    m_colunasGrid = new QTableView(this);
    m_colunasGrid->setObjectName(QStringLiteral("GradeColunas"));
    // The model shows each chart number with its meaning.
    auto* model = new DefinitionsModel(m_colunas.get(), m_colunasGrid);
    model->setColumns({{.field = QStringLiteral("ORDEM"), .title = QStringLiteral("Ordem")},
                       {.field = QStringLiteral("CAMPO"), .title = QStringLiteral("Campo")},
                       {.field = QStringLiteral("TITULO"), .title = QStringLiteral("Título")},
                       {.field = QStringLiteral("TAMANHO"), .title = QStringLiteral("Tamanho")},
                       {.field = QStringLiteral("ALINHAMENTO"), .title = QStringLiteral("Alinhamento")},
                       {.field = QStringLiteral("MASCARA"), .title = QStringLiteral("Máscara"),
                        .pickList = {QStringLiteral("INTEIRO"), QStringLiteral("MOEDA"), QStringLiteral("DATA"), QStringLiteral("HORA"),
                                     QStringLiteral("DATAHORA"), QStringLiteral("NUMERO"), QStringLiteral("BOLEANO")}},
                       {.field = QStringLiteral("TOTALIZA"), .title = QStringLiteral("Totaliza"),
                        .pickList = {QStringLiteral("SIM"), QStringLiteral("NÃO")}},
                       {.field = QStringLiteral("GRUPO"), .title = QStringLiteral("Grupo"),
                        .pickList = {QStringLiteral("0 - Sem Grupo"), QStringLiteral("1 - Primeiro Grupo"), QStringLiteral("2 - Segundo Grupo"),
                                     QStringLiteral("3 - Terceiro Grupo"), QStringLiteral("4 - Quarto Grupo")}},
                       {.field = QStringLiteral("TOTALGRUPO"), .title = QStringLiteral("Total Grupo"),
                        .pickList = {QStringLiteral("Sim"), QStringLiteral("Não")}},
                       {.field = QStringLiteral("GRAFICO"), .title = QStringLiteral("Gráfico"), .pickList = kCharts}});
    m_colunasGrid->setModel(model);
    ui::applyGridLook(m_colunasGrid);
    // Moving in the grid moves the current definition in the dataset.
    records::followCurrentRow(m_colunasGrid, model, *m_colunas);

    db::Dataset& reports = *m_relatorios;
    data::TSGBD& sgbd = m_context.sgbd;
    m_colunas->hooks().afterInsert = [&reports, &sgbd](db::Dataset& d) {
        // The sequence is one past the value generatorValue returns for GEN_RELATORIO1 in the
        // Fatura transaction.
        d.field(QStringLiteral("SEQUENCIA")).setValue(sgbd.connection(data::Db::Fatura).generatorValue(sgbd.transaction(data::Db::Fatura),
                                                                                                        QStringLiteral("GEN_RELATORIO1")) + 1);
        // The new definition is tied to the current report's INDICE.
        d.field(QStringLiteral("INDICE")).setValue(reports.field(QStringLiteral("INDICE")).value());
        // A width of 0 leaves the grid column at its own width (runFinished skips it). "E" and "N"
        // are values the validators accept.
        d.field(QStringLiteral("TAMANHO")).setValue(0);
        d.field(QStringLiteral("ALINHAMENTO")).setValue(QStringLiteral("E"));
        d.field(QStringLiteral("TOTALIZA")).setValue(QStringLiteral("N"));
    };
    // After every change the list is read again and comes back to the same definition.
    m_colunas->hooks().afterPost = [](db::Dataset& d) { d.reopen(); };
    m_colunas->hooks().afterDelete = [](db::Dataset& d) { d.reopen(); };

    records::RecordFormController& ctl = controller();
    db::Dataset& defs = *m_colunas;
    records::GridActions actions;
    actions.beginEdit = [&ctl, &defs] {
        // Already editing: typing goes on. Otherwise an edit starts only from browse and only with
        // the right to change.
        if (defs.isEditing())
            return true;
        if (defs.state() != db::DatasetState::Browse || !ctl.rights().mayChange())
            return false;
        defs.edit();
        return true;
    };
    // Definitions belong to a stored report: none for one not yet saved.
    actions.insert = [&ctl, &defs, &reports] {
        // Allowed only when the definitions are open, the report is saved (browsing, not empty)
        // and the user may insert.
        if (defs.isActive() && reports.state() == db::DatasetState::Browse && !reports.isEmpty() && ctl.rights().mayInsert()) {
            // A pending edit of another definition is ended before the new row is appended.
            defs.checkBrowseMode();
            defs.append();
        }
    };
    actions.mayDelete = [&ctl] { return ctl.rights().mayDelete(); };
    // Leaving a row being edited in the grid posts it.
    actions.postOnLeave = true;
    actions.maxLength = {{QStringLiteral("CAMPO"), 63}, {QStringLiteral("TITULO"), 60}, {QStringLiteral("MASCARA"), 40}};
    auto upperFirst = [](const QString& text) { return firstCharacter(text); };
    actions.readers.insert(QStringLiteral("ALINHAMENTO"), upperFirst);
    actions.readers.insert(QStringLiteral("TOTALIZA"), upperFirst);
    actions.readers.insert(QStringLiteral("GRUPO"), upperFirst);
    actions.readers.insert(QStringLiteral("TOTALGRUPO"), upperFirst);
    // Gráfico keeps the number from "4 - Pizza" or typed digits; anything else is refused by
    // chartNumber's UsageError.
    actions.readers.insert(QStringLiteral("GRAFICO"), chartNumber);
    new records::GridEditing(m_colunasGrid, defs, ctl.prompter(), actions);
}

void TFormSQL::followReport()
{
    // A definition being edited is finished before the list may change to another report.
    if (m_colunas->isEditing())
        m_colunas->checkBrowseMode();
    // A report being inserted or edited, or an empty list, gives a null key.
    const bool saved = m_relatorios->state() == db::DatasetState::Browse && !m_relatorios->isEmpty();
    const QVariant key = saved ? m_relatorios->field(QStringLiteral("INDICE")).value() : QVariant();
    // Same key and already open: nothing is reread, so the current definition and the grid
    // position stay.
    if (m_colunas->isActive() && m_colunas->param(QStringLiteral("INDICE")) == key)
        return;
    m_colunas->close();
    m_colunas->setParam(QStringLiteral("INDICE"), key);
    m_colunas->open();
}

TFiltroDinamico& TFormSQL::filtro()
{
    // Made on first use, parented to this window and kept, so the values chosen stay for the next
    // report.
    if (!m_filtro)
        m_filtro = new TFiltroDinamico(m_context.sgbd, m_context.prompter, this);
    return *m_filtro;
}

std::vector<SqlColumnDefinition> TFormSQL::definitions() const
{
    std::vector<SqlColumnDefinition> out;
    db::Dataset& d = *m_colunas;
    if (!d.isActive())
        return out;
    // Every row is fetched so recordCount covers them all; the order is the ORDEM of the select.
    d.fetchAll();
    auto text = [&d](int row, const char* field) { return d.rowValue(row, d.fieldIndex(QString::fromLatin1(field))).toString().trimmed(); };
    auto number = [&d](int row, const char* field) { return d.rowValue(row, d.fieldIndex(QString::fromLatin1(field))).toInt(); };
    // One definition per row, in ORDEM order. Texts are trimmed, and a null TAMANHO or GRAFICO
    // becomes 0 through toInt.
    for (int row = 0; row < d.recordCount(); ++row)
        out.push_back({text(row, "CAMPO"), text(row, "TITULO"), number(row, "TAMANHO"), text(row, "ALINHAMENTO"), text(row, "MASCARA"),
                       text(row, "TOTALIZA"), text(row, "GRUPO"), text(row, "TOTALGRUPO"), number(row, "GRAFICO")});
    return out;
}

bool TFormSQL::askRun(QString& sql, QVariantMap& values, QStringList& criteria)
{
    sql = m_relatorios->field(QStringLiteral("SCRIPT")).asString().trimmed();
    // The statement is shown on the SQL tab even when the run is then given up.
    m_sql->setPlainText(sql);
    const QStringList parameters = SqlReportRunner::parameters(sql);
    values.clear();
    criteria.clear();
    // The dialog opens only when the statement uses tokens of some criteria group; otherwise the
    // run has no values at all.
    if (!DynamicCriteria::groupsFor(parameters).isEmpty()) {
        TFiltroDinamico& dialog = filtro();
        // The statement is captured by value, so the check used while the dialog is up always
        // tests this run's statement.
        dialog.setCheck([this, sql](const QVariantMap& v) { m_job->check(sql, v); });
        // Given up: nothing runs and nothing is said.
        if (!dialog.ask(m_relatorios->field(QStringLiteral("RELATORIO")).asString(), parameters))
            return false;
        values = dialog.values();
        criteria = dialog.summary();
    }
    // A run without the filter has no criteria: none of an earlier report's stay.
    m_criteria = criteria;
    return true;
}

bool TFormSQL::startRun(const QString& sql, const QVariantMap& values)
{
    // The job may refuse to start; then the title and the busy state are left as they were.
    if (!m_job->start(sql, values))
        return false;
    // The title is taken at start, so the chart of this result is named after the report that ran,
    // even if the current row moves later.
    m_runTitle = m_relatorios->field(QStringLiteral("RELATORIO")).asString().trimmed();
    running(true);
    return true;
}

bool TFormSQL::atualizar()
{
    // No run while one is going, with no list open, or on an empty list with nothing being
    // inserted.
    if (m_job->running() || !m_relatorios->isActive() || (m_relatorios->isEmpty() && !m_relatorios->isEditing()))
        return false;
    // The chart tab stays current, so its draw follows the run; from any other tab the result tab
    // is shown.
    if (m_pages->currentWidget() != m_chartPage)
        m_pages->setCurrentWidget(m_resultPage);
    QString sql;
    QVariantMap values;
    QStringList criteria;
    // startRun is reached only when askRun confirmed.
    return askRun(sql, values, criteria) && startRun(sql, values);
}

bool TFormSQL::imprimirRelatorio(const QString& name)
{
    m_pages->setCurrentIndex(0);
    // A report being typed is neither saved nor dropped by a print from the menu.
    if (m_relatorios->isEditing()) {
        m_context.prompter.warning(QStringLiteral("Conclua a edição do relatório antes de imprimir outro."));
        return false;
    }
    if (!m_relatorios->isActive())
        return false;
    // All rows are fetched so the search sees every report. The first whose trimmed name equals
    // the trimmed name asked for becomes current and is printed.
    m_relatorios->fetchAll();
    const int field = m_relatorios->fieldIndex(QStringLiteral("RELATORIO"));
    for (int row = 0; row < m_relatorios->recordCount(); ++row)
        if (m_relatorios->rowValue(row, field).toString().trimmed() == name.trimmed()) {
            m_relatorios->setRecNo(row);
            return imprimir();
        }
    m_context.prompter.warning(QStringLiteral("Relatório não encontrado: ") + name.trimmed());
    return false;
}

bool TFormSQL::imprimir()
{
    // Same guards as atualizar, plus the data context the print needs.
    if (!m_context.dados || !m_relatorios->isActive() || (m_relatorios->isEmpty() && !m_relatorios->isEditing()))
        return false;
    limpaTudo();
    m_pages->setCurrentWidget(m_resultPage);
    QString sql;
    QVariantMap values;
    QStringList criteria;
    if (!askRun(sql, values, criteria))
        return false;
    // The grid also gets a run of the same statement and values, unless a run is already going;
    // the print itself goes ahead either way.
    if (!m_job->running())
        startRun(sql, values);

    // Every print takes the report's settings as they stand now.
    SqlPrintSettings s;
    db::Dataset& r = *m_relatorios;
    // A flag is on only when the stored text is exactly "1" after trimming.
    auto flag = [&r](const char* field) { return r.field(QString::fromLatin1(field)).asString().trimmed() == u"1"; };
    s.title = r.field(QStringLiteral("RELATORIO")).asString().trimmed();
    s.sql = sql;
    s.values = values;
    s.criteria = criteria;
    s.definitions = definitions();
    s.font = r.field(QStringLiteral("FONTEDETALHE")).asString().trimmed();
    s.fontSize = r.field(QStringLiteral("FONTEDETALHETAM")).value().toInt();
    s.landscape = flag("ORIENTACAO");
    s.zebra = flag("ZEBRA");
    s.ordem = flag("ORDEM");
    s.linha = flag("LINHA");
    const QVariant colunas = r.field(QStringLiteral("COLUNAS")).value();
    // A null COLUNAS means one column.
    s.colunas = colunas.isNull() ? 1 : colunas.toInt();

    // The print's env carries the user name and the time the print was asked for.
    report::ReportEnv env{m_context.sgbd, *m_context.dados, m_context.session.userName, m_context.clock.now(), {}};
    ScreenAndPrinter screen(m_context.prompter, this);
    // The context's output is used when there is one; otherwise a local screen-and-printer output
    // lives until this method returns, past the preview.
    ReportOutput& output = m_context.output ? *m_context.output : screen;
    try {
        TRelSQL report(env, std::move(s));
        output.preview(report);
    } catch (const SqlReportError& e) {
        // The database's own error is translated only when the message is the server's unchanged;
        // any other message is shown as it is.
        if (e.server() && e.server()->message() == e.message())
            m_errors.TraduzErroBanco(*e.server());
        else
            m_context.prompter.warning(e.message());
        return false;
    } catch (const db::UsageError& e) {
        m_context.prompter.warning(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TFormSQL::running(bool on)
{
    // Atualizar and Cancelar are never enabled together. Each busy cursor set here is matched by
    // one restore.
    m_cancelar->setEnabled(on);
    m_atualizar->setEnabled(!on);
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFormSQL::runFinished()
{
    running(false);
    const std::vector<SqlColumnDefinition> defs = definitions();
    // The grid shows the job's result, laid out with the definitions current at the end of the
    // run.
    m_result->setResult(&m_job->result(), defs);
    const int charWidth = m_resultGrid->fontMetrics().averageCharWidth();
    // Only columns that have a definition at the same position and a width above 0 are resized. A
    // width of 10 with an average character of 7 pixels gives 7 × 10 + 12 = 82 pixels.
    for (int k = 0; k < m_result->columnCount() && k < static_cast<int>(defs.size()); ++k)
        if (defs[static_cast<std::size_t>(k)].tamanho > 0)
            m_resultGrid->setColumnWidth(k, charWidth * defs[static_cast<std::size_t>(k)].tamanho + 12);
    m_limite->setVisible(m_job->result().truncated);
    // A chart on screen is redrawn from the new result, fetching more rows first if needed.
    if (m_pages->currentWidget() == m_chartPage)
        requestChart();
    emit runEnded();
}

void TFormSQL::runFailed(const QString& message)
{
    // A batch read while scrolling may fail too, with no run going.
    if (!m_atualizar->isEnabled())
        running(false);
    // A batch the chart waited for failed: it draws what there is.
    if (m_chartWaiting) {
        m_chartWaiting = false;
        drawChart();
    }
    // The previous result stays on the grid.
    if (const auto& server = m_job->serverError())
        m_errors.TraduzErroBanco(*server);
    else
        m_context.prompter.warning(message);
    emit runEnded();
}

void TFormSQL::limpaTudo()
{
    // The database dictionary lists the builder once kept are not part of this window:
    // there is nothing of them to close.
}

} // namespace reports
