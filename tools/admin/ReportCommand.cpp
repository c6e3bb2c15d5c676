/*
 * Renders a catalogue report from the command line with no user interface. It finds the report
 * class and parses KEY=value parameters against those the entry declares. It then sets up the
 * database module for the target folder, with a prompter that writes to the error stream, and
 * loads a user by code if one is given. Last, it writes PDF output, spreadsheet output or both.
 * Argument errors return 2, and all of them except an unknown user are found before any database
 * is touched.
 */
#include "ReportCommand.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <reports/Catalogue.h>

#include <stdexcept>

namespace admin {

namespace {

// No one to ask: messages go to the error stream and questions take their default answer.
class StreamPrompter : public data::Prompter {
public:
    explicit StreamPrompter(QTextStream& err) : m_err(err) {}
    // Carriage returns become line breaks. The answer is the first of Ok, No or Cancel that the
    // caller offered, so a question is declined where it can be; None is returned when none of
    // those three is offered.
    data::Button message(data::MessageKind, const QString& text, data::Buttons buttons) override
    {
        m_err << QString(text).replace(u'\r', u'\n') << Qt::endl;
        for (data::Button b : {data::Button::Ok, data::Button::No, data::Button::Cancel})
            if (buttons & static_cast<unsigned>(b))
                return b;
        return data::Button::None;
    }
    // Every input prompt is reported as cancelled, and the value is left unchanged.
    bool input(const QString&, const QString&, QString&, bool) override { return false; }

private:
    QTextStream& m_err;
};

// One indented line per catalogue entry: its name, its description and, if it declares any, its
// parameter names.
QString knownClasses()
{
    QStringList lines;
    for (const auto& e : reports::catalogue().entries())
        lines << QStringLiteral("  %1  %2%3")
                     .arg(e.name, e.description,
                          e.params.isEmpty() ? QString() : QStringLiteral(" (parâmetros: %1)").arg(e.params.join(QStringLiteral(", "))));
    return lines.join(u'\n');
}

} // namespace

int runReport(const Target& target, const QString& className, const QString& pdf, const QString& xlsx, const QStringList& params,
              const QString& userCode, QTextStream& out, QTextStream& err)
{
    const report::Registry::Entry* entry = reports::catalogue().find(className);
    if (!entry) {
        err << "Relatório desconhecido: " << className << "\nRelatórios conhecidos:\n" << knownClasses() << Qt::endl;
        return 2;
    }
    QVariantMap values;
    for (const QString& p : params) {
        const qsizetype eq = p.indexOf(u'=');
        // Keys are upper-cased, so "inicio=1" matches a declared INICIO. The value keeps its case
        // and everything after the first '=', so "A=b=c" gives A the value "b=c". A missing '=' or
        // an empty key is rejected.
        const QString key = p.left(eq).trimmed().toUpper();
        if (eq <= 0 || !entry->params.contains(key)) {
            err << "Parâmetro desconhecido: " << p << "\nParâmetros de " << entry->name << ": "
                << (entry->params.isEmpty() ? QStringLiteral("nenhum") : entry->params.join(QStringLiteral(", "))) << Qt::endl;
            return 2;
        }
        values.insert(key, p.mid(eq + 1));
    }
    // Checked after the parameters, so a bad parameter is reported first, but still before the
    // database module is created.
    if (pdf.isEmpty() && xlsx.isEmpty()) {
        err << "Informe o arquivo: --pdf ARQUIVO ou --xlsx ARQUIVO" << Qt::endl;
        return 2;
    }

    StreamPrompter prompter(err);
    data::TSGBD::Options o;
    o.exeDir = target.dir;
    o.dataDir = target.dir;
    o.prompter = &prompter;
    // If the module calls terminate, this exception leaves runReport uncaught.
    o.terminate = [] { throw std::runtime_error("Configuração dos bancos de dados recusada"); };
    data::TSGBD sgbd(o);
    sgbd.DataModuleCreate();

    data::Session session;
    if (!userCode.isEmpty()) {
        bool ok = false;
        const int code = userCode.toInt(&ok);
        // The statement is prepared even for a non-numeric code but opened only for a valid
        // number; either failure gives the same "not found" message.
        db::Statement st(sgbd.transaction(data::Db::Fatura), QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"));
        if (ok) {
            st.setParam(QStringLiteral("CODIGO"), code);
            st.open();
        }
        if (!ok || !st.fetch()) {
            err << "Usuário " << userCode << " não encontrado" << Qt::endl;
            return 2;
        }
        // Filled only on a match; without --user the default-constructed Session is used.
        session = {true, code, st.asString(0).trimmed(), 0};
        st.close();
    }
    data::TDados dados(sgbd, prompter, session);
    report::ReportEnv env{sgbd, dados, session.userName, data::Clock::current().now(), values};
    std::unique_ptr<report::Report> rep = entry->make(env);
    if (!pdf.isEmpty()) {
        const int pages = report::writePdf(*rep, pdf);
        // Singular only for exactly one page.
        out << pages << (pages == 1 ? " página" : " páginas") << Qt::endl;
    }
    if (!xlsx.isEmpty()) {
        // writeXlsx returning false is reported as a report with no rows, not as an error.
        if (report::writeXlsx(*rep, xlsx))
            out << "Planilha gravada em " << xlsx << Qt::endl;
        else
            out << "Nenhuma linha para a planilha" << Qt::endl;
    }
    return 0;
}

} // namespace admin
