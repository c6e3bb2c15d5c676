#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ui {

// Runs `work` on a thread of its own while a window-modal progress box shows `label` and
// "Cancelar" over `parent`; "Cancelar" calls `cancel` on the GUI thread. Returns once the
// work has ended, cancelled or not; what the work throws is thrown here. The box is named `name` for tests. `work` must not touch widgets; `cancel` must be
// safe to call while `work` runs. Everything the two use must outlive the call.
void workWithProgress(QWidget* parent, const QString& name, const QString& label, const std::function<void()>& work,
                      const std::function<void()>& cancel);

} // namespace ui
