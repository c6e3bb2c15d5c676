/*
 * Keeps one dataset over the IMAGENS table, filtered by an owner (tipo, optionally tipo1),
 * together with each item's stored bytes, which the listed columns never include. Bytes waiting to
 * be written sit in m_pending and enter the statement as the IMAGEM parameter when beforePost
 * runs. Bytes that have been read are cached by NUMERO in m_cached, and the decoded picture is
 * cached in m_decoded. The dataset hooks and signals wired in the constructor keep these caches in
 * step with posts, cancels, deletes and reloads. Subclasses replace the SQL, the new-item
 * defaults, the menu and afterSaved.
 */
#include "BancoImagens.h"

#include "Chooser.h"
#include "ImageRules.h"
#include "Scanner.h"

#include <data/Clock.h>
#include <data/ProcessValues.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <data/Validators.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <records/RecordFormController.h>

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <algorithm>
#include <stdexcept>

namespace images {

namespace {

const QString kColumns = QStringLiteral("NUMERO, TIPO, NOME, CODIGO, EXTENSAO, DESCRICAO, DATA, USER1, DATA1, USER2, DATA2, VENCIMENTO, ARQUIVO, LOCAL");
// %1 is either empty or " IMAGEM = :IMAGEM,", so a save without new bytes leaves the stored
// picture as it is.
const QString kModify = QStringLiteral(
    "UPDATE IMAGENS SET NOME = :NOME, CODIGO = :CODIGO,%1 NUMERO = :NUMERO, DESCRICAO = :DESCRICAO, USER1 = :USER1, USER2 = :USER2,\n"
    "  DATA1 = :DATA1, DATA2 = :DATA2, TIPO = :TIPO, DATA = :DATA, EXTENSAO = :EXTENSAO, VENCIMENTO = :VENCIMENTO, ARQUIVO = :ARQUIVO\n"
    "where NUMERO = :OLD_NUMERO");

// Reads a field as trimmed text.
QString trimmed(db::Dataset& ds, const char* field)
{
    return ds.field(QString::fromLatin1(field)).asString().trimmed();
}

QString reasonOf(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

BankEnabled bankEnabled(db::DatasetState state, int userCode)
{
    BankEnabled e;
    const bool browsing = state == db::DatasetState::Browse;
    const bool editing = state == db::DatasetState::Edit || state == db::DatasetState::Insert;
    // Browsing enables the list actions and editing enables the save and capture actions, so the
    // two sets never overlap. Example: in Insert state Gravar, Cancelar, Arquivo and Scanner are
    // on, every list action is off, and the state text is "Incluindo...".
    e.incluir = e.menu = e.imprimir = e.email = browsing;
    // Changing and removing an item stay the administrator's in every state.
    e.alterar = e.excluir = browsing && userCode == 1;
    e.gravar = e.cancelar = e.arquivo = e.scanner = editing;
    e.estado = state == db::DatasetState::Insert ? QStringLiteral("Incluindo...")
               : state == db::DatasetState::Edit ? QStringLiteral("Editando...")
                                                 : QStringLiteral("Navegando...");
    return e;
}

BancoImagens::BancoImagens(const Context& context, QObject* parent)
    : QObject(parent), m_c(context), m_ds(std::make_unique<db::Dataset>(context.sgbd.transaction(data::Db::Imagens)))
{
    db::Dataset& ds = *m_ds;
    ds.setSelectSql(QStringLiteral("SELECT %1 FROM IMAGENS\nWHERE tipo = :tipo\nORDER BY NUMERO\nASC").arg(kColumns));
    ds.setInsertSql(QStringLiteral("INSERT INTO IMAGENS (NOME, CODIGO, IMAGEM, NUMERO, DESCRICAO, USER1, USER2, DATA1, DATA2, TIPO, DATA, "
                                   "EXTENSAO, VENCIMENTO)\nVALUES (:NOME, :CODIGO, :IMAGEM, :NUMERO, :DESCRICAO, :USER1, :USER2, :DATA1, "
                                   ":DATA2, :TIPO, :DATA, :EXTENSAO, :VENCIMENTO)\nRETURNING NUMERO"));
    setModifyTemplate(kModify);
    ds.setDeleteSql(QStringLiteral("DELETE FROM IMAGENS WHERE NUMERO = :OLD_NUMERO"));
    ds.setRefreshSql(QStringLiteral("SELECT %1 from IMAGENS WHERE  NUMERO = :NUMERO").arg(kColumns));
    ds.setKeyFields({QStringLiteral("NUMERO")});
    // Each post or delete is committed right away.
    ds.setCommitAfterChange(true);
    ds.setRequired(QStringLiteral("NOME"), QStringLiteral("Nome do Documento"));
    // Starts as NULL, so a post before any bytes are set inserts no picture.
    ds.setParam(QStringLiteral("IMAGEM"), QVariant());

    ds.hooks().onNewRecord = [this](db::Dataset& d) { newItemDefaults(d); };
    ds.hooks().beforePost = [this](db::Dataset& d) {
        const QString nome = d.field(QStringLiteral("NOME")).asString().toUpper();
        // A bad name throws, which aborts the post; gravar checks the same rule beforehand and
        // shows a warning instead.
        const QString problem = nameProblem(nome);
        if (!problem.isEmpty())
            throw db::UsageError(problem);
        d.field(QStringLiteral("NOME")).setValue(nome);
        const QString codigo = trimmed(d, "CODIGO");
        // A blank CODIGO is stored as NULL.
        d.field(QStringLiteral("CODIGO")).setValue(codigo.isEmpty() ? QVariant() : QVariant(codigo));
        // Only edits stamp the last-change user and time; the insert stamps come from
        // newItemDefaults.
        if (d.state() == db::DatasetState::Edit) {
            d.field(QStringLiteral("USER2")).setValue(m_c.session.userCode);
            d.field(QStringLiteral("DATA2")).setValue(m_c.clock.now());
        }
        // Bytes travel only when they changed: a renamed item keeps its stored picture.
        d.setModifySql(m_modifyTemplate.arg(m_pending ? QStringLiteral(" IMAGEM = :IMAGEM,") : QString()));
        // Non-empty pending bytes are written. Empty pending bytes, as limpar sets them, put NULL
        // into the SET and clear the stored picture. With nothing pending, the parameter is NULL
        // and the UPDATE leaves IMAGEM out, but the INSERT always writes it.
        d.setParam(QStringLiteral("IMAGEM"), m_pending && !m_pending->isEmpty() ? QVariant(*m_pending) : QVariant());
    };
    ds.hooks().afterPost = [this](db::Dataset& d) {
        const int numero = d.field(QStringLiteral("NUMERO")).asInt();
        // The bytes just written are the item's bytes now: showing it needs no read back, and
        // a picture the panel already decoded from them is not decoded again.
        if (!m_pending) {
            // Nothing new was written, so the next display reads the bytes back from the database.
            m_cachedNumero = -1;
        } else if (m_cachedNumero != numero || m_cached != *m_pending) {
            m_cached = *m_pending;
            m_cachedNumero = numero;
            m_decodedNumero = -1;
        }
        // Pending bytes are dropped before afterSaved so that a subclass that reloads the list
        // does not see them.
        m_pending.reset();
        afterSaved(numero);
    };
    // Cancelling discards bytes that were chosen but not saved, so a later edit cannot write them
    // by mistake.
    ds.hooks().afterCancel = [this](db::Dataset&) { m_pending.reset(); };
    ds.hooks().afterDelete = [this](db::Dataset&) { m_cachedNumero = -1; };
    // A list read again may hold bytes another workstation replaced: read them afresh.
    connect(&ds, &db::Dataset::resetDone, this, [this] { m_cachedNumero = -1; });
    connect(&ds, &db::Dataset::stateChanged, this, &BancoImagens::changed);
    connect(&ds, &db::Dataset::currentChanged, this, &BancoImagens::changed);
    connect(&ds, &db::Dataset::resetDone, this, &BancoImagens::changed);
    // The default opener ignores the print flag and opens the file with the desktop's associated
    // application.
    m_opener = [](const QString& path, bool) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

BancoImagens::~BancoImagens() = default;

void BancoImagens::newItemDefaults(db::Dataset& d)
{
    const QDateTime now = m_c.clock.now();
    d.field(QStringLiteral("USER1")).setValue(m_c.session.userCode);
    d.field(QStringLiteral("DATA1")).setValue(now);
    // New items belong to the current owner's tipo, never to tipo1.
    d.field(QStringLiteral("TIPO")).setValue(m_tipo);
    d.field(QStringLiteral("DATA")).setValue(now.date());
}

void BancoImagens::setModifyTemplate(const QString& sql)
{
    m_modifyTemplate = sql;
    // The dataset holds a usable UPDATE from the start, with the picture slot left empty.
    m_ds->setModifySql(sql.arg(QString()));
}

QString BancoImagens::trimmedField(const char* field) const
{
    return trimmed(*m_ds, field);
}

QString BancoImagens::fileTypeCode(const QString& path) const
{
    return typeCode(path);
}

QStringList BancoImagens::menuEntries() const
{
    return menuNames(m_c.systemName);
}

QString BancoImagens::assetKey(double asset)
{
    // The cast truncates toward zero: 12.9 gives "bensa12".
    return QStringLiteral("bensa") + QString::number(static_cast<qint64>(asset));
}

QString BancoImagens::modelKey(int model)
{
    // Example: 7 gives "grupogenerico7".
    return QStringLiteral("grupogenerico") + QString::number(model);
}

void BancoImagens::setOwner(const QString& tipo, const QString& tipo1)
{
    m_tipo = tipo;
    m_tipo1 = tipo1;
    // Only the where line and parameters change; the caller opens or reopens the list for them to
    // take effect.
    applyWhere();
}

void BancoImagens::applyWhere()
{
    if (m_tipo1.isEmpty()) {
        m_ds->setLine(1, QStringLiteral("where ( tipo = :tipo )"));
    } else {
        m_ds->setLine(1, QStringLiteral("where ( ( tipo = :tipo ) or ( tipo = :tipo1 ))"));
        // TIPO1 is bound only when it is used; an empty tipo1 keeps the single-owner clause.
        m_ds->setParam(QStringLiteral("TIPO1"), m_tipo1);
    }
    m_ds->setParam(QStringLiteral("TIPO"), m_tipo);
}

void BancoImagens::open()
{
    // An already open list is not read again; showStored or ordenar reloads it.
    if (!m_ds->isActive())
        m_ds->open();
    emit changed();
}

void BancoImagens::close()
{
    // Cancelling first also drops pending bytes through the afterCancel hook.
    if (m_ds->isEditing())
        m_ds->cancel();
    m_ds->close();
    m_cachedNumero = -1;
    emit changed();
}

BankEnabled BancoImagens::enabled() const
{
    return bankEnabled(m_ds->state(), m_c.session.userCode);
}

void BancoImagens::incluir()
{
    open();
    // Any edit in progress is settled before the new row is appended.
    m_ds->checkBrowseMode();
    m_ds->append();
}

bool BancoImagens::nameAllowed()
{
    const QString problem = nameProblem(m_ds->field(QStringLiteral("NOME")).asString().toUpper());
    if (problem.isEmpty())
        return true;
    m_c.prompter.warning(problem);
    return false;
}

bool BancoImagens::gravar()
{
    // Nothing is being edited, so there is nothing to save and the call counts as done.
    if (!m_ds->isEditing())
        return true;
    // A refused name leaves the dataset in edit with its pending bytes, so the user can fix the
    // name and save again.
    if (!nameAllowed())
        return false;
    m_ds->post();
    return true;
}

void BancoImagens::cancelar()
{
    m_ds->cancel();
}

bool BancoImagens::excluir()
{
    // Deleting is limited to user code 1, an open and non-empty list, and no edit in progress.
    if (m_c.session.userCode != 1 || !m_ds->isActive() || m_ds->isEmpty() || m_ds->isEditing())
        return false;
    if (!m_c.prompter.confirm(QStringLiteral("Excluir Registro?")))
        return false;
    m_ds->deleteRecord();
    return true;
}

void BancoImagens::ensureEditing()
{
    open();
    if (m_ds->isEditing())
        return;
    // An empty list gets a new row; otherwise the current row is edited.
    if (m_ds->isEmpty())
        m_ds->append();
    else
        m_ds->edit();
}

bool BancoImagens::saveWith(const QByteArray& bytes)
{
    // If gravar refuses, these bytes stay pending until a later post or cancel.
    m_pending = bytes;
    return gravar();
}

bool BancoImagens::hasName()
{
    // Requires a row to exist (being edited or current in a non-empty list) and a non-blank NOME.
    const bool onItem = m_ds->isActive() && (m_ds->isEditing() || !m_ds->isEmpty());
    return onItem && !trimmed(*m_ds, "NOME").isEmpty();
}

bool BancoImagens::incluirDeArquivo()
{
    if (!hasName()) {
        m_c.prompter.error(QStringLiteral("Descreva Primeiro o documento"));
        return false;
    }
    const QString path = m_c.chooser.openFile(
        QStringLiteral("Incluir Imagem de Arquivo"),
        QStringLiteral("All (*.eml *.jpg *.jpeg *.bmp *.ico *.emf *.pdf);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                       "Bitmaps (*.bmp);;Arquivo Word (*.doc*);;Arquivo Excel (*.xls*);;Arquivo Zip (*.zip);;Arquivo PDF (*.pdf);;"
                       "Arquivo TIFF (*.tiff *.tif);;Todos Arquivos (*)"));
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return false;
    return addFile(path);
}

bool BancoImagens::addFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_c.prompter.error(QStringLiteral("Arquivo de imagem inválido: ") + path);
        return false;
    }
    QByteArray bytes = file.readAll();
    const QString code = fileTypeCode(path);
    // Only JPG, JPEG and BMP are checked as pictures; every other type is stored exactly as read.
    const bool picture = code == u"JPG" || code == u"JPEG" || code == u"BMP";
    if (picture) {
        QImage image;
        if (!image.loadFromData(bytes)) {
            m_c.prompter.error(QStringLiteral("Arquivo de imagem inválido: ") + path);
            return false;
        }
        // The format comes from the file's content, so a bitmap saved under a .jpg name is still
        // converted to JPEG.
        if (QImageReader::imageFormat(path) != "jpeg")
            bytes = toJpeg(bytes);
    }
    ensureEditing();
    m_ds->field(QStringLiteral("EXTENSAO")).setValue(code);
    // A number found in the file name fills CODIGO; otherwise CODIGO keeps its value.
    const QString number = numberFromFileName(path);
    if (!number.isEmpty())
        m_ds->field(QStringLiteral("CODIGO")).setValue(number);
    m_pending = bytes;
    // Other documents wait for "Gravar Imagem", as the user may still describe them.
    if (picture || isPdfCode(code))
        return gravar();
    return true;
}

bool BancoImagens::addPicture(const QImage& picture, int quality)
{
    if (picture.isNull())
        return false;
    if (!hasName()) {
        m_c.prompter.error(QStringLiteral("Descreva Primeiro o documento"));
        return false;
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // JPEG keeps no alpha: only a picture with one is flattened first.
        const QImage opaque = picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_RGB32) : picture;
        // If encoding fails, nothing is stored and no edit is started.
        if (!opaque.save(&buffer, "JPEG", quality))
            return false;
    }
    return storeBytes(jpeg, QStringLiteral("JPG"));
}

bool BancoImagens::escanear(Scanner& scanner, const ScanRunner& run)
{
    if (!hasName()) {
        m_c.prompter.error(QStringLiteral("Descreva Primeiro o documento"));
        return false;
    }
    const std::optional<QImage> page = scanPage(scanner, m_c.chooser, m_c.prompter, run, scanProblemKind);
    return page && addPicture(*page);
}

bool BancoImagens::storeBytes(const QByteArray& bytes, const QString& code)
{
    ensureEditing();
    // An empty code is stored as NULL.
    m_ds->field(QStringLiteral("EXTENSAO")).setValue(code.isEmpty() ? QVariant() : QVariant(code));
    return saveWith(bytes);
}

int BancoImagens::currentNumero()
{
    // A row being inserted has no NUMERO until its post returns one.
    if (!m_ds->isActive() || m_ds->isEmpty() || m_ds->state() == db::DatasetState::Insert)
        return -1;
    return m_ds->field(QStringLiteral("NUMERO")).asInt();
}

QByteArray BancoImagens::bytesOf(int numero)
{
    // Every blob read is counted, cache misses and thumbnails included.
    ++m_blobReads;
    // Prepared once: each item shown or exported costs a read, not a prepare and a read.
    if (!m_bytesOf)
        m_bytesOf = std::make_unique<db::Statement>(m_ds->transaction(), QStringLiteral("SELECT IMAGEM FROM IMAGENS WHERE NUMERO = :NUMERO"));
    db::Statement& st = *m_bytesOf;
    st.setParam(QStringLiteral("NUMERO"), numero);
    st.open();
    // A missing row or a NULL picture gives empty bytes.
    QByteArray bytes = st.fetch() && !st.isNull(0) ? st.value(0).toByteArray() : QByteArray();
    st.close();
    return bytes;
}

QByteArray BancoImagens::currentBytes()
{
    // While editing, unsaved bytes are shown in place of the stored ones.
    if (m_pending && m_ds->isEditing())
        return *m_pending;
    const int numero = currentNumero();
    if (numero < 0)
        return {};
    // A cache miss also invalidates the decoded picture, because it came from the old bytes.
    if (numero != m_cachedNumero) {
        m_cached = bytesOf(numero);
        m_cachedNumero = numero;
        m_decodedNumero = -1;
    }
    return m_cached;
}

ItemView BancoImagens::view()
{
    ItemView v;
    if (!m_ds->isActive() || m_ds->isEmpty())
        return v;
    const QString code = trimmed(*m_ds, "EXTENSAO");
    // Print controls depend only on the type code.
    v.printControls = showsPrintControls(code);
    if (isPdfCode(code)) {
        v.kind = ItemView::Kind::Pdf;
        v.icon = typeIcon(code);
        v.pdf = currentBytes();
        return v;
    }
    if (isPictureCode(code) || code == u"TIF" || code == u"TIFF") {
        const QByteArray bytes = currentBytes();
        if (bytes.isEmpty())
            return v;
        // Unsaved bytes never touch the decoded cache, which holds stored pictures only.
        const bool stored = !(m_pending && m_ds->isEditing());
        if (stored && m_decodedNumero == m_cachedNumero) {
            v.image = m_decoded;
            v.kind = ItemView::Kind::Picture;
            return v;
        }
        // Picture codes are decoded as JPEG first; TIF codes let the reader detect the format.
        if (!v.image.loadFromData(bytes, isPictureCode(code) ? "JPEG" : nullptr)) {
            // Bitmap bytes written elsewhere: kept as JPEG from now on, replaced only once the
            // JPEG exists.
            if (!v.image.loadFromData(bytes))
                return v;
            const QByteArray jpeg = toJpeg(bytes);
            // The rewrite is skipped while editing or importing. It posts the row, which runs
            // afterPost and the subclass's afterSaved, and the subclass may reload the list.
            if (isPictureCode(code) && !jpeg.isEmpty() && m_ds->state() == db::DatasetState::Browse && !m_importando) {
                m_ds->edit();
                saveWith(jpeg);
            }
        }
        // The picture just decoded becomes the cache for the current item.
        if (stored && m_cachedNumero >= 0) {
            m_decodedNumero = m_cachedNumero;
            m_decoded = v.image;
        }
        v.kind = ItemView::Kind::Picture;
        return v;
    }
    v.icon = typeIcon(code);
    // A type with no icon is shown as empty.
    v.kind = v.icon >= 0 ? ItemView::Kind::Icon : ItemView::Kind::Empty;
    v.stretched = !iconUnstretched(code);
    return v;
}

QImage BancoImagens::thumbnail(int numero, const QString& code, QSize size)
{
    // Always reads from the database, bypassing the cache, and ignores aspect ratio, so the
    // picture fills the requested size exactly.
    if (!isPictureCode(code) && code != u"TIF" && code != u"TIFF")
        return {};
    QImage image;
    if (!image.loadFromData(bytesOf(numero)))
        return {};
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool BancoImagens::exportar()
{
    const QByteArray bytes = currentBytes();
    if (bytes.isEmpty())
        return false;
    // Suggests a name from NOME and the type code, with "Jpg" as the fallback extension.
    const QString path = m_c.chooser.saveFile(QStringLiteral("&Exportar para Arquivo"),
                                              itemFileName(trimmed(*m_ds, "NOME"), trimmed(*m_ds, "EXTENSAO"), QStringLiteral("Jpg")));
    if (path.isEmpty())
        return false;
    QFile out(path);
    // A short write counts as a failure, just as a failed open does.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        m_c.prompter.error(out.errorString());
        return false;
    }
    return true;
}

int BancoImagens::exportarTudo()
{
    if (!m_ds->isActive() || m_ds->isEmpty())
        return 0;
    const QString folder = m_c.chooser.folder(QStringLiteral("Exportar tudo"));
    if (folder.isEmpty())
        return 0;
    // Every row is fetched first, so recordCount covers the whole list and not just the rows
    // fetched so far.
    m_ds->fetchAll();
    const int cNumero = m_ds->fieldIndex(QStringLiteral("NUMERO")), cNome = m_ds->fieldIndex(QStringLiteral("NOME")),
              cCode = m_ds->fieldIndex(QStringLiteral("EXTENSAO"));
    int written = 0;
    for (int row = 0; row < m_ds->recordCount(); ++row) {
        const int numero = m_ds->rowValue(row, cNumero).toInt();
        const QByteArray bytes = bytesOf(numero);
        // Items without stored bytes are skipped and not counted.
        if (bytes.isEmpty())
            continue;
        const QString path = freeFileName(folder, m_ds->rowValue(row, cNome).toString().trimmed(), numero,
                                          m_ds->rowValue(row, cCode).toString().trimmed(), QStringLiteral("jpg"));
        QFile out(path);
        // NewOnly never overwrites; freeFileName picks the path from the folder, name, number and
        // type code. The first failure stops the export and returns the count written so far.
        if (!out.open(QIODevice::NewOnly) || out.write(bytes) != bytes.size()) {
            m_c.prompter.error(path + QStringLiteral(": ") + out.errorString());
            return written;
        }
        ++written;
    }
    return written;
}

bool BancoImagens::abrir(bool print)
{
    const QByteArray bytes = currentBytes();
    if (bytes.isEmpty())
        return false;
    // The file goes into the scratch folder and replaces any earlier file of the same name there.
    const QString path = QDir(m_scratch.path()).filePath(itemFileName(trimmed(*m_ds, "NOME"), trimmed(*m_ds, "EXTENSAO"), QStringLiteral("jpg")));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        m_c.prompter.error(out.errorString());
        return false;
    }
    out.close();
    m_opener(path, print);
    return true;
}

void BancoImagens::limpar()
{
    if (!m_ds->isActive() || m_ds->isEmpty())
        return;
    ensureEditing();
    // Saving empty bytes makes beforePost write NULL into IMAGEM, so the stored picture is removed
    // along with its type code.
    m_ds->field(QStringLiteral("EXTENSAO")).clear();
    saveWith(QByteArray());
}

QString BancoImagens::importFolderSetting() const
{
    return m_c.sgbd.userIni().value(QStringLiteral("main"), QStringLiteral("path")).trimmed();
}

bool BancoImagens::notaFiscal()
{
    if (!m_ds->isActive())
        return false;
    QString number;
    if (!m_c.prompter.input(QStringLiteral("NF"), QStringLiteral("Número"), number) || number.trimmed().isEmpty())
        return false;
    number = number.trimmed();
    QString path;
    const QString folder = importFolderSetting();
    // The number names a file inside the folder, never a path elsewhere.
    if (!folder.isEmpty() && !number.contains(u'/') && !number.contains(u'\\') && number != QLatin1String("..")) {
        // Tries "<number>.pdf" and then "<number>.PDF"; the first one that exists wins.
        for (const char* ext : {".pdf", ".PDF"}) {
            const QString candidate = QDir(folder).filePath(number + QString::fromLatin1(ext));
            if (QFileInfo(candidate).isFile()) {
                path = candidate;
                break;
            }
        }
    }
    if (path.isEmpty())
        path = m_c.chooser.openFile(QStringLiteral("NF ") + number, QStringLiteral("Arquivo PDF (*.pdf *.PDF)"));
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_c.prompter.error(QStringLiteral("Arquivo inválido: ") + path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    m_ds->checkBrowseMode();
    // A new row is always appended, even when another row is current.
    m_ds->append();
    m_ds->field(QStringLiteral("NOME")).setValue(QStringLiteral("NOTA FISCAL"));
    m_ds->field(QStringLiteral("EXTENSAO")).setValue(QStringLiteral("PDF"));
    // CODIGO holds four characters: a longer number keeps its last four digits.
    if (std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c.isDigit(); }))
        m_ds->field(QStringLiteral("CODIGO")).setValue(number.right(4));
    return saveWith(bytes);
}

int BancoImagens::importarPasta()
{
    QString folder = importFolderSetting();
    if (folder.isEmpty())
        folder = m_c.chooser.folder(QStringLiteral("Importar Imagens"));
    if (folder.isEmpty()) {
        // Reached only when the setting is empty and the folder chooser was also cancelled.
        m_c.prompter.error(QStringLiteral("Não foi encontrado no arquivo user.ini, chave [main], parametro path\rcomo o caminho para busca "
                                          "das imagens: Exemplo path=f:\\\\imagens"));
        return 0;
    }
    return importFolder(folder);
}

int BancoImagens::importFolder(const QString& folder)
{
    open();
    m_ds->checkBrowseMode();
    m_ds->fetchAll();
    const QDir dir(folder);
    QStringList files;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::Name);
    // All TIF/TIFF files are imported first and JPG/JPEG files second, each group in name order;
    // the suffix is matched without regard to case.
    for (const char* group : {"tif tiff", "jpg jpeg"})
        for (const QFileInfo& f : entries)
            if (QString::fromLatin1(group).split(u' ').contains(f.suffix().toLower()))
                files << f.absoluteFilePath();
    // Page names continue from the rows already listed: with 3 rows, the first import is named
    // "PAGINA NÚMERO 4".
    int count = m_ds->recordCount();
    int imported = 0;
    // The flag stops view from rewriting an item while pages are being added; the guard below
    // clears it on every exit, exceptions included.
    m_importando = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_importando};
    for (const QString& path : files) {
        QString reason;
        try {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(file.errorString().toStdString());
            const QByteArray bytes = file.readAll();
            file.close();
            // The header says whether it is a picture; the bytes are stored as they are, so
            // decoding them all here would only double the import's work.
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            // Only the header is read, so an unreadable image or one with no size stops the import
            // before any row is appended.
            if (!reader.canRead() || !reader.size().isValid())
                throw std::runtime_error(QStringLiteral("Arquivo de imagem inválido").toStdString());
            const bool tiff = QFileInfo(path).suffix().toLower().startsWith(u"tif");
            m_ds->append();
            m_ds->field(QStringLiteral("NOME")).setValue(QStringLiteral("PAGINA NÚMERO ") + QString::number(count + 1));
            // JPEG pages leave EXTENSAO unset here.
            if (tiff)
                m_ds->field(QStringLiteral("EXTENSAO")).setValue(QStringLiteral("TIF"));
            m_pending = bytes;
            // The post commits at once, so each page row is stored before its source file is
            // deleted.
            m_ds->post();
            ++count;
            ++imported;
            // The source goes only once its row is committed.
            if (!QFile::remove(path))
                throw std::runtime_error(QStringLiteral("o arquivo não pôde ser excluído").toStdString());
        } catch (const std::exception& e) {
            // Any std::exception from the read, the check, the post or the removal ends up here
            // with its message.
            reason = reasonOf(e);
        }
        if (!reason.isEmpty()) {
            // Only a row still being edited is cancelled; a page already committed stays even when
            // its source could not be deleted.
            if (m_ds->isEditing())
                m_ds->cancel();
            m_c.prompter.error(QStringLiteral("Importação interrompida em ") + path + QStringLiteral(": ") + reason +
                               QStringLiteral(". Importadas: ") + QString::number(imported));
            emit changed();
            return imported;
        }
    }
    // No importable file is reported as an empty folder.
    if (imported == 0)
        m_c.prompter.error(QStringLiteral("Unidade ") + folder + QStringLiteral(" esta Vazio"));
    else
        m_c.prompter.information(QStringLiteral("Imagens Importadas com Sucesso"));
    emit changed();
    return imported;
}

void BancoImagens::nomear(const QString& entry)
{
    // Removes the '&' accelerator marks from the menu entry text.
    const QString name = QString(entry).remove(u'&');
    const QStringList names = menuEntries();
    // The separator and the menu's heading entry do nothing.
    if (name == u"-" || (!names.isEmpty() && name == names.first()))
        return;
    open();
    if (name == u"FOTO") {
        // An existing FOTO item is only located, and an empty list is left alone. Otherwise the
        // current row is renamed to FOTO in edit mode without being saved.
        if (locateNome(name) || m_ds->isEmpty())
            return;
        ensureEditing();
        m_ds->field(QStringLiteral("NOME")).setValue(name);
        return;
    }
    // Other names start a new row unless one is already being edited, then ask for the file.
    if (!m_ds->isEditing())
        m_ds->append();
    m_ds->field(QStringLiteral("NOME")).setValue(name);
    incluirDeArquivo();
}

void BancoImagens::ordenar(const QString& field)
{
    m_ds->checkBrowseMode();
    // Any direction other than ASC flips to ASC, so every call reverses the order even when the
    // field changes.
    const bool wasAsc = m_ds->line(3).trimmed().compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0;
    m_ds->setLine(2, QStringLiteral("ORDER BY IMAGENS.") + field);
    m_ds->setLine(3, wasAsc ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    // A closed list picks up the new order when it next opens.
    if (m_ds->isActive())
        m_ds->reopen();
}

// Does not send anything itself: it queues a row in SERVIDOREMAIL and returns its INDICE, or 0
// when it stops early.
qint64 BancoImagens::enviarEmail()
{
    if (!m_ds->isActive() || m_ds->isEmpty() || m_ds->isEditing())
        return 0;
    db::Transaction& main = m_c.sgbd.transaction(data::Db::Fatura);
    db::Statement account(main, QStringLiteral("SELECT A_NOME, SMTP, SMTPUSERID, SMTPSENHA, EMAIL, PORTAEMAIL, EMAILAUTENTIC, EMAILSSL\n"
                                               "FROM USUARIOS\nWHERE CODIGO = :CODIGO"));
    account.setParam(QStringLiteral("CODIGO"), m_c.session.userCode);
    account.open();
    // The user's row must exist and have an SMTP server set.
    if (!account.fetch() || account.asString(1).trimmed().isEmpty()) {
        m_c.prompter.error(QStringLiteral("Servidor de e-mail do usuário não configurado."));
        return 0;
    }
    QVariantMap row;
    row.insert(QStringLiteral("NOMEENVIO"), account.asString(0).trimmed());
    row.insert(QStringLiteral("SMTP"), account.asString(1).trimmed());
    row.insert(QStringLiteral("USUARIO"), account.asString(2).trimmed());
    row.insert(QStringLiteral("SENHA"), account.asString(3));
    row.insert(QStringLiteral("EMAILENVIO"), account.asString(4).trimmed());
    row.insert(QStringLiteral("PORTA"), account.value(5));
    row.insert(QStringLiteral("AUTENTICACAO"), account.value(6));
    row.insert(QStringLiteral("SSL"), account.value(7));
    account.close();

    QString to;
    if (!m_c.prompter.input(QStringLiteral("email do destinatario"), QStringLiteral("email..."), to) || to.trimmed().isEmpty()) {
        m_c.prompter.error(QStringLiteral("Cliente não possui email cadastrado."));
        return 0;
    }
    to = to.trimmed();
    // Validation reports its own problem through the prompter.
    if (!data::ValidaEmail(to, m_c.prompter))
        return 0;

    db::Statement company(main, QStringLiteral("SELECT FIRST 1 RAZAOSOCIAL FROM EMPRESAS ORDER BY CODIGO"));
    company.open();
    const QString razao = company.fetch() ? company.asString(0).trimmed() : QString();
    company.close();

    // Each message keeps a file of its own until it is sent: a later item of the same name
    // never replaces the attachment of a message still waiting.
    const QString base = m_attachments.isEmpty() ? QDir(data::defaultDataDir()).filePath(QStringLiteral("anexos")) : m_attachments;
    QDir dir(base);
    if (!dir.mkpath(QStringLiteral("."))) {
        m_c.prompter.error(QStringLiteral("Não foi possível criar a pasta ") + base);
        return 0;
    }
    const QByteArray bytes = currentBytes();
    const QString path = freeFileName(base, trimmed(*m_ds, "NOME"), currentNumero(), trimmed(*m_ds, "EXTENSAO"), QStringLiteral("jpg"));
    QFile out(path);
    // NewOnly together with freeFileName keeps any existing file from being overwritten.
    if (!out.open(QIODevice::NewOnly) || out.write(bytes) != bytes.size()) {
        m_c.prompter.error(path + QStringLiteral(": ") + out.errorString());
        return 0;
    }
    out.close();

    row.insert(QStringLiteral("ASSUNTO"), razao + QStringLiteral(" - DOCUMENTOS"));
    row.insert(QStringLiteral("EMAILDESTINO"), to);
    row.insert(QStringLiteral("ANEXO"), QDir::toNativeSeparators(path));
    row.insert(QStringLiteral("MENSAGEM"), mailHtml(m_ds->field(QStringLiteral("DESCRICAO")).asString(), razao));
    row.insert(QStringLiteral("ENVIADO"), QStringLiteral("N"));
    row.insert(QStringLiteral("DATA"), m_c.clock.now());
    db::Statement insert(main, QStringLiteral("INSERT INTO SERVIDOREMAIL (SMTP, PORTA, EMAILENVIO, SENHA, NOMEENVIO, USUARIO, AUTENTICACAO, SSL, "
                                              "ASSUNTO, EMAILDESTINO, ANEXO, MENSAGEM, ENVIADO, DATA)\nVALUES (:SMTP, :PORTA, :EMAILENVIO, "
                                              ":SENHA, :NOMEENVIO, :USUARIO, :AUTENTICACAO, :SSL, :ASSUNTO, :EMAILDESTINO, :ANEXO, :MENSAGEM, "
                                              ":ENVIADO, :DATA)\nRETURNING INDICE"));
    // Each map key is also the name of a parameter in the INSERT.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        insert.setParam(it.key(), it.value());
    try {
        insert.execute();
        main.commitRetaining();
    } catch (...) {
        // If the insert or the commit fails, the attachment file is deleted and the error is
        // thrown again.
        QFile::remove(path);
        throw;
    }
    // Reads the INDICE value returned by the INSERT.
    const qint64 indice = insert.asInt64(0);
    m_c.prompter.titledMessage(data::MessageKind::Information, QStringLiteral("Envio de E-Mail"), QStringLiteral("Concluído envio de Documento!"),
                               static_cast<data::Buttons>(data::Button::Ok));
    return indice;
}

void BancoImagens::auditoria()
{
    if (!m_ds->isActive() || m_ds->isEmpty())
        return;
    const QString user1 = trimmed(*m_ds, "USER1"), user2 = trimmed(*m_ds, "USER2");
    // Warns only when both the creating and the changing user are missing.
    if (user1.isEmpty() && user2.isEmpty()) {
        m_c.prompter.warning(QStringLiteral("Sem dados da auditoria do Registro!"));
        return;
    }
    const auto person = [this](const QString& code, const char* date) {
        // A missing user code gives an empty entry for that half of the text.
        return code.isEmpty() ? records::AuditPerson{} : records::auditPerson(m_c.sgbd, code, m_ds->field(QString::fromLatin1(date)).asString());
    };
    m_c.prompter.information(records::sharedAuditText(person(user1, "DATA1"), person(user2, "DATA2")));
}

bool BancoImagens::locateNumero(int numero)
{
    // A closed list never matches.
    return m_ds->isActive() && m_ds->locate({QStringLiteral("NUMERO")}, {numero});
}

bool BancoImagens::locateNome(const QString& nome)
{
    return m_ds->isActive() && m_ds->locate({QStringLiteral("NOME")}, {nome});
}

void BancoImagens::selecionar(int numero, bool on)
{
    if (!locateNumero(numero))
        return;
    m_ds->edit();
    // CODIGO holds the mark "S" or "N". The save goes through gravar, so a bad name leaves the row
    // in edit mode.
    m_ds->field(QStringLiteral("CODIGO")).setValue(on ? QStringLiteral("S") : QStringLiteral("N"));
    gravar();
}

void BancoImagens::showStored(int numero)
{
    // Reading the list again picks up rows written elsewhere before the item is located.
    if (m_ds->isActive())
        m_ds->reopen();
    else
        m_ds->open();
    locateNumero(numero);
    emit changed();
}

} // namespace images
