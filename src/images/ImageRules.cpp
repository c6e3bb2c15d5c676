/*
 * Value rules behind the image bank: name checks, type codes read from file extensions, which
 * codes count as pictures or PDFs and which icon each gets, the file names items are exported to,
 * the e-mail body and the grid menu's entries, and JPEG re-encoding in memory. Each function reads
 * only its arguments, except freeFileName, which probes the folder for existing files.
 */
#include "ImageRules.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace images {

QString nameProblem(const QString& name)
{
    // Checks run in this order and the first hit is returned, so "a.b/c" gets the dot message
    // only.
    if (name.contains(u'.'))
        return QStringLiteral("Não é Permitida a utilização de ponto");
    if (name.contains(u'/'))
        return QStringLiteral("Não é Permitida a utilização da barra");
    if (name.contains(u'\\'))
        return QStringLiteral("Não é Permitida a utilização da barra invertida");
    if (name.contains(QLatin1String("  ")))
        return QStringLiteral("Não é Permitida a utilização de Espaço Duplo");
    return {};
}

QString typeCode(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    // For "foto.jpeg" this gives "JPEG"; an extension over ten characters gives an empty code,
    // which isPictureCode counts as a picture.
    return ext.size() <= 10 ? ext : QString();
}

QString numberFromFileName(const QString& fileName)
{
    const QString base = QFileInfo(fileName).fileName();
    // The last four characters are dropped whatever the extension: "00123456.jpg" leaves
    // "00123456" and yields "3456", while "1234.jpeg" leaves "1234." and yields empty.
    const QString stem = base.left(std::max<qsizetype>(0, base.size() - 4));
    if (stem.isEmpty())
        return {};
    for (QChar c : stem)
        if (!c.isDigit())
            return {};
    // Stems of four digits or fewer come back whole.
    return stem.right(4);
}

bool isPictureCode(const QString& code)
{
    // An empty code counts as a picture.
    return code.isEmpty() || code == u"JPG" || code == u"JPEG" || code == u"BMP" || code == u"image/jpeg";
}

bool isPdfCode(const QString& code)
{
    return code == u"PDF" || code == u"application/pdf";
}

int typeIcon(const QString& code)
{
    static const struct {
        const char* codes;
        int icon;
    } table[] = {{"XLS XLSX LSX", 0}, {"MP3", 1},  {"PDF application/pdf", 2}, {"PTW", 3}, {"WAV", 4}, {"DOC DOCX RTF OCX", 5},
                 {"ZIP", 6},          {"AVI", 7},  {"TXT", 8},                 {"XML", 9}, {"EML", 10}};
    // Codes match whole and case-sensitively against each row's space-separated list, first row
    // first: "DOCX" gives 5, "docx" gives -1.
    for (const auto& row : table)
        if (QString::fromLatin1(row.codes).split(u' ').contains(code))
            return row.icon;
    return -1;
}

QString iconCaption(int icon)
{
    static const char* captions[] = {"XLS", "MP3", "PDF", "PTW", "WAV", "DOC", "ZIP", "AVI", "TXT", "XML", "EML"};
    // Indexes follow the icon numbers of typeIcon's table; anything outside 0..10 gets an empty
    // caption.
    return icon >= 0 && icon < 11 ? QString::fromLatin1(captions[icon]) : QString();
}

bool showsPrintControls(const QString& code)
{
    return isPictureCode(code) || code == u".JPG";
}

bool iconUnstretched(const QString& code)
{
    return QStringList{QStringLiteral("XLSX"), QStringLiteral("RTF"), QStringLiteral("DOC"), QStringLiteral("XLS"), QStringLiteral("DOCX")}
        .contains(code);
}

QString itemFileName(const QString& nome, const QString& code, const QString& defaultExtension)
{
    // An empty code takes defaultExtension and "application/pdf" becomes "PDF"; only the name is
    // trimmed, so " Recibo " with code "" and default "JPG" gives "Recibo.JPG".
    const QString ext = code.isEmpty() ? defaultExtension : code == u"application/pdf" ? QStringLiteral("PDF") : code;
    return nome.trimmed() + u'.' + ext;
}

QString freeFileName(const QString& folder, const QString& nome, int numero, const QString& code, const QString& defaultExtension)
{
    const QDir dir(folder);
    const QString plain = itemFileName(nome, code, defaultExtension);
    if (!QFileInfo::exists(dir.filePath(plain)))
        return dir.filePath(plain);
    // With "Recibo.JPG" taken and numero 7, tries "Recibo_7.JPG", then "Recibo_7_1.JPG",
    // "Recibo_7_2.JPG" and so on until one is free; the loop ends only by returning.
    const QString numbered = itemFileName(nome.trimmed() + u'_' + QString::number(numero), code, defaultExtension);
    for (int extra = 0;; ++extra) {
        // A folder that already holds the numbered name too still gets a fresh file.
        const QString name = extra == 0 ? numbered
                                        : itemFileName(nome.trimmed() + u'_' + QString::number(numero) + u'_' + QString::number(extra), code,
                                                       defaultExtension);
        if (!QFileInfo::exists(dir.filePath(name)))
            return dir.filePath(name);
    }
}

QString mailHtml(const QString& descricao, const QString& razao)
{
    // The observations are the user's text: shown as typed, never read as markup.
    return QStringLiteral("<html><body><hl><br>Segue(m) em Anexo(s) Documenta&ccedil;&atilde;o Eletr&ocirc;nica. <br><br>")
           + descricao.toHtmlEscaped() + QStringLiteral("<br><br>") + QStringLiteral("AVISO DE CONFIDENCIALIDADE<br>")
           + QStringLiteral("<font size=\"1\">Esta mensagem e seus anexos são de uso exclusivo de pessoas e entidades autorizadas pela<br>")
           + razao + QStringLiteral(" e podem conter informa&ccedil;ões confidenciais e/ou privilegiadas.<br>")
           + QStringLiteral("É proibido revelar, alterar, copiar, divulgar ou se beneficiar, direta ou indiretamente, destas <br>")
           + QStringLiteral("informa&ccedil;ões sem a autorização de seus autores. Se você recebeu este e-mail por engano, <br>")
           + QStringLiteral("por favor, informe o remetente e apague a mensagem imediatamente. A ") + razao + QStringLiteral("<br>")
           + QStringLiteral(" se reserva o direito de pleitear ressarcimento pelos prejuízos decorrentes do uso indevido das informa&ccedil;ões<br>")
           + QStringLiteral("e de requerer a aplica&ccedil;ão das penalidades cabíveis.</font></body></html>");
}

QStringList menuNames(const QString& systemName)
{
    // Only the exact name "Financeiro" gets the first list; every other system name gets the
    // second.
    if (systemName == u"Financeiro")
        return {QStringLiteral("SISTEMA FINANCEIRO"), QStringLiteral("-"), QStringLiteral("NOTA FISCAL"), QStringLiteral("BOLETO"),
                QStringLiteral("RECIBO"), QStringLiteral("COMPROVANTE DE PAGAMENTO"), QStringLiteral("COMPROVANTE DE RECEBIMENTO"),
                QStringLiteral("CUPOM FISCAL"), QStringLiteral("PÁGINA NÚMERO "), QStringLiteral("DARF"), QStringLiteral("DAM"),
                QStringLiteral("DOCUMENTO PARA PAGAMENTO"), QStringLiteral("RELATORIO"), QStringLiteral("FOTO")};
    // This system keeps no patients: the entries that file a patient's documents stay out.
    return {QStringLiteral("VORMEKA"),         QStringLiteral("-"),           QStringLiteral("CONTA MEDICA"),
            QStringLiteral("SOLICITACAO MEDICA"), QStringLiteral("AUTORIZACAO"), QStringLiteral("GUIA DO CONVENIO"),
            QStringLiteral("NOTA FISCAL"),     QStringLiteral("FOLHA DE SALA"), QStringLiteral("LAUDOS"),
            QStringLiteral("CONTROLE DE FISIOTERAPIA"), QStringLiteral("GUIA TISS"), QStringLiteral("COMPROVANTE PAGAMENTO"),
            QStringLiteral("ELEGIBILIDADE"),   QStringLiteral("FOTO"),        QStringLiteral("RELATORIO")};
}

QByteArray toJpeg(const QByteArray& bytes, int quality)
{
    QImage image;
    // The format is detected from the bytes themselves; bytes Qt cannot decode give an empty
    // result.
    if (!image.loadFromData(bytes) || image.isNull())
        return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // JPEG carries no alpha channel, so a picture with one is flattened to RGB32 before writing.
    if (!writer.write(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image))
        return {};
    // A failed write also returns empty, so callers see one result for both failures.
    return out;
}

} // namespace images
