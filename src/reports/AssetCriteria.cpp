/*
 * Turns the optional limits of AssetCriteria into SQL conditions, their named parameters and
 * readable memo lines. The three methods test the same fields in the same order, so every
 * placeholder a condition uses has a value in params(). Origin adds only a condition: it has no
 * parameter and no memo line.
 */
#include "AssetCriteria.h"

namespace reports {

QStringList AssetCriteria::conditions(const QString& table) const
{
    QStringList c;
    if (unit)
        c << QStringLiteral("(%1UNIDADE = :UNIDADE)").arg(table);
    if (supplier)
        c << QStringLiteral("(%1CLIFOR = :CLIFOR)").arg(table);
    if (group)
        c << QStringLiteral("(%1GRUPO = :GRUPO)").arg(table);
    if (sectors)
        c << QStringLiteral("(%1SETOR BETWEEN :SETOR1 AND :SETOR2)").arg(table);
    // Origin::All adds no condition. Each of the other three origins requires its own tag column
    // to be non-null.
    switch (origin) {
    case Origin::All:
        break;
    case Origin::Tag:
        c << QStringLiteral("(%1PLACA IS NOT NULL)").arg(table);
        break;
    case Origin::Tag2:
        c << QStringLiteral("(%1PLACA2 IS NOT NULL)").arg(table);
        break;
    case Origin::Tag3:
        c << QStringLiteral("(%1PLACA3 IS NOT NULL)").arg(table);
        break;
    }
    return c;
}

QVariantMap AssetCriteria::params() const
{
    QVariantMap p;
    if (unit)
        p.insert(QStringLiteral("UNIDADE"), *unit);
    if (supplier)
        p.insert(QStringLiteral("CLIFOR"), *supplier);
    if (group)
        p.insert(QStringLiteral("GRUPO"), *group);
    if (sectors) {
        // BETWEEN includes both bounds, so the pair (3, 3) selects sector 3 alone.
        p.insert(QStringLiteral("SETOR1"), sectors->first);
        p.insert(QStringLiteral("SETOR2"), sectors->second);
    }
    return p;
}

QStringList AssetCriteria::memo() const
{
    QStringList m;
    if (unit)
        m << QStringLiteral("Unidade: %1").arg(*unit);
    if (supplier)
        m << QStringLiteral("Fornecedor: %1").arg(*supplier);
    if (group)
        m << QStringLiteral("Grupo: %1").arg(*group);
    if (sectors)
        m << QStringLiteral("Setor(es) de %1 até %2").arg(sectors->first).arg(sectors->second);
    return m;
}

} // namespace reports
