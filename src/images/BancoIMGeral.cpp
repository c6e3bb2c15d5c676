/*
 * Adapts the image bank to the general document archive: items are listed by category (ARQUIVO)
 * and sub-type (TIPO) and ordered by CODIGO, and new items take the selected category and
 * sub-type. setSelecao stores the typed boxes, buscar copies them into the search fields, and
 * runSearch rewrites the dataset's where line and parameters before reading the list again.
 * afterSaved repeats that search and moves back to the saved item. Printing and mailing both build
 * an ArchiveReport for the current item; mailing first exports it as a PDF in the scratch folder.
 */
#include "BancoIMGeral.h"

#include "ImageRules.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/Format.h>
#include <db/Statement.h>
#include <messaging/TEmail.h>
#include <report/Export.h>
#include <report/Registry.h>
#include <reports/ReportOutput.h>
#include <reports/TQRListForm1.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace images {

namespace {

// The same columns the base lists; IMAGEM is left out so browsing never carries the stored bytes.
const QString kColumns = QStringLiteral("NUMERO, TIPO, NOME, CODIGO, EXTENSAO, DESCRICAO, DATA, USER1, DATA1, USER2, DATA2, VENCIMENTO, ARQUIVO, LOCAL");

QString userName(data::TSGBD& sgbd, int code)
{
    // Reads from the Fatura database's transaction, not the images one; the result is empty when
    // no user has that code.
    db::Statement st(sgbd.transaction(data::Db::Fatura), QStringLiteral("SELECT A_NOME FROM USUARIOS\nWHERE CODIGO=:CODIGO"));
    st.setParam(QStringLiteral("CODIGO"), code);
    st.open();
    return st.fetch() ? st.asString(0).trimmed() : QString();
}

// The image report as the archive runs it: the picture alone, portrait, at its own size.
struct ArchiveReport {
    report::ReportEnv env;
    // env is declared before report, so it is already built from the moved argument when report is
    // initialised with it; putting these members in the other order would hand report an
    // unconstructed env.
    reports::TQRListForm1 report{env};
    ArchiveReport(report::ReportEnv e, int numero) : env(std::move(e))
    {
        // Only the current item's NUMERO is bound, so the report shows that single item.
        report.query().setParam(QStringLiteral("NUMERO"), numero);
        report.setLandscape(false);
        report.AjusteImagem = false;
        report.titleBand().setEnabled(false);
        report.descriptionBand().setEnabled(false);
        report.footerBand().setEnabled(false);
    }
};

} // namespace

QString archiveTypeCode(const QString& fileName)
{
    // right(3) returns the whole name when it is shorter than three characters. Examples:
    // "Planilha.xlsx" ends in "LSX" and maps to "XLSX", while "a.pdf" gives "PDF".
    const QString tail = QFileInfo(fileName).fileName().right(3).toUpper();
    // Longer extensions lose their first letters to the three-character rule; these get
    // them back so the item keeps its icon or its picture.
    static const struct {
        const char* tail;
        const char* code;
    } longer[] = {{"LSX", "XLSX"}, {"OCX", "DOCX"}, {"PEG", "JPEG"}, {"IFF", "TIFF"}};
    for (const auto& l : longer)
        if (tail == QLatin1String(l.tail))
            return QString::fromLatin1(l.code);
    return tail;
}

QStringList archiveMenuNames()
{
    // The first entry, with its trailing space, is the menu heading; nomear in the base ignores it
    // along with the "-" separator.
    return {QStringLiteral("DOCUMENTOS "), QStringLiteral("-"), QStringLiteral("CERTIDÃO"), QStringLiteral("FGTS"),
            QStringLiteral("INSS"), QStringLiteral("DACOM"), QStringLiteral("GARANTIA"), QStringLiteral("IMPOSTO DE RENDA"),
            QStringLiteral("DOCUMENTOS"), QStringLiteral("FOTOS DA EMPRESA"), QStringLiteral("NOTA FISCAL"), QStringLiteral("RELATORIO")};
}

BancoIMGeral::BancoIMGeral(const Context& context, data::TDados& dados, messaging::MailSender& mail, QObject* parent)
    : BancoImagens(context, parent), m_dados(dados), m_mail(mail)
{
    db::Dataset& ds = dataset();
    ds.setSelectSql(QStringLiteral("select %1 from IMAGENS\nwhere tipo = :tipo\nORDER BY CODIGO\nASC").arg(kColumns));
    // Unlike the base, this insert also writes LOCAL and ARQUIVO and leaves out VENCIMENTO.
    ds.setInsertSql(QStringLiteral("INSERT INTO IMAGENS (NOME, CODIGO, IMAGEM, NUMERO, DESCRICAO, USER1, USER2, DATA1, DATA2, TIPO, DATA, "
                                   "EXTENSAO, LOCAL, ARQUIVO)\nVALUES (:NOME, :CODIGO, :IMAGEM, :NUMERO, :DESCRICAO, :USER1, :USER2, :DATA1, "
                                   ":DATA2, :TIPO, :DATA, :EXTENSAO, :LOCAL, :ARQUIVO)\nRETURNING NUMERO"));
    // %1 is where the base's beforePost puts the IMAGEM assignment when new bytes are waiting.
    setModifyTemplate(QStringLiteral(
        "UPDATE IMAGENS SET NOME = :NOME, CODIGO = :CODIGO,%1 NUMERO = :NUMERO, DESCRICAO = :DESCRICAO, USER1 = :USER1, USER2 = :USER2,\n"
        "  DATA1 = :DATA1, DATA2 = :DATA2, TIPO = :TIPO, DATA = :DATA, EXTENSAO = :EXTENSAO, LOCAL = :LOCAL, ARQUIVO = :ARQUIVO\n"
        "where NUMERO = :OLD_NUMERO"));
    scanProblemKind = data::MessageKind::Error;
}

BankEnabled BancoIMGeral::enabled() const
{
    BankEnabled e = BancoImagens::enabled();
    // The menu is enabled exactly when Incluir is.
    e.menu = e.incluir;
    return e;
}

QStringList BancoIMGeral::menuEntries() const
{
    return archiveMenuNames();
}

QString BancoIMGeral::fileTypeCode(const QString& path) const
{
    return archiveTypeCode(path);
}

void BancoIMGeral::newItemDefaults(db::Dataset& d)
{
    const QDateTime now = context().clock.now();
    // The base defaults are replaced, not extended: the owner's tipo is not used. ARQUIVO is NULL
    // when no category is selected, and TIPO is set only when a sub-type was typed.
    d.field(QStringLiteral("ARQUIVO")).setValue(m_arquivo.isEmpty() ? QVariant() : QVariant(m_arquivo));
    if (!m_subTipo.isEmpty())
        d.field(QStringLiteral("TIPO")).setValue(m_subTipo);
    d.field(QStringLiteral("USER1")).setValue(context().session.userCode);
    d.field(QStringLiteral("DATA1")).setValue(now);
    d.field(QStringLiteral("DATA")).setValue(now.date());
}

void BancoIMGeral::entrar()
{
    open();
    emit changed();
}

QStringList BancoIMGeral::categorias()
{
    // A default-constructed QString is null, so choices binds no ARQUIVO parameter here.
    return choices(QStringLiteral("SELECT ARQUIVO FROM IMAGENS\nGROUP BY ARQUIVO\nORDER BY ARQUIVO\nASC"), {});
}

QStringList BancoIMGeral::subTipos(const QString& arquivo)
{
    return choices(QStringLiteral("SELECT TIPO FROM IMAGENS\nWHERE ARQUIVO = :ARQUIVO\nGROUP BY TIPO\nORDER BY TIPO\nASC"), arquivo);
}

QStringList BancoIMGeral::choices(const QString& sql, const QString& arquivo)
{
    db::Statement st(dataset().transaction(), sql);
    // Only a null arquivo skips the binding; an empty but non-null one is bound as the empty
    // string.
    if (!arquivo.isNull())
        st.setParam(QStringLiteral("ARQUIVO"), arquivo);
    st.open();
    QStringList out;
    // NULL rows are skipped and the rest are trimmed.
    while (st.fetch())
        if (!st.isNull(0))
            out << st.asString(0).trimmed();
    return out;
}

void BancoIMGeral::setSelecao(const QString& arquivo, const QString& subTipo)
{
    m_arquivo = arquivo.trimmed();
    m_subTipo = subTipo.trimmed();
}

void BancoIMGeral::buscar()
{
    // A search never drops or posts an item being typed.
    if (dataset().isEditing())
        return;
    // The search values are copied so that afterSaved repeats the search that built the list, even
    // if the boxes change later.
    m_searchArquivo = m_arquivo;
    m_searchSubTipo = m_subTipo;
    runSearch();
    // The pattern served the search; new items take the sub-type without it.
    m_subTipo.remove(u'%');
    emit changed();
}

void BancoIMGeral::runSearch()
{
    db::Dataset& ds = dataset();
    const bool category = !m_searchArquivo.isEmpty(), subType = !m_searchSubTipo.isEmpty();
    if (category && subType) {
        // The sub-type matches with LIKE only when it contains "%", and with equality otherwise.
        ds.setLine(1, m_searchSubTipo.contains(u'%') ? QStringLiteral("where ( arquivo = :arquivo ) and ( tipo LIKE :tipo )")
                                                     : QStringLiteral("where ( arquivo = :arquivo ) and ( tipo = :tipo )"));
        ds.setParam(QStringLiteral("ARQUIVO"), m_searchArquivo);
        ds.setParam(QStringLiteral("TIPO"), m_searchSubTipo);
    } else if (category) {
        // The clause names its parameter :tipo, so the category value is bound through TIPO.
        ds.setLine(1, QStringLiteral("where arquivo = :tipo"));
        ds.setParam(QStringLiteral("TIPO"), m_searchArquivo);
    } else if (subType) {
        ds.setLine(1, QStringLiteral("where tipo = :tipo"));
        ds.setParam(QStringLiteral("TIPO"), m_searchSubTipo);
    } else {
        // With neither box filled, the where line is emptied and every item is listed.
        ds.setLine(1, QString());
    }
    if (ds.isActive())
        ds.reopen();
    else
        ds.open();
}

void BancoIMGeral::afterSaved(int numero)
{
    // The saved item may fall outside the list as it stood, so the list is read again before the
    // cursor is moved back to it.
    runSearch();
    locateNumero(numero);
}

bool BancoIMGeral::alterar()
{
    db::Dataset& ds = dataset();
    // Returns false outside browsing, for any user other than code 1, and on an empty list.
    if (!enabled().alterar || ds.isEmpty())
        return false;
    ds.edit();
    return true;
}

bool BancoIMGeral::imprimir(reports::ReportOutput& output, bool direto)
{
    const int numero = currentNumero();
    // currentNumero is -1 when the list is closed or empty or a new item is being inserted.
    if (numero < 0)
        return false;
    ArchiveReport r({context().sgbd, m_dados, context().session.userName, context().clock.now(), {}}, numero);
    // direto sends 1 (print) and otherwise 0 (preview) to the output.
    output.run(r.report, direto ? 1 : 0);
    return true;
}

bool BancoIMGeral::enviarPorEmail()
{
    const int numero = currentNumero();
    // Refused while an item is being edited.
    if (numero < 0 || dataset().isEditing())
        return false;
    data::Prompter& prompter = context().prompter;
    QString to, text;
    // Cancelling either prompt, or leaving its answer blank, stops the send.
    if (!prompter.input(QStringLiteral("e-mail"), QStringLiteral("Endereço do Destinatário"), to) || to.trimmed().isEmpty())
        return false;
    if (!prompter.input(QStringLiteral("Mensagem"), QStringLiteral("Mensagem"), text) || text.trimmed().isEmpty())
        return false;

    const QString nome = trimmedField("NOME");
    const QString pdf = QDir(scratchDir()).filePath(nome + QStringLiteral(".pdf"));
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{pdf};
    db::Dataset& company = m_dados.Empresas();
    if (!company.isActive())
        company.open();
    ArchiveReport r({context().sgbd, m_dados, context().session.userName, context().clock.now(), {}}, numero);
    // A failed export is reported and returns false; the guard still removes any partial file.
    if (!report::ExportaRelatorioPDF(r.report, pdf)) {
        prompter.error(QStringLiteral("Não foi possível gerar o PDF de ") + nome);
        return false;
    }

    db::Statement flags(context().sgbd.transaction(data::Db::Fatura),
                        QStringLiteral("SELECT EMAILAUTENTIC, EMAILSSL, PORTAEMAIL FROM USUARIOS\nWHERE CODIGO = :CODIGO"));
    flags.setParam(QStringLiteral("CODIGO"), context().session.userCode);
    flags.open();
    const bool found = flags.fetch();
    const QString autentic = found ? flags.asString(0).trimmed() : QString();
    const QString ssl = found ? flags.asString(1).trimmed() : QString();
    // When the user's row is missing, authentication and SSL are empty and the port is 0.
    const int port = found && !flags.isNull(2) ? flags.value(2).toInt() : 0;
    flags.close();

    messaging::OffThreadSender sender(m_mail);
    // Only MailError is caught and reported; any other exception propagates after the PDF is
    // removed.
    try {
        messaging::EnviarPorEMail(sender, prompter, m_dados.companyValue(QStringLiteral("SMTP")), m_dados.companyValue(QStringLiteral("USERID")),
                                  port, ssl, autentic, pdf, m_dados.companyValue(QStringLiteral("SENHASMTP")), to.trimmed(),
                                  m_dados.companyValue(QStringLiteral("EMAIL")), {text},
                                  QStringLiteral("IMAGEM - ") + nome + QStringLiteral(" - ") + m_dados.companyValue(QStringLiteral("RAZAOSOCIAL")));
    } catch (const messaging::MailError& failed) {
        prompter.error(failed.text());
        return false;
    }
    return true;
}

void BancoIMGeral::auditoria()
{
    db::Dataset& ds = dataset();
    // Nothing is shown when no item is current.
    if (!ds.isActive() || ds.isEmpty())
        return;
    const auto stamp = [&ds](const char* field) {
        return db::formatDateTime(ds.field(QString::fromLatin1(field)).value().toDateTime());
    };
    QString text = QStringLiteral("Responsável pela inclusão: ") + userName(context().sgbd, ds.field(QStringLiteral("USER1")).asInt()) +
                   QStringLiteral(". Data da Inclusão: ") + stamp("DATA1");
    // The change line appears only when USER2 is set, that is, after the item has been edited at
    // least once.
    if (!ds.field(QStringLiteral("USER2")).isNull())
        text += QStringLiteral("\nResponsável pela Ultima Alteração: ") + userName(context().sgbd, ds.field(QStringLiteral("USER2")).asInt()) +
                QStringLiteral(". Data da Alteração: ") + stamp("DATA2");
    context().prompter.information(text);
}

} // namespace images
