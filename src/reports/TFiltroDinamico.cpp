/*
 * A modal dialog that asks for the parameters of a statement whose parameter names come in as
 * tokens. prepare shows only the groups and widgets that m_shown ties to tokens in that list, ask
 * runs the dialog, and runReport collects every control into DynamicCriteria, turns it into values
 * for the requested parameters, lets an optional check reject them, and accepts, keeping values
 * and summary. A coded pair ties a list to a code field: choosing in the list writes the code, and
 * confirming or leaving the code selects the matching row, through the event filter that field()
 * installs. Lists are read at construction; product groups only when first needed.
 */
#include "TFiltroDinamico.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Sgbd.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <lookups/TConsulta.h>
#include <ui/EditMask.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace reports {

namespace {

const QString kAmbMask = QStringLiteral("00\\.00\\.000.0;0;_");
const QString kSusMask = QStringLiteral("00\\.;0;_");

// Parses the edit mask, gives the field the matching input mask, shows the stored value in display
// form, and keeps the mask string in the "mask" property so maskedValue can convert back.
void setMasked(QLineEdit* e, const QString& mask, const QString& stored)
{
    const ui::EditMask m = ui::EditMask::parse(mask);
    e->setInputMask(m.qtInputMask());
    e->setText(m.display(stored));
    e->setProperty("mask", mask);
}

// A field without a mask returns its raw text; one with a mask turns its display text back into
// the stored form.
QString maskedValue(const QLineEdit* e)
{
    const QString mask = e->property("mask").toString();
    return mask.isEmpty() ? e->text() : ui::EditMask::parse(mask).store(e->displayText());
}

} // namespace

TFiltroDinamico::TFiltroDinamico(data::TSGBD& sgbd, data::Prompter& prompter, QWidget* parent)
    : TFiltro(parent), m_sgbd(sgbd), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TFiltroDinamico"));
    setWindowTitle(QStringLiteral("Filtro Dinâmico"));
    setModal(true);

    // group() gives every box a grid layout, so the casts below hold; widgets are placed by row
    // and column in that grid.
    QGroupBox* box = group(QStringLiteral(" Grupo Profissional "), "GroupGrupoM");
    m_grupoM = named(new QComboBox(box), "w_GrupoM");
    m_todosGrupoM = named(new QCheckBox(QStringLiteral("Todos"), box), "w_TodosGrupoM");
    static_cast<QGridLayout*>(box->layout())->addWidget(m_grupoM, 0, 1);
    static_cast<QGridLayout*>(box->layout())->addWidget(m_todosGrupoM, 0, 2);
    field(m_grupoM);
    // Each entry of m_shown ties a token to the widgets shown when the statement uses it.
    m_shown.push_back({QStringLiteral("GRUPO1"), {m_grupoM}});

    box = group(QStringLiteral(" Profissional "), "GroupMedico");
    m_medico1 = coded(box, 0, QStringLiteral("De"), "w_Medico1", "w_CodigoMedico1");
    m_medico2 = coded(box, 1, QStringLiteral("Até"), "w_Medico2", "w_CodigoMedico2");

    box = group(QStringLiteral(" Convênio "), "GroupConvenio");
    m_convenio1 = coded(box, 0, QStringLiteral("De"), "w_Convenio1", "w_CodigoConvenio1");
    m_convenio2 = coded(box, 1, QStringLiteral("Até"), "w_Convenio2", "w_CodigoConvenio2");
    m_todosConvenios = named(new QCheckBox(QStringLiteral("Todos"), box), "w_TodosConvenios");
    static_cast<QGridLayout*>(box->layout())->addWidget(m_todosConvenios, 2, 1);

    box = group(QStringLiteral(" Ala "), "GroupAla");
    m_ala1 = coded(box, 0, QStringLiteral("De"), "w_Ala1", nullptr);
    m_ala2 = coded(box, 1, QStringLiteral("Até"), "w_Ala2", nullptr);

    box = group(QStringLiteral(" Especialidade "), "GroupEspecialidade");
    m_especialidade = named(new QComboBox(box), "w_Especialidade");
    m_todasEspecialidades = named(new QCheckBox(QStringLiteral("Todas"), box), "w_TodasEspecialidades");
    static_cast<QGridLayout*>(box->layout())->addWidget(m_especialidade, 0, 1);
    static_cast<QGridLayout*>(box->layout())->addWidget(m_todasEspecialidades, 0, 2);
    field(m_especialidade);
    field(m_todasEspecialidades);
    // The specialty list can be used only while "Todas" is clear.
    connect(m_todasEspecialidades, &QCheckBox::toggled, m_especialidade, [this](bool all) { m_especialidade->setEnabled(!all); });
    m_shown.push_back({QStringLiteral("ESPECIALIDADE1"), {m_especialidade, m_todasEspecialidades}});

    box = group(QStringLiteral("Unidade de Negócio"), "GroupUnidade");
    m_unidade = coded(box, 0, QString(), "w_Unidade", "w_CodigoUnidade");
    m_todasUnidades = named(new QCheckBox(QStringLiteral("Todas"), box), "w_TodasUnidades");
    // Ticked once here and never reset by prepare, so the choice carries over to later statements.
    m_todasUnidades->setChecked(true);
    static_cast<QGridLayout*>(box->layout())->addWidget(m_todasUnidades, 0, 3);
    field(m_todasUnidades);

    box = group(QStringLiteral(" Plano "), "GroupPlano");
    m_plano = named(new QComboBox(box), "w_Plano");
    static_cast<QGridLayout*>(box->layout())->addWidget(m_plano, 0, 1);
    field(m_plano);
    m_shown.push_back({QStringLiteral("PLANO1"), {m_plano}});

    box = group(QStringLiteral(" Procedimento "), "GroupProcedimento");
    m_grupoSus1 = line(box, 0, QStringLiteral("Grupo De"), "w_GrupoSus1");
    m_grupoSus2 = line(box, 1, QStringLiteral("Grupo Até"), "w_GrupoSus2");
    m_codigoAmb1 = line(box, 2, QStringLiteral("Código De"), "w_CodigoAmb1");
    m_codigoAmb2 = line(box, 3, QStringLiteral("Código Até"), "w_CodigoAmb2");
    // Each range starts at its low and high stored ends.
    setMasked(m_grupoSus1, kSusMask, QStringLiteral("00"));
    setMasked(m_grupoSus2, kSusMask, QStringLiteral("99"));
    setMasked(m_codigoAmb1, kAmbMask, QStringLiteral("00000000"));
    setMasked(m_codigoAmb2, kAmbMask, QStringLiteral("99999999"));
    m_todosProcedimentos = named(new QCheckBox(QStringLiteral("Todos"), box), "w_TodosProcedimentos");
    static_cast<QGridLayout*>(box->layout())->addWidget(m_todosProcedimentos, 4, 1);

    box = group(QStringLiteral(" Cremeb Solicitante"), "GroupCremeb");
    m_cremeb1 = line(box, 0, QStringLiteral("De"), "w_Cremeb1");
    m_cremeb2 = line(box, 1, QStringLiteral("Ate"), "w_Cremeb2");

    box = group(QStringLiteral("Classificação de Risco"), "GroupCor");
    m_cor = named(new QComboBox(box), "w_Cor");
    static_cast<QGridLayout*>(box->layout())->addWidget(m_cor, 0, 1);
    field(m_cor);
    m_shown.push_back({QStringLiteral("COR"), {m_cor}});

    box = group(QStringLiteral(" Intervalo de Data "), "GroupData");
    auto* dates = static_cast<QGridLayout*>(box->layout());
    auto date = [&](const char* name, const QString& label, int column) {
        auto* d = named(new QDateEdit(box), name);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        dates->addWidget(new QLabel(label, box), 0, column);
        dates->addWidget(d, 1, column);
        field(d);
        return d;
    };
    m_data1 = date("w_Data1", QStringLiteral("De"), 0);
    m_data2 = date("w_Data2", QStringLiteral("Ate"), 1);
    m_intervalo = named(new QComboBox(box), "w_Intervalo");
    m_intervalo->addItems(intervalNames());
    dates->addWidget(new QLabel(QStringLiteral("Intervalo"), box), 0, 2);
    dates->addWidget(m_intervalo, 1, 2);
    field(m_intervalo);
    connect(m_intervalo, &QComboBox::currentIndexChanged, this, [this] { applyInterval(); });
    // Both date tokens show the same group, so either one brings up the whole date range.
    m_shown.push_back({QStringLiteral("DATA1"), {box}});
    m_shown.push_back({QStringLiteral("DATA2"), {box}});

    box = group(QStringLiteral("Usuário"), "GroupUsuario");
    m_usuario = named(new QComboBox(box), "w_Usuario");
    static_cast<QGridLayout*>(box->layout())->addWidget(m_usuario, 0, 1);
    field(m_usuario);
    m_shown.push_back({QStringLiteral("USUARIO"), {m_usuario}});

    // Kept so prepare can tell whether the product groups are needed.
    m_produtos = box = group(QStringLiteral(" Grupo de Produtos "), "GroupSubGrupo");
    m_subgrupo1 = coded(box, 0, QStringLiteral("Inicial"), "w_SubGrupo1", "w_CodigoSubGrupo1");
    m_subgrupo2 = coded(box, 1, QStringLiteral("Final"), "w_SubGrupo2", "w_CodigoSubGrupo2");

    box = group(QStringLiteral("Valor Especifico "), "GroupValor");
    m_valor = line(box, 0, QString(), "w_Valor");

    box = group(QStringLiteral(" Tipo de Atendimento "), "GroupTipoAtend");
    m_tipoAtend = named(new QListWidget(box), "w_TipoAtend");
    static_cast<QGridLayout*>(box->layout())->addWidget(m_tipoAtend, 0, 0);
    m_shown.push_back({QStringLiteral("TIPOATEND"), {m_tipoAtend}});

    // What the tokens of ranges and coded lists show.
    const std::pair<const char*, const Coded*> codedTokens[] = {
        {"MEDICO1", &m_medico1},     {"MEDICO2", &m_medico2},     {"CONVENIO1", &m_convenio1}, {"CONVENIO2", &m_convenio2},
        {"ALAS1", &m_ala1},          {"ALAS2", &m_ala2},          {"UNIDADENEGOCIO1", &m_unidade},
        {"SUBGRUPO1", &m_subgrupo1}, {"SUBGRUPO2", &m_subgrupo2},
    };
    // For each coded pair: its list, its code field if any, its label if coded() made one, and for
    // the unit the "Todas" box too.
    for (const auto& [token, c] : codedTokens) {
        Shown s{QString::fromLatin1(token), {c->list}};
        if (c->code)
            s.widgets << c->code;
        if (auto* label = c->list->property("label").value<QLabel*>())
            s.widgets << label;
        if (c == &m_unidade)
            s.widgets << m_todasUnidades;
        m_shown.push_back(s);
    }
    const std::pair<const char*, QLineEdit*> lineTokens[] = {
        {"GRUPOSUS1", m_grupoSus1},   {"GRUPOSUS2", m_grupoSus2}, {"CODIGOAMB1", m_codigoAmb1}, {"CODIGOAMB2", m_codigoAmb2},
        {"CREMEB1", m_cremeb1},       {"CREMEB2", m_cremeb2},     {"VALOR", m_valor},
    };
    // Each plain field shows with its label, found through the "label" property that line() set.
    for (const auto& [token, e] : lineTokens) {
        Shown s{QString::fromLatin1(token), {e}};
        if (auto* label = e->property("label").value<QLabel*>())
            s.widgets << label;
        m_shown.push_back(s);
    }

    // Creation: the lists of the suite's other modules, read once.
    m_tipoAtend->clear();
    {
        db::Statement st(m_sgbd.transaction(data::Db::Fatura), QStringLiteral("SELECT * FROM TIPO ORDER BY TIPO ASC"));
        st.open();
        while (st.fetch())
            m_tipoAtend->addItem(st.asString(1));
    }
    // With fewer than 4 types all are ticked; otherwise all but the last: of 5 types the first
    // four are ticked and the fifth is not.
    for (int i = 0; i < m_tipoAtend->count(); ++i)
        m_tipoAtend->item(i)->setCheckState(m_tipoAtend->count() < 4 || i < m_tipoAtend->count() - 1 ? Qt::Checked : Qt::Unchecked);
    const QDate today = data::Clock::current().today();
    m_data1->setDate(today);
    m_data2->setDate(today);
    // Professionals by code: "De" starts at the first and "Até" at the last.
    for (const Coded* c : {&m_medico1, &m_medico2})
        fill(c->list, data::Db::Fatura, QStringLiteral("SELECT A_MEDICOS, A_NOME FROM MEDICOS ORDER BY MEDICOS.A_MEDICOS ASC"));
    // "De" takes the first key and "Até" the last; on an empty list itemData gives an invalid key,
    // and pick leaves no row and a blank code.
    pick(m_medico1, m_medico1.list->itemData(0));
    pick(m_medico2, m_medico2.list->itemData(m_medico2.list->count() - 1));
    fill(m_grupoM, data::Db::Fatura, QStringLiteral("SELECT A_GRUPOM, A_NOMEGRUPO FROM GRUPOMED ORDER BY A_NOMEGRUPO"));
    fill(m_plano, data::Db::Fatura, QStringLiteral("select codigo, descricao from CONVPLANO\norder by descricao"));
    fill(m_cor, data::Db::Fatura, QStringLiteral("select codigo, NOME from JUNK\norder by NOME"));
    fill(m_usuario, data::Db::Fatura, QStringLiteral("SELECT CODIGO, A_NOME FROM USUARIOS ORDER BY A_NOME"));
    fill(m_unidade.list, data::Db::Fatura, QStringLiteral("SELECT CODIGO, NOME FROM UNIDADENEGOCIO ORDER BY NOME"));
    // The unit starts on its first row, though "Todas" is ticked.
    pick(m_unidade, m_unidade.list->itemData(0));
    // Insurers, specialties and wards belong to modules whose tables this system does not
    // hold: their lists stay empty, and so their parameters null.
}

TFiltroDinamico::~TFiltroDinamico() = default;

QGroupBox* TFiltroDinamico::group(const QString& caption, const char* name)
{
    auto* box = named(new QGroupBox(caption, this), name);
    new QGridLayout(box);
    criteria()->addWidget(box);
    m_groups.push_back(box);
    return box;
}

// The label and the code field are optional. Only pairs with a code field go into m_codedFields,
// so the code handling in eventFilter and runReport covers only those.
TFiltroDinamico::Coded TFiltroDinamico::coded(QGroupBox* box, int row, const QString& label, const char* listName, const char* codeName)
{
    auto* grid = static_cast<QGridLayout*>(box->layout());
    Coded c;
    c.list = named(new QComboBox(box), listName);
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, box);
        grid->addWidget(l, row, 0);
        c.list->setProperty("label", QVariant::fromValue(l));
    }
    if (codeName) {
        c.code = named(new QLineEdit(box), codeName);
        c.code->setMaximumWidth(90);
        grid->addWidget(c.code, row, 1);
        field(c.code);
        m_codedFields.push_back(c);
    }
    grid->addWidget(c.list, row, 2);
    field(c.list);
    // Choosing in the list writes its key into the code field.
    QLineEdit* code = c.code;
    QComboBox* list = c.list;
    if (code)
        connect(list, &QComboBox::activated, code, [code, list] { code->setText(key(list).toString()); });
    return c;
}

QLineEdit* TFiltroDinamico::line(QGroupBox* box, int row, const QString& label, const char* name)
{
    auto* grid = static_cast<QGridLayout*>(box->layout());
    auto* e = named(new QLineEdit(box), name);
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, box);
        grid->addWidget(l, row, 0);
        e->setProperty("label", QVariant::fromValue(l));
    }
    grid->addWidget(e, row, 1);
    field(e);
    return e;
}

// Every control gets the dialog as event filter; eventFilter acts on code fields and on Return,
// Enter and Tab in any of them.
void TFiltroDinamico::field(QWidget* w)
{
    w->installEventFilter(this);
}

// Text from column 1, trimmed; key from column 0 as the statement returns it.
void TFiltroDinamico::fill(QComboBox* list, data::Db database, const QString& sql)
{
    list->clear();
    db::Statement st(m_sgbd.transaction(database), sql);
    st.open();
    while (st.fetch())
        list->addItem(st.asString(1).trimmed(), st.value(0));
}

// No row gives an invalid QVariant rather than the data of row -1.
QVariant TFiltroDinamico::key(const QComboBox* list)
{
    return list->currentIndex() < 0 ? QVariant() : list->currentData();
}

// Keys compare as 64-bit numbers and the first match wins. An invalid key or no match leaves no
// row and clears the code.
void TFiltroDinamico::pick(const Coded& c, const QVariant& key)
{
    int at = -1;
    for (int i = 0; i < c.list->count() && at < 0 && key.isValid(); ++i)
        if (c.list->itemData(i).toLongLong() == key.toLongLong())
            at = i;
    c.list->setCurrentIndex(at);
    if (c.code)
        c.code->setText(at < 0 ? QString() : key.toString());
}

// Syncs the list with the typed code. Empty text selects no row and succeeds; text that is not an
// integer shows an error and returns false, so callers keep the focus in the field. A number with
// no matching key leaves no row but keeps the text: "12" over keys 5 and 12 selects row 1.
bool TFiltroDinamico::codeLeft(const Coded& c)
{
    const QString text = c.code->text().trimmed();
    if (text.isEmpty()) {
        c.list->setCurrentIndex(-1);
        return true;
    }
    bool ok = false;
    const qint64 code = text.toLongLong(&ok);
    if (!ok) {
        m_prompter.error(QStringLiteral("'%1' não é um número inteiro válido").arg(text));
        return false;
    }
    int at = -1;
    for (int i = 0; i < c.list->count() && at < 0; ++i)
        if (c.list->itemData(i).toLongLong() == code)
            at = i;
    c.list->setCurrentIndex(at);
    return true;
}

// The search window is made on first use as a child of the dialog. A cancelled search or an
// invalid result leaves the code as it was; otherwise the chosen code is written and the list
// follows it.
void TFiltroDinamico::buscaMedico(const Coded& c)
{
    if (!m_consulta)
        m_consulta = new lookups::TConsulta(m_sgbd, this);
    if (m_consulta->showMode(QStringLiteral("Medicos")) != QDialog::Accepted || !m_consulta->controller().result().isValid())
        return;
    const int chosen = m_consulta->A_Medicos();
    c.code->setText(QString::number(chosen));
    codeLeft(c);
}

// A list with no row (-1) counts as the first interval.
void TFiltroDinamico::applyInterval()
{
    const auto [from, to] = intervalRange(static_cast<Interval>(qMax(0, m_intervalo->currentIndex())), data::Clock::current().today());
    m_data1->setDate(from);
    m_data2->setDate(to);
}

void TFiltroDinamico::prepare(const QString& caption, const QStringList& parameters)
{
    setWindowTitle(caption.trimmed());
    m_parameters = parameters;
    m_values.clear();
    m_summary.clear();
    // These boxes are in no m_shown entry, so prepare alone decides them: the insurer and
    // procedure ones are cleared and hidden, the professional-group one ticked and hidden.
    m_todosConvenios->setChecked(false);
    m_todosConvenios->hide();
    m_todosProcedimentos->setChecked(false);
    m_todosProcedimentos->hide();
    m_todosGrupoM->setChecked(true);
    m_todosGrupoM->hide();
    m_grupoM->setEnabled(true);
    m_todasEspecialidades->setChecked(true);
    m_especialidade->setEnabled(false);

    auto uses = [&parameters](const QString& token) { return parameters.contains(token, Qt::CaseInsensitive); };
    // Collects first and then sets, so a widget shared by several tokens, like the date group, is
    // shown when any one of them is used; setting per token would let a later unused token hide it
    // again.
    QSet<QWidget*> shown;
    for (const Shown& s : m_shown)
        if (uses(s.token))
            for (QWidget* w : s.widgets)
                shown.insert(w);
    for (const Shown& s : m_shown)
        for (QWidget* w : s.widgets)
            w->setVisible(shown.contains(w));
    // A group shows when it, or any widget inside it, is to be shown: a statement using only DATA1
    // shows the date group alone.
    for (QGroupBox* box : m_groups) {
        bool any = false;
        for (const Shown& s : m_shown)
            for (QWidget* w : s.widgets)
                any = any || (shown.contains(w) && (w == box || box->isAncestorOf(w)));
        box->setVisible(any);
    }
    // The warehouse's product groups are read only for a statement that asks for them.
    if (m_produtos->isVisibleTo(this) && !m_productsRead) {
        for (const Coded* c : {&m_subgrupo1, &m_subgrupo2})
            fill(c->list, data::Db::Almoxa, QStringLiteral("select A_GRUPO, A_NOME from GRUPO1 ORDER BY A_GRUPO ASC"));
        pick(m_subgrupo1, m_subgrupo1.list->itemData(0));
        pick(m_subgrupo2, m_subgrupo2.list->itemData(m_subgrupo2.list->count() - 1));
        m_productsRead = true;
    }
    // Resizes to fit only the groups now shown.
    adjustSize();
}

// Blocks until the dialog closes; true only when runReport accepted it.
bool TFiltroDinamico::ask(const QString& caption, const QStringList& parameters)
{
    prepare(caption, parameters);
    return exec() == QDialog::Accepted;
}

// Every token is set whatever was shown; runReport passes the requested names when it builds the
// parameters.
void TFiltroDinamico::collect(DynamicCriteria& c) const
{
    auto shownText = [](const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); };
    c.set(QStringLiteral("GRUPO1"), key(m_grupoM), shownText(m_grupoM));
    c.set(QStringLiteral("MEDICO1"), key(m_medico1.list));
    c.set(QStringLiteral("MEDICO2"), key(m_medico2.list));
    c.set(QStringLiteral("CONVENIO1"), key(m_convenio1.list));
    c.set(QStringLiteral("CONVENIO2"), key(m_convenio2.list));
    c.set(QStringLiteral("ALAS1"), key(m_ala1.list));
    c.set(QStringLiteral("ALAS2"), key(m_ala2.list));
    if (m_todasEspecialidades->isChecked())
        c.setAll(QStringLiteral("ESPECIALIDADE1"));
    else
        c.set(QStringLiteral("ESPECIALIDADE1"), key(m_especialidade), shownText(m_especialidade));
    if (m_todasUnidades->isChecked())
        c.setAll(QStringLiteral("UNIDADENEGOCIO1"));
    else
        c.set(QStringLiteral("UNIDADENEGOCIO1"), key(m_unidade.list));
    const QVariant plano = key(m_plano);
    // A plan key is sent as a 64-bit number, and no row as an invalid value.
    c.set(QStringLiteral("PLANO1"), plano.isValid() ? QVariant(plano.toLongLong()) : QVariant(), shownText(m_plano));
    c.set(QStringLiteral("GRUPOSUS1"), maskedValue(m_grupoSus1));
    c.set(QStringLiteral("GRUPOSUS2"), maskedValue(m_grupoSus2));
    c.set(QStringLiteral("CODIGOAMB1"), maskedValue(m_codigoAmb1));
    c.set(QStringLiteral("CODIGOAMB2"), maskedValue(m_codigoAmb2));
    c.set(QStringLiteral("CREMEB1"), m_cremeb1->text());
    c.set(QStringLiteral("CREMEB2"), m_cremeb2->text());
    c.set(QStringLiteral("COR"), key(m_cor), shownText(m_cor));
    c.set(QStringLiteral("DATA1"), m_data1->date());
    c.set(QStringLiteral("DATA2"), m_data2->date());
    c.set(QStringLiteral("USUARIO"), key(m_usuario), shownText(m_usuario));
    c.set(QStringLiteral("SUBGRUPO1"), key(m_subgrupo1.list));
    c.set(QStringLiteral("SUBGRUPO2"), key(m_subgrupo2.list));
    c.set(QStringLiteral("VALOR"), m_valor->text());
}

// The tag is ignored: both report buttons only validate and accept.
void TFiltroDinamico::runReport(int)
{
    // What is being typed in a code field counts, as leaving it would.
    for (const Coded& c : m_codedFields)
        if (c.code->hasFocus() && !codeLeft(c))
            return;
    DynamicCriteria criteria;
    collect(criteria);
    const QVariantMap values = criteria.parameters(m_parameters);
    // The check is optional. A usage error shows its message and keeps the dialog open; other
    // exceptions are not caught here.
    if (m_check) {
        try {
            m_check(values);
        } catch (const db::UsageError& e) {
            m_prompter.error(e.message());
            return;
        }
    }
    // Values and summary are stored only when the run is accepted; prepare clears them again.
    m_values = values;
    m_summary = criteria.summary(m_parameters);
    accept();
}

bool TFiltroDinamico::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    const Coded* c = nullptr;
    // c is set only when the watched object is a code field.
    for (const Coded& candidate : m_codedFields)
        if (candidate.code == watched)
            c = &candidate;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // F1 in either professional code field opens the professional search and consumes the key.
        if (c && key->key() == Qt::Key_F1 && (c->code == m_medico1.code || c->code == m_medico2.code)) {
            buscaMedico(*c);
            return true;
        }
        // Return, Enter and Tab first check the code; a bad code eats the key and keeps the focus.
        // Return and Enter then move to the next control and are consumed, while Tab goes on to
        // the normal handling.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab) {
            if (c && !codeLeft(*c))
                return true;
            if (key->key() != Qt::Key_Tab) {
                focusNextChild();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && c && w) {
        // A message box or a search window taking the focus for a moment is not leaving it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !codeLeft(*c))
            QTimer::singleShot(0, w, [w] { w->setFocus(); });
    }
    return TFiltro::eventFilter(watched, event);
}

} // namespace reports
