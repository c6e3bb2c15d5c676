#pragma once

#include <records/RecordFormController.h>

namespace assets {

// The computers and printers registers differ from the other lookup windows in the same
// ways: no go-to, delete without asking, back on the record after saving, no Enter handling.
inline records::FormConfig equipmentConfig(const QString& table, const QString& generator)
{
    records::FormConfig config;
    config.table = table;
    config.keyField = QStringLiteral("INDICE");
    config.generator = generator;
    config.goToCode = false;
    config.confirmDelete = false;
    config.reopenAfterChange = true;
    config.activationStep = false;
    config.focusOnEdit = false;
    config.enterMovesFocus = false;
    return config;
}

} // namespace assets
