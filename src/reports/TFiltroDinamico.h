#pragma once

#include "DynamicCriteria.h"
#include "TFiltro.h"

#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;

namespace data {
class Prompter;
class TSGBD;
enum class Db;
} // namespace data

namespace lookups {
class TConsulta;
}

namespace reports {

// "Filtro Dinâmico": asks the values of a stored report's parameters. Only the criteria
// groups whose tokens the statement uses are shown; "&Tela" and "&Impressora" confirm,
// "&Fechar" gives up. What was chosen stays for the next report. Parented to the builder,
// which owns it; the connections and the prompter must outlive it.
class TFiltroDinamico : public TFiltro {
    Q_OBJECT
public:
    TFiltroDinamico(data::TSGBD& sgbd, data::Prompter& prompter, QWidget* parent = nullptr);
    ~TFiltroDinamico() override;

    // Made ready for the statement's parameters (as the runner names them) under the
    // report's name: the groups shown, the "all" boxes reset.
    void prepare(const QString& caption, const QStringList& parameters);
    // prepare(), then shown modally; true when the user confirmed.
    bool ask(const QString& caption, const QStringList& parameters);

    // A check of the chosen values before the dialog closes (a value the statement's
    // parameter cannot take): throwing db::UsageError keeps the dialog open with its message.
    void setCheck(std::function<void(const QVariantMap&)> check) { m_check = std::move(check); }

    // After confirming: the statement's parameters the filter knows, and the criteria lines.
    const QVariantMap& values() const { return m_values; }
    const QStringList& summary() const { return m_summary; }

protected:
    void runReport(int tag) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A list of keys with its code field (the field may be absent).
    struct Coded {
        QComboBox* list = nullptr;
        QLineEdit* code = nullptr;
    };
    struct Shown {
        QString token;
        QList<QWidget*> widgets;
    };

    QGroupBox* group(const QString& caption, const char* name);
    Coded coded(QGroupBox* box, int row, const QString& label, const char* listName, const char* codeName);
    QLineEdit* line(QGroupBox* box, int row, const QString& label, const char* name);
    void field(QWidget* w);
    void fill(QComboBox* list, data::Db database, const QString& sql);
    // Leaving a code field: the list follows it; false (said) when it holds no integer.
    bool codeLeft(const Coded& c);
    static void pick(const Coded& c, const QVariant& key);
    static QVariant key(const QComboBox* list);
    void buscaMedico(const Coded& c);
    void applyInterval();
    void collect(DynamicCriteria& criteria) const;

    data::TSGBD& m_sgbd;
    data::Prompter& m_prompter;
    lookups::TConsulta* m_consulta = nullptr;
    std::function<void(const QVariantMap&)> m_check;
    QStringList m_parameters;
    QVariantMap m_values;
    QStringList m_summary;
    std::vector<Shown> m_shown;
    std::vector<QGroupBox*> m_groups;
    std::vector<Coded> m_codedFields;
    bool m_productsRead = false;

    Coded m_medico1, m_medico2, m_convenio1, m_convenio2, m_ala1, m_ala2, m_unidade, m_subgrupo1, m_subgrupo2;
    QComboBox *m_grupoM, *m_especialidade, *m_plano, *m_cor, *m_usuario, *m_intervalo;
    QCheckBox *m_todosGrupoM, *m_todosConvenios, *m_todasEspecialidades, *m_todasUnidades, *m_todosProcedimentos;
    QLineEdit *m_codigoAmb1, *m_codigoAmb2, *m_grupoSus1, *m_grupoSus2, *m_cremeb1, *m_cremeb2, *m_valor;
    QDateEdit *m_data1, *m_data2;
    QListWidget* m_tipoAtend;
    QGroupBox* m_produtos;
};

} // namespace reports
