/*
 * Holds the values that the whole process shares and fills them at start-up. One ProcessValues
 * lives in a function-local static that every caller reaches through processValues(). Start-up
 * code supplies its fields: the workstation's IPv4 address, the default data folder and the module
 * parameters read from EMPRESACONFIG through the Fatura transaction of a TSGBD. The file also
 * provides fixed Portuguese day and month name tables and the windowed expansion of two-digit
 * years.
 */
#include "ProcessValues.h"

#include "Sgbd.h"

#include <db/Statement.h>

#include <QHostAddress>
#include <QNetworkInterface>
#include <QStandardPaths>

namespace data {

// Defined out of line because a static const QString member cannot be initialised inside the
// struct.
const QString ProcessValues::systemName = QStringLiteral("bensatonio");

ProcessValues& processValues()
{
    // Built on the first call, which C++ makes thread-safe, and shared by every later caller until
    // the program ends.
    static ProcessValues values;
    return values;
}

QString workstationAddress()
{
    // Interfaces are checked in the order Qt returns them, and the first IPv4 address found wins.
    // IPv6 entries are skipped even on an interface that has no IPv4 address.
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
    }
    // No interface that is up and not loopback has an IPv4 address, for example on a machine with
    // no network.
    return QStringLiteral("127.0.0.1");
}

QString defaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/bensatonio");
}

void loadModuleParameters(TSGBD& sgbd, ProcessValues& values)
{
    // UPPER makes the system-name match ignore case, and rows with a NULL VALOR never arrive, so
    // every stored pair has a value.
    db::Statement st(sgbd.transaction(Db::Fatura),
                     QStringLiteral("SELECT SISTEMA, PARAMETRO, VALOR FROM EMPRESACONFIG WHERE (UPPER(SISTEMA)='BENSATONIO') AND VALOR IS NOT NULL"));
    st.open();
    std::vector<std::pair<QString, QString>> loaded;
    // Columns 1 and 2 are PARAMETRO and VALOR; SISTEMA is selected only for the filter.
    while (st.fetch())
        loaded.emplace_back(st.asString(1), st.asString(2));
    // An empty result leaves the built-in default (NUMEROTOTALVETOR = 1) in place. Any rows found
    // replace the whole list, default included.
    if (!loaded.empty())
        values.moduleParameters = std::move(loaded);
}

const QStringList& shortDayNames()
{
    // Seven entries, index 0 is Sunday; the long list uses the same order.
    static const QStringList names = {QStringLiteral("Dom"), QStringLiteral("Seg"), QStringLiteral("Ter"), QStringLiteral("Qua"),
                                      QStringLiteral("Qui"), QStringLiteral("Sex"), QStringLiteral("Sab")};
    return names;
}

const QStringList& longDayNames()
{
    static const QStringList names = {QStringLiteral("Domingo"), QStringLiteral("Segunda"), QStringLiteral("Terça"), QStringLiteral("Quarta"),
                                      QStringLiteral("Quinta"), QStringLiteral("Sexta"), QStringLiteral("Sábado")};
    return names;
}

const QStringList& shortMonthNames()
{
    // Twelve entries, index 0 is January.
    static const QStringList names = {QStringLiteral("Jan"), QStringLiteral("Fev"), QStringLiteral("Mar"), QStringLiteral("Abr"),
                                      QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Ago"),
                                      QStringLiteral("Set"), QStringLiteral("Out"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    return names;
}

const QStringList& longMonthNames()
{
    static const QStringList names = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"), QStringLiteral("Abril"),
                                      QStringLiteral("Maio"), QStringLiteral("Junho"), QStringLiteral("Julho"), QStringLiteral("Agosto"),
                                      QStringLiteral("Setembro"), QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")};
    return names;
}

// The window runs from currentYear-90 to currentYear+9. With currentYear 2024, start is 1934 and
// the base century is 1900: 50 gives 1950, 20 gives 1920, which is below 1934 and becomes 2020,
// and 33 becomes 2033.
int expandTwoDigitYear(int twoDigits, int currentYear)
{
    const int start = currentYear - 90;
    int year = (start / 100) * 100 + twoDigits;
    if (year < start)
        year += 100;
    return year;
}

} // namespace data
