#pragma once

#include <report/Conventions.h>
#include <report/Registry.h>
#include <report/Report.h>
#include <report/RowSource.h>

namespace reports {

// The tag labels: one adhesive label for every ticked asset (BENSATONIO.SELECAO = 'S'), in
// description order, on sheets of 3 x 10 labels of 25.4 x 66.7 mm ("Pimaco 25,4x66,7 mm").
// Each label carries the company's logo and name, the description, purchase date, tag
// number, model and make, and a Code 128 symbol of the tag. Holds references into the env,
// which must outlive it.
class TEtiquetaTombo : public report::Report {
public:
    explicit TEtiquetaTombo(report::ReportEnv& env);

    report::RowSource& rows() override { return m_query; }
    void beforePrint() override;
    void afterPrint() override { m_query.close(); }

    // The sheet's name, as the list tab shows it.
    static QString sheetName() { return QStringLiteral("Pimaco 25,4x66,7 mm"); }
    // The message naming the ticked tags too long for a symbol that scans; empty when none.
    QString tooLongMessage();
    // The model's line: "MODELO - MARCA", either alone when the other is empty.
    static QString modelLine(const QString& modelo, const QString& marca);

    // Label geometry in millimetres.
    static constexpr double kLeft = 10.0, kTop = 14.0, kPitchX = 69.4, kPitchY = 25.7, kWidth = 66.4;
    static constexpr int kColumns = 3, kRows = 10;
    static constexpr double kBarcodeX = 31.5, kBarcodeY = 19.8, kBarcodeW = 33.1, kBarcodeH = 5.6;
    static const report::ModuleRule& moduleRule();

private:
    report::ReportEnv& m_env;
    report::Query m_query;
    report::Element* m_logo = nullptr;
    QString m_company;
};

} // namespace reports
