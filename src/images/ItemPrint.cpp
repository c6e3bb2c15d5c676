/*
 * Prints one bank item: TQRListForm1 is built over the session's database objects, its query gets
 * the item's NUMERO, the options set page orientation, fit and footer band, and it is previewed on
 * the given output.
 */
#include "ItemPrint.h"

#include "TBancoImagens.h"

#include <data/Clock.h>
#include <data/Session.h>
#include <report/Registry.h>
#include <reports/ReportOutput.h>
#include <reports/TQRListForm1.h>

namespace images {

void printItem(const PrintContext& c, reports::ReportOutput& output, int numero, const PrintOptions& options)
{
    report::ReportEnv env{c.sgbd, c.dados, c.session.userName, c.clock.now(), {}};
    reports::TQRListForm1 report(env);
    report.query().setParam(QStringLiteral("NUMERO"), numero);
    report.setLandscape(options.landscape);
    report.AjusteImagem = options.fit;
    report.footerBand().setEnabled(options.header);
    output.preview(report);
}

void printThrough(TBancoImagens& panel, const PrintContext& context, std::function<reports::ReportOutput&()> output)
{
    // output() is called at each print, so the output current then is used.
    panel.setPrinter([context, output = std::move(output)](int numero, bool landscape, bool fit, bool header) {
        printItem(context, output(), numero, {landscape, fit, header});
    });
}

} // namespace images
