// The agenda's day list, its filters, the entry page with its rules and detail grids, and
// the charts, driven by keys from the main window's menu.
#include "AgendaFixture.h"
#include "support/GridTyping.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace agendatest {
namespace {

using AgendaWindowTest = AgendaFixture;

QString page(TCad_Agenda* agenda)
{
    // Compares pages by object name, so the tests do not depend on tab order.
    return agenda->findChild<QTabWidget*>(QStringLiteral("Paginas"))->currentWidget()->objectName();
}

TEST_F(AgendaWindowTest, OpensOnTheLastWeekOrderedByPriorityThenDateAndMovesOverIt)
{
    TCad_Agenda* agenda = open();
    ASSERT_NE(agenda, nullptr);
    // The window opens on the day list with Data1 and Data2 a week apart, ending on the fixture's
    // day.
    EXPECT_EQ(page(agenda), QStringLiteral("PageDiario"));
    EXPECT_EQ(child<QDateEdit>(agenda, "Data1")->date(), QDate(2026, 11, 30));
    EXPECT_EQ(child<QDateEdit>(agenda, "Data2")->date(), QDate(2026, 12, 7));
    // 11 is "Alta"; the rest "Urgente" by date; 15 and 16 fall on the last day (16:00, 16:10).
    const QList<int> calls = listed(agenda);
    ASSERT_EQ(calls.size(), 6);
    EXPECT_EQ(calls.mid(0, 4), (QList<int>{11, 12, 13, 14}));
    // 15 and 16 are compared as a set, so their relative order is left unchecked.
    EXPECT_EQ(sorted(calls.mid(4)), (QList<int>{15, 16}));

    auto* grid = child<QTableWidget>(agenda, "ListaAgenda");
    const auto& rows = agenda->rows();
    EXPECT_EQ(rows[0].prioritexto, QStringLiteral("Alta"));
    // Column 5 is coloured by priority: the "Alta" row dark magenta, an urgent row red.
    EXPECT_EQ(grid->item(0, 5)->foreground().color(), QColor(Qt::darkMagenta));
    EXPECT_EQ(grid->item(1, 5)->foreground().color(), QColor(Qt::red));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.indice);
        // Per-row invariants: the status text matches statusName of the row's code, requester and
        // department are always filled, and the asset text is empty exactly when the call has no
        // agendabensat rows.
        EXPECT_EQ(r.situacao, maintenance::statusName(r.status));
        EXPECT_FALSE(r.usuario.isEmpty());
        EXPECT_FALSE(r.departamento.isEmpty());
        EXPECT_EQ(r.bensatonio.isEmpty(), storedCalls(QStringLiteral("select agenda from agendabensat where agenda = %1").arg(r.indice)).isEmpty());
    }

    // "<<" moves both ends a day back: 15 and 16 leave, 30/11 has none.
    press(child<QPushButton>(agenda, "Voltar"));
    EXPECT_EQ(sorted(listed(agenda)), (QList<int>{11, 12, 13, 14}));
    // "Avancar" undoes the step back and restores all six calls.
    press(child<QPushButton>(agenda, "Avancar"));
    EXPECT_EQ(listed(agenda).size(), 6);

    // Enter on a row opens that call on "Cadastro"; the buttons then move over the list.
    grid->setFocus();
    // Home then Down selects grid row 1, which is call 12 in the order checked above.
    QTest::keyClick(grid, Qt::Key_Home);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(page(agenda), QStringLiteral("PageCadastro"));
    EXPECT_EQ(agenda->cadastro().field(QStringLiteral("INDICE")).asInt(), 12);
    EXPECT_EQ(child<QLineEdit>(agenda, "w_Indice")->text(), QStringLiteral("12"));
    struct Move {
        const char* button;
        int call;
    };
    // Traced from call 12: Button3 goes to 13, Button4 jumps to the last listed call, Button3
    // there stays put, Button1 goes to 11, the first, and Button2 there stays at 11. Next and
    // previous therefore stop at the ends of the list instead of wrapping.
    for (const Move& m : {Move{"Button3", 13}, Move{"Button4", calls.last()}, Move{"Button3", calls.last()}, Move{"Button1", 11},
                          Move{"Button2", 11}}) {
        SCOPED_TRACE(m.button);
        press(child<QPushButton>(agenda, m.button));
        EXPECT_EQ(agenda->cadastro().field(QStringLiteral("INDICE")).asInt(), m.call);
    }
    // The entry's details came with it: call 11 has a participant besides the responsible.
    EXPECT_EQ(agenda->controller().participantes().recordCount(), 2);
}

TEST_F(AgendaWindowTest, PeriodAndFiltersSelectTheCalls)
{
    // Each case sets a period, optional ticks and combo choices, and the expected call numbers.
    // The expected set is either literal or read through oracle.
    struct Case {
        const char* what;
        QDate inicio, final;
        bool fechamento = false;
        int tecnico = 0; // -1: ticked with nothing chosen
        int setor = 0;
        const char* equipamentoDe = nullptr; // the asset of this call's first asset row
        QList<int> statuses, priorities;
        QList<int> expected;
        const char* oracle = nullptr; // expected from the stored rows instead
    };
    const QDate nov1(2026, 11, 1), dec31(2026, 12, 31);
    // A reversed period lists nothing and shows no message. A technician counts whether
    // responsible or participant, yet each call is listed once. Ticking "Técnico" without choosing
    // one leaves the list unfiltered.
    const std::vector<Case> cases{
        {"whole last day, no ticks", nov1, QDate(2026, 11, 27), false, 0, 0, nullptr, {}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"final before início", QDate(2026, 12, 7), QDate(2026, 12, 1), false, 0, 0, nullptr, {}, {}, {}},
        {"responsible or only participant, once", nov1, dec31, false, 1, 0, nullptr, {}, {}, {3, 5, 7, 15, 16}},
        {"técnico ticked, none chosen", QDate(2026, 12, 1), QDate(2026, 12, 4), false, -1, 0, nullptr, {}, {}, {11, 12, 13, 14}},
        {"concluded and urgent", nov1, dec31, false, 0, 0, nullptr, {100}, {3}, {1, 7, 16}},
        {"open or started, low or normal", nov1, QDate(2027, 1, 31), false, 0, 0, nullptr, {0, 1}, {0, 1}, {17, 19, 20}},
        {"closing date", QDate(2026, 12, 1), QDate(2026, 12, 7), true, 0, 0, nullptr, {}, {}, {11, 15, 16}},
        {"sector", nov1, dec31, false, 0, 2, nullptr, {}, {}, {},
         "select indice from agenda where setor = 2 and data >= '2026-11-01' and data < '2027-01-01'"},
        {"asset", nov1, dec31, false, 0, 0, "1", {}, {}, {},
         "select distinct agenda from agendabensat where bensat = (select first 1 bensat from agendabensat where agenda = 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCad_Agenda* agenda = open();
        ASSERT_NE(agenda, nullptr);
        testsupport::typeDate(child<QDateEdit>(agenda, "Data2"), c.final);
        testsupport::typeDate(child<QDateEdit>(agenda, "Data1"), c.inicio);
        if (c.fechamento)
            press(child<QCheckBox>(agenda, "DataFechamento"));
        // tecnico 0 leaves the box unticked, -1 ticks it only, and a positive value also chooses
        // that technician.
        if (c.tecnico) {
            press(child<QCheckBox>(agenda, "CheckTecnico"));
            if (c.tecnico > 0)
                choose(child<QComboBox>(agenda, "Tecnico"), c.tecnico);
        }
        if (c.setor) {
            press(child<QCheckBox>(agenda, "CheckSetor"));
            choose(child<QComboBox>(agenda, "Setor"), c.setor);
        }
        if (c.equipamentoDe) {
            press(child<QCheckBox>(agenda, "CheckEquipamento"));
            // The asset is whatever the given call's first asset row holds, looked up at run time
            // rather than fixed in the case.
            const QVariantList asset =
                stored(QStringLiteral("select first 1 bensat from agendabensat where agenda = %1").arg(QString::fromLatin1(c.equipamentoDe)));
            ASSERT_EQ(asset.size(), 1);
            choose(child<QComboBox>(agenda, "Equipamento"), asset[0].toInt());
        }
        for (int s : c.statuses)
            tick(child<QListWidget>(agenda, "Situacao"), s);
        for (int p : c.priorities)
            tick(child<QListWidget>(agenda, "Prioridade"), p);
        press(child<QPushButton>(agenda, "Filtrar"));
        const QList<int> expected = c.oracle ? storedCalls(QString::fromLatin1(c.oracle)) : c.expected;
        // An oracle that returns nothing would match an empty list, so it must find at least one
        // call.
        if (c.oracle)
            EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(sorted(listed(agenda)), expected);
        // No filter combination, including the reversed period, may show a message.
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    }
}

TEST_F(AgendaWindowTest, ListingOneDayOpensALoneCallAndTheTimerShowsOtherWorkstationsCalls)
{
    TCad_Agenda* agenda = open();
    ASSERT_NE(agenda, nullptr);
    // A day with several calls stays on the list, and a day with none empties it.
    agenda->listDay(QDate(2026, 12, 7));
    EXPECT_EQ(sorted(listed(agenda)), (QList<int>{15, 16}));
    EXPECT_EQ(page(agenda), QStringLiteral("PageDiario"));
    agenda->listDay(QDate(2026, 12, 25));
    EXPECT_TRUE(listed(agenda).isEmpty());
    // A day holding exactly one call opens that call on "Cadastro" instead of listing it.
    agenda->listDay(QDate(2026, 12, 1));
    EXPECT_EQ(page(agenda), QStringLiteral("PageCadastro"));
    EXPECT_EQ(agenda->cadastro().field(QStringLiteral("INDICE")).asInt(), 11);

    // "Automático" runs "Filtrar" on its tick: a call saved meanwhile elsewhere shows up.
    child<QTabWidget>(agenda, "Paginas")->setCurrentIndex(1);
    press(child<QCheckBox>(agenda, "Automatico"));
    EXPECT_TRUE(agenda->autoTimer()->isActive());
    // The automatic refresh fires every 30 000 ms, that is 30 s.
    EXPECT_EQ(agenda->autoTimer()->interval(), 30000);
    // The insert goes through another connection, like a save from a different workstation. tick()
    // is then called directly so the test does not wait 30 s.
    execOn(QStringLiteral("bensat"), QStringLiteral("insert into agenda (data, hora, tipo, setor, status, prioridade) "
                                                    "values ('2026-12-05', '2026-12-05 09:00', 'Suporte Técnico', 1, 0, 1)"));
    agenda->tick();
    // Six calls as before plus the new one, which the server numbered 22.
    EXPECT_EQ(listed(agenda).size(), 7);
    EXPECT_TRUE(listed(agenda).contains(22));
    press(child<QCheckBox>(agenda, "Automatico"));
    EXPECT_FALSE(agenda->autoTimer()->isActive());
}

TEST_F(AgendaWindowTest, StatusGivenFillsOnlyAnEmptyConclusionAndConcluidoTakesNow)
{
    const QDateTime now = fixed.now();
    struct Case {
        int call;
        int status;
        QDate dataFim; // expected after the status is chosen
    };
    // 17 is open without a conclusion; 1 was concluded on 04/11/2026; 15, cancelled, at 16:15 today.
    for (const Case& c : {Case{17, 1, now.date()}, Case{1, 1, QDate(2026, 11, 4)}, Case{15, 100, now.date()}}) {
        SCOPED_TRACE(c.call);
        TCad_Agenda* agenda = open();
        ASSERT_NE(agenda, nullptr);
        agenda->openEntry(c.call);
        // Ctrl+E enters edit mode. The Escape at the end cancels, so the next case opens an
        // unchanged record.
        keys(agenda, QKeySequence(Qt::CTRL | Qt::Key_E));
        ASSERT_TRUE(agenda->cadastro().isEditing());
        EXPECT_EQ(child<QLabel>(agenda, "Estado")->text(), QStringLiteral("Editando..."));
        choose(child<QComboBox>(agenda, "w_Situacao"), c.status);
        EXPECT_EQ(agenda->cadastro().field(QStringLiteral("STATUS")).asInt(), c.status);
        EXPECT_EQ(agenda->cadastro().field(QStringLiteral("DATAFIM")).asDateTime().date(), c.dataFim);
        if (c.dataFim == now.date())
            EXPECT_EQ(agenda->cadastro().field(QStringLiteral("HORAFIM")).asDateTime(), now);
        keys(agenda, QKeySequence(Qt::Key_Escape));
        EXPECT_FALSE(agenda->cadastro().isEditing());
    }
}

TEST_F(AgendaWindowTest, NewEntryTakesItsDefaultsAndStaysShownUnderTheServersNumber)
{
    TCad_Agenda* agenda = open();
    ASSERT_NE(agenda, nullptr);
    agenda->openEntry(5);
    // Ctrl+N starts a new entry even while call 5 is shown. Every default below comes from the
    // fixed clock and from logged-in user 1.
    keys(agenda, QKeySequence(Qt::CTRL | Qt::Key_N));
    db::Dataset& ds = agenda->cadastro();
    ASSERT_EQ(ds.state(), db::DatasetState::Insert);
    const QDateTime now = fixed.now();
    EXPECT_EQ(ds.field(QStringLiteral("PRIORIDADE")).asInt(), 1);
    EXPECT_EQ(ds.field(QStringLiteral("STATUS")).asInt(), 0);
    EXPECT_EQ(ds.field(QStringLiteral("DATA")).asDateTime().date(), now.date());
    EXPECT_EQ(ds.field(QStringLiteral("HORA")).asDateTime(), now);
    EXPECT_EQ(ds.field(QStringLiteral("USER1")).asInt(), 1);
    EXPECT_EQ(ds.field(QStringLiteral("DATAFIM")).asDateTime().date(), now.date());
    EXPECT_EQ(ds.field(QStringLiteral("HORAFIM")).asDateTime(), now);
    // The number stays null until the server assigns one on post.
    EXPECT_TRUE(ds.field(QStringLiteral("INDICE")).isNull());
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(agenda, "w_Descricao"));

    // Without a type the post stops with the required-field message and the entry stays.
    choose(child<QComboBox>(agenda, "w_Setor"), 1);
    // Ctrl+G posts the entry. With no type it stays in Insert, and the required-field message
    // names "Tipo".
    keys(agenda, QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_EQ(ds.state(), db::DatasetState::Insert);
    EXPECT_TRUE(prompter.texts().join(u'|').contains(QStringLiteral("Tipo"))) << prompter.texts().join(u'|').toStdString();

    // A time typed alone lands on the entry's day.
    auto* hora = child<QLineEdit>(agenda, "w_Hora");
    hora->setFocus();
    // selectAll makes the typed "1415" replace the whole time. It is then stored as 14:15 on the
    // entry's own day.
    hora->selectAll();
    testsupport::typeText(hora, QStringLiteral("1415"));
    choose(child<QComboBox>(agenda, "w_Tipo"), QStringLiteral("Suporte Técnico"));
    keys(agenda, QKeySequence(Qt::CTRL | Qt::Key_G));
    // Lets the post finish before the state and the refreshed number are checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(ds.state(), db::DatasetState::Browse);
    // The generator stands at 21: the server numbered the call 22, and the window shows it.
    EXPECT_EQ(ds.field(QStringLiteral("INDICE")).asInt(), 22);
    EXPECT_EQ(child<QLineEdit>(agenda, "w_Indice")->text(), QStringLiteral("22"));
    EXPECT_EQ(stored(QStringLiteral("select tipo from agenda where indice = 22")), (QVariantList{QStringLiteral("Suporte Técnico")}));
    EXPECT_EQ(stored(QStringLiteral("select hora from agenda where indice = 22")), (QVariantList{QDateTime(now.date(), QTime(14, 15))}));
}

TEST_F(AgendaWindowTest, GoToANumberOrBackToTheEntryShown)
{
    TCad_Agenda* agenda = open();
    ASSERT_NE(agenda, nullptr);
    agenda->openEntry(4);
    struct Case {
        const char* typed;
        int shown;
        bool warned;
    };
    // Cases: "9" goes to call 9. "abc" and the absent "999" warn and leave 9 shown. An empty
    // answer returns silently to the entry already shown.
    for (const Case& c : {Case{"9", 9, false}, Case{"abc", 9, true}, Case{"999", 9, true}, Case{"", 9, false}}) {
        SCOPED_TRACE(c.typed);
        prompter.clear();
        prompter.type(QString::fromLatin1(c.typed));
        press(child<QPushButton>(agenda, "BotaoCodigo"));
        EXPECT_EQ(prompter.inputCaptions(), QStringList{QStringLiteral("Ir Para / Codigo...")});
        EXPECT_EQ(agenda->cadastro().field(QStringLiteral("INDICE")).asInt(), c.shown);
        EXPECT_EQ(prompter.texts(), c.warned ? QStringList{QStringLiteral("Registro não Encontrado!")} : QStringList{});
    }
}

TEST_F(AgendaWindowTest, ParticipantAndAssetCodesAreCheckedAndRowsTakeTheEntrysDefaults)
{
    TCad_Agenda* agenda = open();
    ASSERT_NE(agenda, nullptr);
    agenda->openEntry(17); // open, Monday 14/12 08:00, one participant
    auto* participantes = child<QTableView>(agenda, "GradeParticipantes");
    db::Dataset& pt = agenda->controller().participantes();
    ASSERT_EQ(pt.recordCount(), 1);
    participantes->setFocus();
    QTest::keyClick(participantes, Qt::Key_Insert);
    ASSERT_EQ(pt.state(), db::DatasetState::Insert);
    const int row = testsupport::insertRow(participantes);
    struct Typed {
        const char* code;
        const char* refused; // the message, or null when taken
    };
    // All three codes are typed into the same inserted row. "99" is refused with its message,
    // "abc" raises one message and leaves TECNICO null, and "4" is taken and fills the name.
    for (const Typed& t : {Typed{"99", "Profissional não cadastrado"}, Typed{"abc", nullptr}, Typed{"4", nullptr}}) {
        SCOPED_TRACE(t.code);
        prompter.clear();
        testsupport::typeInCell(participantes, row, 0, QString::fromLatin1(t.code));
        if (t.refused) {
            EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(t.refused)});
            EXPECT_TRUE(pt.field(QStringLiteral("TECNICO")).isNull());
        } else if (QByteArray(t.code) == "abc") {
            EXPECT_EQ(prompter.texts().size(), 1);
            EXPECT_TRUE(pt.field(QStringLiteral("TECNICO")).isNull());
        } else {
            EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
            EXPECT_EQ(pt.field(QStringLiteral("TECNICO")).asInt(), 4);
            EXPECT_FALSE(pt.field(QStringLiteral("NOME")).asString().trimmed().isEmpty());
        }
    }
    // Leaving the grid keeps the participant, with the entry's moment and "Ativo".
    child<QWidget>(agenda, "w_Descricao")->setFocus();
    // Focus leaving the grid posts the row. The two event passes let the post and its follow-ups
    // complete.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(pt.state(), db::DatasetState::Browse);
    // The participant row takes the entry's date and time, "Ativo", and the logged-in user 1.
    EXPECT_EQ(stored(QStringLiteral("select hora from agendatecnico where agenda = 17 and tecnico = 4")),
              (QVariantList{QDateTime(QDate(2026, 12, 14), QTime(8, 0))}));
    EXPECT_EQ(stored(QStringLiteral("select status || '|' || user1 from agendatecnico where agenda = 17 and tecnico = 4")),
              (QVariantList{QStringLiteral("Ativo|1")}));
    EXPECT_EQ(pt.recordCount(), 2);
    EXPECT_TRUE(prompter.texts().isEmpty()); // an open call sends no notice

    // An asset code that is none is refused; a real one brings its name.
    auto* bens = child<QTableView>(agenda, "GradeBens");
    db::Dataset& bs = agenda->controller().bens();
    bens->setFocus();
    QTest::keyClick(bens, Qt::Key_Insert);
    ASSERT_EQ(bs.state(), db::DatasetState::Insert);
    prompter.clear();
    testsupport::typeInCell(bens, testsupport::insertRow(bens), 0, QStringLiteral("999999"));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Equipamento não cadastrado")});
    // The same insert row is retyped with a real asset code, and the name shown must match the
    // stored asset's name after trimming.
    testsupport::typeInCell(bens, testsupport::insertRow(bens), 0, QStringLiteral("123"));
    EXPECT_EQ(bs.field(QStringLiteral("NOME")).asString().trimmed(),
              stored(QStringLiteral("select nome from bensatonio where produto = 123")).value(0).toString().trimmed());
    // Escape cancels the pending asset row, and the dataset returns to Browse.
    QTest::keyClick(bens, Qt::Key_Escape);
    EXPECT_EQ(bs.state(), db::DatasetState::Browse);
}

// Requesters close together come in one range, scattered ones by their codes: either way
// exactly the codes asked for that exist, with their department.
TEST_F(AgendaWindowTest, RequestersAreTheCodesAskedForWhetherCloseOrScattered)
{
    db::Transaction& fatura = sgbd->transaction(data::Db::Fatura);
    // Code 5000 lies far from the seeded users, so fetching it must not pull one range from 1 to
    // 5000.
    db::Statement::exec(fatura, QStringLiteral("INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, DEPTO) VALUES (5000, 'LONGE', 'longe', '00000005000', 1)"));
    const struct {
        std::vector<int> asked;
        std::vector<int> found;
    } cases[] = {{{1, 3}, {1, 3}}, {{1, 5000, 4999}, {1, 5000}}, {{}, {}}};
    for (const auto& c : cases) {
        const auto read = maintenance::readRequesters(*sgbd, c.asked);
        std::vector<int> codes;
        for (const auto& [code, person] : read) {
            codes.push_back(code);
            EXPECT_FALSE(person.nome.isEmpty()) << code;
            EXPECT_FALSE(person.departamento.isEmpty()) << code;
        }
        EXPECT_EQ(codes, c.found);
    }
}

TEST_F(AgendaWindowTest, ChartsCountCallsByRequesterAndByClass)
{
    TCad_Agenda* agenda = open();
    ASSERT_NE(agenda, nullptr);
    // Calls 2 and 6 lose their class so that both fall under "SEM CLASSE".
    execOn(QStringLiteral("bensat"), QStringLiteral("update agenda set classef = null where indice in (2, 6)"));
    child<QTabWidget>(agenda, "Paginas")->setCurrentIndex(2);
    testsupport::typeDate(child<QDateEdit>(agenda, "DeSolicitante"), QDate(2026, 11, 1));
    testsupport::typeDate(child<QDateEdit>(agenda, "AteSolicitante"), QDate(2026, 11, 30));
    press(child<QPushButton>(agenda, "GerarRelatorio"));
    // Maps each pie slice's label, cut before " (", to its value. A chart without a series gives
    // an empty map.
    auto slices = [](QChartView* view) {
        QMap<QString, int> counts;
        const auto series = view->chart()->series();
        if (series.isEmpty())
            return counts;
        for (QPieSlice* s : static_cast<QPieSeries*>(series.first())->slices())
            counts[s->label().section(QStringLiteral(" ("), 0, 0)] = static_cast<int>(s->value());
        return counts;
    };
    // November: calls 1-10; requesters 5 (1, 4, 5, 8, 10), 6 (3, 7, 9), 7 (2), 2 (6).
    const QMap<QString, int> byRequester = slices(child<QChartView>(agenda, "GraficoSolicitante"));
    ASSERT_EQ(byRequester.size(), 4);
    QList<int> counts = byRequester.values();
    std::sort(counts.begin(), counts.end());
    // Only the sorted counts are compared, not which requester has which count.
    EXPECT_EQ(counts, (QList<int>{1, 1, 3, 5}));

    // The same GerarRelatorio button builds the chart of whichever report page is current.
    child<QTabWidget>(agenda, "PaginasRelatorio")->setCurrentIndex(1);
    testsupport::typeDate(child<QDateEdit>(agenda, "DeClasse"), QDate(2026, 11, 1));
    testsupport::typeDate(child<QDateEdit>(agenda, "AteClasse"), QDate(2026, 11, 30));
    press(child<QPushButton>(agenda, "GerarRelatorio"));
    const QMap<QString, int> byClass = slices(child<QChartView>(agenda, "GraficoClasse"));
    EXPECT_EQ(byClass.value(QStringLiteral("SEM CLASSE")), 2);
    int total = 0;
    for (int n : byClass)
        total += n;
    // Every November call, 1 to 10, is counted exactly once across all classes.
    EXPECT_EQ(total, 10);
    EXPECT_EQ(child<QChartView>(agenda, "GraficoClasse")->chart()->title(), QStringLiteral("Relatorio por Classe de Serviços"));
}

} // namespace
} // namespace agendatest
