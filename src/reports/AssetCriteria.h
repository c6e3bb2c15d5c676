#pragma once

#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace reports {

// What the asset listings by group, supplier and sector are limited to. Unset: no limit.
struct AssetCriteria {
    // Which tag the asset must carry: any, the first (PLACA), second or third.
    enum class Origin { All, Tag, Tag2, Tag3 };
    std::optional<int> unit, supplier, group;
    std::optional<std::pair<int, int>> sectors;
    Origin origin = Origin::All;

    // The limits as conditions, each with its bound parameters (UNIDADE, CLIFOR, GRUPO,
    // SETOR1, SETOR2), asset columns prefixed by `table` ("BENSATONIO." or empty). A chosen
    // origin always means "the tag is present".
    QStringList conditions(const QString& table = {}) const;
    QVariantMap params() const;
    // One line per limit for the criteria printed under the header.
    QStringList memo() const;
};

} // namespace reports
