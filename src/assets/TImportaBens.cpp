/*
 * Runs the spreadsheet import window. readFile opens the file through SheetReader, takes its first
 * row as headers, shows up to kSampleRows of the rows that follow, and proposes a field for each
 * column. start opens the file again from the top and hands the reader, with the mapping chosen in
 * the combos, to AssetImporter. The run happens on the GUI thread, so the progress callback pumps
 * events to let "Cancelar" and close requests set m_cancelled, and returning false from it stops
 * the importer. setRunning keeps the buttons in step with m_running, m_headers and the last
 * result.
 */
#include "TImportaBens.h"

#include "SheetReader.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace assets {

namespace {
// This is the number of data rows shown under the headers in the sample grid; readFile reads only
// these, and the importer reads the whole file in start.
constexpr int kSampleRows = 20;
}

std::unique_ptr<TImportaBens> TImportaBens::create(const TCad_Setores::Context& context, QWidget* parent)
{
    return std::unique_ptr<TImportaBens>(new TImportaBens(context, parent));
}

TImportaBens::TImportaBens(const TCad_Setores::Context& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_file(new QLineEdit), m_sample(new QTableWidget), m_map(new QTableWidget),
      m_existing(new QComboBox), m_createLookups(new QCheckBox(QStringLiteral("Cadastrar unidades, setores, grupos, sub-grupos e modelos que faltarem"))),
      m_dryRun(new QPushButton(QStringLiteral("&Simular"))), m_import(new QPushButton(QStringLiteral("&Importar"))),
      m_cancel(new QPushButton(QStringLiteral("Cancelar"))), m_saveReport(new QPushButton(QStringLiteral("Salvar &Relatório"))),
      m_progress(new QProgressBar), m_summary(new QLabel), m_report(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("TImportaBens"));
    setWindowTitle(QStringLiteral("Importar Bens"));
    m_file->setObjectName(QStringLiteral("w_Arquivo"));
    m_sample->setObjectName(QStringLiteral("w_Amostra"));
    m_map->setObjectName(QStringLiteral("w_Mapa"));
    m_existing->setObjectName(QStringLiteral("w_Existentes"));
    m_createLookups->setObjectName(QStringLiteral("w_CriarTabelas"));
    m_dryRun->setObjectName(QStringLiteral("BotaoSimular"));
    m_import->setObjectName(QStringLiteral("BotaoImportar"));
    m_cancel->setObjectName(QStringLiteral("BotaoCancelar"));
    m_saveReport->setObjectName(QStringLiteral("BotaoRelatorio"));
    m_progress->setObjectName(QStringLiteral("w_Progresso"));
    m_summary->setObjectName(QStringLiteral("w_Resumo"));
    m_report->setObjectName(QStringLiteral("w_Relatorio"));

    auto* browse = new QToolButton;
    browse->setObjectName(QStringLiteral("BotaoArquivo"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Escolher o arquivo"));
    auto* read = new QPushButton(QStringLiteral("&Ler"));
    read->setObjectName(QStringLiteral("BotaoLer"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Arquivo (CSV, XLSX ou XLS):")));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    fileRow->addWidget(read);

    m_sample->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_map->setColumnCount(2);
    m_map->setHorizontalHeaderLabels({QStringLiteral("Coluna do arquivo"), QStringLiteral("Campo do bem")});
    m_map->horizontalHeader()->setStretchLastSection(true);
    m_map->verticalHeader()->hide();
    m_map->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_existing->addItems({QStringLiteral("Ignorar a linha"), QStringLiteral("Atualizar o bem")});
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Tombos já cadastrados:")));
    options->addWidget(m_existing);
    options->addWidget(m_createLookups, 1);

    auto* notice = new QLabel(QStringLiteral("As linhas aceitas são gravadas todas juntas ao final; se a importação for cancelada ou falhar, "
                                             "nada é gravado. \"Simular\" confere o arquivo sem gravar."));
    notice->setObjectName(QStringLiteral("lbAviso"));
    notice->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_dryRun);
    buttons->addWidget(m_import);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_saveReport);

    m_report->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(new QLabel(QStringLiteral("Primeiras linhas do arquivo:")));
    layout->addWidget(m_sample, 2);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_map, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(options);
    right->addWidget(notice);
    right->addWidget(m_summary);
    right->addWidget(m_report, 1);
    middle->addLayout(right, 2);
    layout->addLayout(middle, 3);
    layout->addLayout(buttons);

    connect(browse, &QToolButton::clicked, this, &TImportaBens::chooseFile);
    connect(read, &QPushButton::clicked, this, &TImportaBens::readFile);
    connect(m_file, &QLineEdit::returnPressed, this, &TImportaBens::readFile);
    connect(m_dryRun, &QPushButton::clicked, this, [this] { start(true); });
    connect(m_import, &QPushButton::clicked, this, [this] { start(false); });
    // Cancelling only raises the flag; the progress callback in start reads it on its next call
    // and returns false.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    connect(m_saveReport, &QPushButton::clicked, this, &TImportaBens::saveReport);
    // The run buttons start disabled, because no file has been read yet and m_headers is empty.
    setRunning(false);
    resize(900, 600);
}

TImportaBens::~TImportaBens() = default;

void TImportaBens::closeEvent(QCloseEvent* e)
{
    // While a run is going, the close is refused and the run is asked to stop, so the user has to
    // close again once it has ended.
    if (m_running) {
        m_cancelled = true; // the run ends, writing nothing, before the window goes
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TImportaBens::setRunning(bool running)
{
    m_running = running;
    // Simulating or importing needs headers from a successful read. Saving the report also needs a
    // last result that counted at least one row.
    const bool ready = !running && !m_headers.isEmpty();
    m_dryRun->setEnabled(ready);
    m_import->setEnabled(ready);
    m_cancel->setEnabled(running);
    m_saveReport->setEnabled(!running && !m_readFile.isEmpty() && m_result.rows > 0);
    // The file box and the mapping are locked during a run; readFile also returns early while
    // running, as a second guard.
    m_file->setEnabled(!running);
    m_map->setEnabled(!running);
}

void TImportaBens::chooseFile()
{
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Importar Bens"), m_file->text(),
                                                   QStringLiteral("Planilhas (*.csv *.txt *.xlsx *.xls);;Todos os arquivos (*)"));
    if (f.isEmpty())
        return;
    m_file->setText(f);
    readFile();
}

void TImportaBens::readFile()
{
    if (m_running)
        return;
    // Everything from the previous file is cleared first, so a read that fails leaves no mapping,
    // no result and no enabled run buttons.
    m_headers.clear();
    m_readFile.clear();
    m_result = {};
    m_sample->clear();
    m_sample->setRowCount(0);
    m_sample->setColumnCount(0);
    m_map->setRowCount(0);
    m_report->clear();
    m_summary->clear();
    m_progress->setValue(0);
    const QString path = m_file->text().trimmed();
    try {
        std::unique_ptr<SheetReader> reader = SheetReader::open(path);
        QVariantList cells;
        // An empty file is reported through the same SheetError path as one that cannot be read.
        if (!reader->next(cells))
            throw SheetError(QStringLiteral("O arquivo não tem nenhuma linha"));
        for (const QVariant& c : cells)
            m_headers << cellText(c).trimmed();
        QList<QVariantList> rows;
        while (rows.size() < kSampleRows && reader->next(cells))
            rows << cells;
        // Headers are padded out to the widest of the header row and the sample rows. For example,
        // 3 headers and a 5-cell sample row give two empty headers, which the map shows as
        // "(coluna 4)" and "(coluna 5)".
        int columns = m_headers.size();
        for (const QVariantList& r : rows)
            columns = std::max(columns, static_cast<int>(r.size()));
        while (m_headers.size() < columns)
            m_headers << QString();
        m_sample->setColumnCount(columns);
        m_sample->setHorizontalHeaderLabels(m_headers);
        m_sample->setRowCount(rows.size());
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                m_sample->setItem(r, c, new QTableWidgetItem(cellText(rows[r][c])));
    } catch (const SheetError& e) {
        m_headers.clear();
        setRunning(false);
        m_context.prompter.error(e.text());
        return;
    }
    // m_readFile is set only after a successful read; start and saveReport both refuse to run
    // without it.
    m_readFile = path;
    const QList<ImportField> proposed = proposeMapping(m_headers);
    m_map->setRowCount(m_headers.size());
    for (int i = 0; i < m_headers.size(); ++i) {
        m_map->setItem(i, 0, new QTableWidgetItem(m_headers[i].isEmpty() ? QStringLiteral("(coluna %1)").arg(i + 1) : m_headers[i]));
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("w_Campo%1").arg(i + 1));
        for (const ImportField f : importFields())
            box->addItem(importFieldName(f), static_cast<int>(f));
        // Each combo lists every import field, with the field's enum value stored as item data,
        // and starts on the proposed field. For columns past the end of the proposal,
        // proposed.value(i) yields a default ImportField.
        box->setCurrentIndex(static_cast<int>(importFields().indexOf(proposed.value(i))));
        m_map->setCellWidget(i, 1, box);
    }
    // The summary names the columns the proposal left on Nenhum; later changes made in the combos
    // do not update it.
    QStringList unmapped;
    for (int i = 0; i < m_headers.size(); ++i)
        if (proposed.value(i) == ImportField::Nenhum)
            unmapped << (m_headers[i].isEmpty() ? QStringLiteral("(coluna %1)").arg(i + 1) : m_headers[i]);
    m_summary->setText(unmapped.isEmpty() ? QString()
                                          : QStringLiteral("Colunas sem campo (serão ignoradas): ") + unmapped.join(QStringLiteral(", ")));
    setRunning(false);
}

QList<ImportField> TImportaBens::mapping() const
{
    QList<ImportField> m;
    for (int i = 0; i < m_map->rowCount(); ++i) {
        const auto* box = qobject_cast<QComboBox*>(m_map->cellWidget(i, 1));
        // A row without a combo counts as Nenhum, which keeps the list at exactly one entry per
        // row of the map.
        m << (box ? static_cast<ImportField>(box->currentData().toInt()) : ImportField::Nenhum);
    }
    return m;
}

void TImportaBens::start(bool dryRun)
{
    // This guards against re-entry, because processEvents during a run lets button clicks reach
    // this method.
    if (m_running || m_readFile.isEmpty())
        return;
    const QList<ImportField> map = mapping();
    // Mapping errors stop the run before anything is cleared, so the previous result and report
    // stay on screen.
    if (const QStringList errors = AssetImporter::mappingErrors(m_headers, map); !errors.isEmpty()) {
        m_context.prompter.warning(errors.join(u'\n'));
        return;
    }
    ImportOptions o;
    o.mapping = map;
    // Combo index 1 is "Atualizar o bem"; index 0, "Ignorar a linha", maps to Skip.
    o.existing = m_existing->currentIndex() == 1 ? ExistingTags::Update : ExistingTags::Skip;
    o.createLookups = m_createLookups->isChecked();
    o.dryRun = dryRun;
    m_cancelled = false;
    m_result = {};
    m_report->clear();
    m_summary->setText(dryRun ? QStringLiteral("Simulando...") : QStringLiteral("Importando..."));
    // The range 0 to 1000 turns the importer's fraction into tenths of a percent; for example,
    // 0.4567 shows as 456.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    setRunning(true);
    try {
        // The file is reopened by path from its start; the importer gets this fresh reader, not
        // the sample rows read earlier.
        std::unique_ptr<SheetReader> reader = SheetReader::open(m_readFile);
        // Assets go through the Bensat connection; the Almoxa transaction, the session user code
        // and the context clock are passed alongside.
        AssetImporter importer(m_context.sgbd.connection(data::Db::Bensat), m_context.sgbd.transaction(data::Db::Almoxa),
                               m_context.session.userCode, m_context.clock);
        // The callback ignores its first argument; its return value tells the importer whether to
        // go on.
        m_result = importer.run(*reader, o, [this](qint64, double fraction) {
            m_progress->setValue(static_cast<int>(fraction * 1000));
            // "Cancelar" is a click like any other: it must get through while the rows go in.
            QCoreApplication::processEvents();
            return !m_cancelled;
        });
    } catch (const SheetError& e) {
        // On failure the result is dropped so that "Salvar Relatório" stays disabled, and the
        // window is unlocked before the error is shown or rethrown.
        m_result = {};
        m_summary->setText(QStringLiteral("Nada foi gravado."));
        setRunning(false);
        m_context.prompter.error(e.text());
        return;
    } catch (...) {
        m_result = {};
        m_summary->setText(QStringLiteral("Nada foi gravado."));
        setRunning(false);
        throw; // the application's handler tells what the database said
    }
    m_progress->setValue(1000);
    // Simulation summaries get a prefix saying that nothing was written.
    QString summary = (dryRun ? QStringLiteral("Simulação (nada foi gravado): ") : QString()) + m_result.summary();
    m_summary->setText(summary);
    QStringList lines;
    // Entries in created are listed first, worded as "would be" in a dry run, followed by the
    // importer's own report lines.
    for (const QString& c : m_result.created)
        lines << (dryRun ? QStringLiteral("Seria cadastrado: ") : QStringLiteral("Cadastrado: ")) + c;
    lines << m_result.report;
    m_report->setPlainText(lines.join(u'\n'));
    setRunning(false);
}

void TImportaBens::saveReport()
{
    if (m_readFile.isEmpty())
        return;
    // The suggested path comes from importReportPath for the file that was read. The user can edit
    // it in the prompt; a cancelled prompt or a blank path does nothing.
    QString path = importReportPath(m_readFile);
    if (!m_context.prompter.input(QStringLiteral("Salvar Relatório"), QStringLiteral("Arquivo do relatório:"), path) || path.trimmed().isEmpty())
        return;
    // The report is built from m_result, so it reflects the last dry run or import of m_readFile.
    if (!writeImportReport(path.trimmed(), m_readFile, m_result)) {
        m_context.prompter.error(QStringLiteral("Não foi possível gravar o relatório em ") + path.trimmed());
        return;
    }
    m_context.prompter.information(QStringLiteral("Relatório gravado em ") + path.trimmed());
}

} // namespace assets
