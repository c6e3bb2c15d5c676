#pragma once

#include "ReportOutput.h"

class QWidget;

namespace data {
class Prompter;
}

namespace reports {

// The program's own output: "&Tela" opens the engine's preview window over the parent and
// returns when it closes; "&Impressora" prints one copy on the current printer. The prompter
// and the parent must outlive it; it owns nothing.
class ScreenAndPrinter : public ReportOutput {
public:
    ScreenAndPrinter(data::Prompter& prompter, QWidget* parent) : m_prompter(prompter), m_parent(parent) {}
    void preview(report::Report& report) override;
    void print(report::Report& report) override;

private:
    data::Prompter& m_prompter;
    QWidget* m_parent;
};

} // namespace reports
