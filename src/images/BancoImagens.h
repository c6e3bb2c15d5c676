#pragma once

#include "Scanner.h"

#include <db/Dataset.h>

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace data {
class Clock;
class Prompter;
class TSGBD;
struct Session;
} // namespace data

namespace images {

class Chooser;

// What the panel shows for the current item.
struct ItemView {
    enum class Kind { Empty, Picture, Pdf, Icon } kind = Kind::Empty;
    QImage image;       // Picture
    QByteArray pdf;     // Pdf: the item's bytes as stored now
    int icon = -1;      // Icon and Pdf
    bool printControls = false;
    bool stretched = true;
};

// What the panel's buttons may do now.
struct BankEnabled {
    bool incluir = false, alterar = false, excluir = false, gravar = false, cancelar = false;
    bool imprimir = false, arquivo = false, scanner = false, menu = false, email = false;
    QString estado;
    friend bool operator==(const BankEnabled&, const BankEnabled&) = default;
};
BankEnabled bankEnabled(db::DatasetState state, int userCode);

// The rules of the image bank panel, without widgets: the items of one owner key (or two),
// their bytes read one item at a time, and the commands of the panel. Lists leave the bytes
// out; an item's bytes are read when it is shown. Uses the connection module, prompter,
// session, clock and chooser given, which must outlive it; owns its dataset.
class BancoImagens : public QObject {
    Q_OBJECT
public:
    struct Context {
        data::TSGBD& sgbd;
        data::Prompter& prompter;
        const data::Session& session;
        const data::Clock& clock;
        Chooser& chooser;
        QString systemName;
    };
    explicit BancoImagens(const Context& context, QObject* parent = nullptr);
    ~BancoImagens() override;
    BancoImagens(const BancoImagens&) = delete;
    BancoImagens& operator=(const BancoImagens&) = delete;

    db::Dataset& dataset() { return *m_ds; }
    const Context& context() const { return m_c; }

    // The host's side: the owner key, or the owner and a second key whose items show too
    // (new items always belong to the first).
    void setOwner(const QString& tipo, const QString& tipo1 = {});
    QString owner() const { return m_tipo; }
    void open();
    void close();
    static QString assetKey(double asset);
    static QString modelKey(int model);

    virtual BankEnabled enabled() const;

    // "Incluir Imagem", "Gravar Imagem", "Cancelar Imagem", "Excluir".
    void incluir();
    bool gravar();
    void cancelar();
    bool excluir();
    // "Incluir Imagem de Arquivo": asks the chooser for the file.
    bool incluirDeArquivo();
    bool addFile(const QString& path);
    // A picture from the clipboard, the scanner or the camera, stored as JPEG.
    bool addPicture(const QImage& picture, int quality = 90);
    // "Scannear": the scanner's first page becomes the item's picture.
    bool escanear(Scanner& scanner, const std::function<Scanner::Page(Scanner&, int)>& run = {});
    // Replaces the current item's bytes and type and saves.
    bool storeBytes(const QByteArray& bytes, const QString& code);

    // "&Exportar para Arquivo", "Exportar tudo", "&Abrir Arquivo", "&Limpar Conteudo".
    bool exportar();
    int exportarTudo();
    bool abrir(bool print = false);
    void limpar();
    // "Importar Imagens": the folder of user.ini [main] path, else one the user picks.
    int importarPasta();
    int importFolder(const QString& folder);
    // The folder of user.ini [main] path; empty when not set.
    QString importFolderSetting() const;
    // Quick invoice: asks the number, finds "<number>.pdf" in the import folder (else lets
    // the user pick the file) and stores it as a new "NOTA FISCAL" item.
    bool notaFiscal();
    // A grid menu entry names the item.
    void nomear(const QString& entry);
    // The grid menu's names ("-" a separator; the first a header).
    virtual QStringList menuEntries() const;
    // Title click.
    void ordenar(const QString& field);
    // "Enviar por &Email": the item goes to the e-mail queue with the logged-in user's
    // sender account, its bytes copied to a file of its own in the attachments folder (the
    // user's data folder unless set), kept until the queue sent it. The queue row's number, or 0.
    qint64 enviarEmail();
    void setAttachmentDir(const QString& dir) { m_attachments = dir; }

    // "Auditoria de Procedimento Conta".
    virtual void auditoria();
    // Thumbnail check box.
    void selecionar(int numero, bool on);
    bool locateNumero(int numero);
    bool locateNome(const QString& nome);

    // The current item.
    ItemView view();
    QByteArray currentBytes();
    QByteArray bytesOf(int numero);
    int currentNumero();
    QImage thumbnail(int numero, const QString& code, QSize size);
    // Item bytes read from the database so far (lists never read them).
    int blobReads() const { return m_blobReads; }
    bool importando() const { return m_importando; }
    // "Fotografar" after the photo window stored a row: show it.
    void showStored(int numero);

    // Where "open" hands a written file (the desktop's handler unless set).
    void setOpener(std::function<void(const QString& path, bool print)> opener) { m_opener = std::move(opener); }
    // Where scratch files go (a private temporary folder).
    QString scratchDir() const { return m_scratch.path(); }

signals:
    void changed();

protected:
    // The type code a file added from disk is stored with.
    virtual QString fileTypeCode(const QString& path) const;
    // Fills a new item; the owner key as TIPO.
    virtual void newItemDefaults(db::Dataset& ds);
    // After an item was written and committed, still inside the post.
    virtual void afterSaved(int /*numero*/) {}
    // The modify statement, with "%1" where the picture's assignment goes when it changed.
    void setModifyTemplate(const QString& sql);
    QString trimmedField(const char* field) const;
    void ensureEditing();
    data::MessageKind scanProblemKind = data::MessageKind::Warning;

private:
    bool nameAllowed();
    bool hasName();
    bool saveWith(const QByteArray& bytes);
    void applyWhere();

    Context m_c;
    QString m_modifyTemplate;
    std::unique_ptr<db::Dataset> m_ds;
    QString m_tipo, m_tipo1;
    std::optional<QByteArray> m_pending;
    std::unique_ptr<db::Statement> m_bytesOf;
    int m_cachedNumero = -1;
    QByteArray m_cached;
    // The cached bytes decoded: every change of state or row asks for the view again.
    int m_decodedNumero = -1;
    QImage m_decoded;
    int m_blobReads = 0;
    bool m_importando = false;
    QTemporaryDir m_scratch;
    std::function<void(const QString&, bool)> m_opener;
    QString m_attachments;
};

} // namespace images
