#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <utility>

namespace reports {

// The "Intervalo" presets of the dynamic filter, in the order of its list.
enum class Interval { Hoje, Ontem, Ultimos7Dias, MesAtual, UltimoMes, Ultimos30Dias };
const QStringList& intervalNames();
// The "De" and "Ate" dates a preset gives on that day.
std::pair<QDate, QDate> intervalRange(Interval interval, const QDate& today);

// The values the dynamic filter hands a stored report's statement, and the summary lines of
// the chosen criteria. Tokens are the parameter names of the filter's vocabulary (upper case,
// no colon: "DATA1", "USUARIO", ...). A plain value object.
class DynamicCriteria {
public:
    // The 24 tokens the filter knows.
    static const QStringList& vocabulary();
    // The criteria groups a statement's parameters call for, by caption, in the filter's order.
    static QStringList groupsFor(const QStringList& parameters);

    // Chooses a token's value; shown is the list's text where the summary names it.
    void set(const QString& token, const QVariant& value, const QString& shown = {});
    // An "all" box ticked: the token gets 0 and writes no summary line.
    void setAll(const QString& token);

    // The value of each of the statement's parameters that the filter knows; a token with
    // no choice is null. Parameters outside the vocabulary are left out.
    QVariantMap parameters(const QStringList& used) const;
    // One line per criteria group the statement uses, in the filter's order.
    QStringList summary(const QStringList& used) const;

private:
    struct Choice {
        QVariant value;
        QString shown;
        bool all = false;
    };
    QMap<QString, Choice> m_choices;
};

} // namespace reports
