#pragma once

// Plain rules of the image bank: names, type codes, file names, the print fit and the
// e-mail text. Free functions over values; nothing is owned.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

namespace images {

// The message refusing a document name; empty when the name is fine.
QString nameProblem(const QString& name);

// The type code kept for a file: its extension upper-cased without the dot, empty when
// longer than ten characters.
QString typeCode(const QString& fileName);
// The short number an all-digit file name (without its last four characters) gives.
QString numberFromFileName(const QString& fileName);

// Codes whose bytes are a picture stored as JPEG (or bitmap bytes still to be rewritten).
bool isPictureCode(const QString& code);
bool isPdfCode(const QString& code);
// The type icon (0..10) of a code; -1 for none.
int typeIcon(const QString& code);
QString iconCaption(int icon);
// "Imprimir" and its options show for pictures only.
bool showsPrintControls(const QString& code);
// Document icons are drawn at their own size.
bool iconUnstretched(const QString& code);

// The file name an item is written to: NOME "." EXTENSAO, with defaultExtension when the
// code is empty and "PDF" for "application/pdf".
QString itemFileName(const QString& nome, const QString& code, const QString& defaultExtension);
// A name not yet taken in the folder: the item's file name, else NOME "_" NUMERO "." ext.
QString freeFileName(const QString& folder, const QString& nome, int numero, const QString& code,
                     const QString& defaultExtension);

// The queued message's HTML text.
QString mailHtml(const QString& descricao, const QString& razaoSocial);

// The names the grid menu offers ("-" is a separator); the first is a header.
QStringList menuNames(const QString& systemName);

// Decoded picture bytes as JPEG in memory; empty when they are no picture.
QByteArray toJpeg(const QByteArray& bytes, int quality = 90);

} // namespace images
