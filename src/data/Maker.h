/*
 * Fixed texts that the splash window, the About box, the status bar and the report footers show
 * for the program and its makers. The version comes from the BENSAT_VERSION macro, so the build
 * has to define that macro.
 */
#pragma once

#include <QString>

namespace data {

// The maker's texts shown by the splash window, the About box, the status bar and the
// report footers.
struct Maker {
    // Each call builds a new QString from a literal, so callers may keep or change the result
    // without touching anyone else's copy.
    static QString productName() { return QStringLiteral("Sistema de Controle Bensatonial"); }
    static QString company() { return QStringLiteral("Equipe Bensatonio"); }
    static QString legalNotice() { return QStringLiteral("Distribuído sob licença de uso da instituição"); }
    static QString website() { return QStringLiteral("https://bensatonio.example.org"); }
    static QString email() { return QStringLiteral("suporte@bensatonio.example.org"); }
    static QString phone() { return QStringLiteral("(11) 3000-0000"); }
    static QString fax() { return QStringLiteral("(11) 3000-0001"); }
    static QString address() { return QStringLiteral("São Paulo - SP"); }
    static QString comments() { return QStringLiteral("Controle de bens patrimoniais, manutenção e relatórios"); }
    static QString author() { return QStringLiteral("Desenvolvido pela equipe do Bensatonio em C++ com Qt e Firebird."); }
    static QString thanks() { return QStringLiteral("Aos usuários que, com suas sugestões, fazem este sistema melhor a cada dia."); }
    // QStringLiteral accepts only a string literal, so BENSAT_VERSION must expand to a quoted
    // string; a number or an undefined name stops the build.
    static QString version() { return QStringLiteral(BENSAT_VERSION); }
};

} // namespace data
