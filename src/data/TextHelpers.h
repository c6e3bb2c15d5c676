#pragma once

#include <QDate>
#include <QString>
#include <QUrl>
#include <functional>

namespace data {

class Prompter;

// True when every character is a digit 0-9; an empty text is not a number.
bool SoNumeros(const QString& text);

// Drops the accents of Portuguese (and a few other Latin-1) letters and turns the
// apostrophe into a blank, so names can go where plain ASCII is expected.
QString TiraAcentos(const QString& text);

// Lower-cases the accented capitals Portuguese uses (À Á Â Ã Ç È É Ê Ì Í Î Ò Ó Ô Õ Ù Ú Û),
// leaving every other letter as it is, and turns the apostrophe into a blank.
QString MinusculaAcentos(const QString& text);

// The number rounded to one decimal, without the decimal, zero-padded on the left to
// width ("007" for 3 and 7). A longer number is kept whole.
QString ZerosEsquerda(int width, double number);

// A fixed-width field: the text cut to width, or padded with blanks on the right.
QString CompletaEspacos(const QString& text, int width);

QString RetiraCaracter(const QString& text, QChar character);
// Only the first double blank becomes one blank.
QString TiraEspacoDuplo(const QString& text);
// Only the first occurrence is replaced; the replacement is not searched again.
QString TrocaCaracter(const QString& text, QChar character, const QString& replacement);
QString TiraEspacos(const QString& text);

// Bounds of the report period choices (0 today, 1 yesterday, 2 last 7 days, 3 this month
// so far, 4 last month, 5 last 30 days, 6 next month), from the clock's today or a given
// day. Any other choice gives the zero date, 30/12/1899.
QDate InicioPeriodo(int choice);
QDate FimPeriodo(int choice);
QDate InicioPeriodo(int choice, const QDate& today);
QDate FimPeriodo(int choice, const QDate& today);

// Public street-map search page used by MostraMapa.
inline constexpr char kMapaEndereco[] = "https://www.mapasdobrasil.com.br/mapas/busca.asp";

// Opens the street-map page for an address in one of the cities the map service covers;
// for any other city tells the user it is not available. open receives the address (the
// application passes QDesktopServices::openUrl).
void MostraMapa(const QString& rua, const QString& cidade, const QString& uf, Prompter& prompter,
                const std::function<void(const QUrl&)>& open);

} // namespace data
