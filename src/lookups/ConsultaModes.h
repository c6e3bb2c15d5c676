#pragma once

#include <data/Sgbd.h>

#include <QString>
#include <QStringList>
#include <vector>

namespace lookups {

struct ConsultaColumn {
    QString field;
    QString title;
    int width = 0; // pixels; 0 = natural
};

// One way of using the search window: what it lists, how typing narrows it, what it returns.
struct ConsultaMode {
    QString word;        // the mode word callers write into Label3
    QString caption;
    data::Db database = data::Db::Fatura;
    QStringList lines;   // the statement, line by line, as the window first opens it
    std::vector<ConsultaColumn> columns;
    int searchLine = -1; // the line typing replaces; -1: typing changes nothing
    int sortLine = -1;   // the line a title click replaces; -1: the list reopens unchanged
    QString searchColumn; // the column compared with the typed text ("A_NOME >= upper(:BUSCA)")
    QString resultField;  // what the getter returns
    bool upperCaseTyping = false;
};

// The modes this system uses.
const std::vector<ConsultaMode>& consultaModes();
const ConsultaMode* findMode(const QString& word);

} // namespace lookups
