#pragma once

namespace report {
class Report;
}

namespace reports {

// Where a filter dialog or a menu command sends a prepared report: the screen (the engine's
// preview, which returns when its window closes) or the printer (one copy, no dialog).
// The report belongs to the caller and stays alive for the whole call; the output is
// owned by whoever wires the dialogs and must outlive them.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    virtual void preview(report::Report& report) = 0;
    virtual void print(report::Report& report) = 0;

    // "&Tela" carries tag 0, "&Impressora" tag 1.
    void run(report::Report& report, int tag)
    {
        if (tag == 1)
            print(report);
        else
            preview(report);
    }
};

} // namespace reports
