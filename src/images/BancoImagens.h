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
    int icon = -1;      // Icon and Pdf
    bool printControls = false;
    bool stretched = true;
};

// What the panel's buttons may do now.
struct BankEnabled {
    bool incluir = false, excluir = false, gravar = false, cancelar = false;
    bool imprimir = false, arquivo = false, scanner = false, menu = false;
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

    BankEnabled enabled() const;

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
    // A grid menu entry names the item.
    void nomear(const QString& entry);
    // Title click.
    void ordenar(const QString& field);
    // "Enviar por &Email": the item goes to the e-mail queue with the logged-in user's
    // sender account, its bytes copied to a file of its own in the attachments folder (the
    // user's data folder unless set), kept until the queue sent it. The queue row's number, or 0.
    qint64 enviarEmail();
    void setAttachmentDir(const QString& dir) { m_attachments = dir; }

    // "Auditoria de Procedimento Conta".
    void auditoria();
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

private:
    bool nameAllowed();
    bool hasName();
    bool saveWith(const QByteArray& bytes);
    void ensureEditing();
    void applyWhere();

    Context m_c;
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
