/*
 * Builds report definitions: the constructor sets 10 mm margins on every side and a default title,
 * bands are made and owned here, group headers are recorded in nesting order, and children and
 * footers are linked to their parent band.
 */
#include "Report.h"

namespace report {

Report::Report()
    : m_margins(mmToUnits(10), mmToUnits(10), mmToUnits(10), mmToUnits(10)), m_title(QStringLiteral("Relatório do VORMEKA"))
{
}

Report::~Report() = default;

QSizeF Report::pageSize() const
{
    // The paper is held in portrait millimetres, converted to units, then turned for landscape.
    const QSizeF paper(mmToUnits(m_paperMm.width()), mmToUnits(m_paperMm.height()));
    return m_landscape ? paper.transposed() : paper;
}

Band& Report::addBand(BandKind kind, double height)
{
    return *m_bands.emplace_back(std::make_unique<Band>(kind, height));
}

Band* Report::band(BandKind kind) const
{
    // Only the first band of a kind is found; child and group bands are reached through their
    // links and the group list instead.
    for (const auto& b : m_bands)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

Band& Report::addChild(Band& parent, double height)
{
    Band& child = addBand(BandKind::Child, height);
    parent.setChild(&child);
    return child;
}

Band& Report::addGroup(double height, const QString& field)
{
    Band& g = addBand(BandKind::GroupHeader, height);
    if (!field.isEmpty())
        g.setExpressionField(field);
    m_groups.push_back(&g);
    return g;
}

Band& Report::addGroupFooter(Band& group, double height)
{
    Band& f = addBand(BandKind::GroupFooter, height);
    group.setFooter(&f);
    return f;
}

} // namespace report
