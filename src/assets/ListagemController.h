#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace data {
class Prompter;
class TSGBD;
} // namespace data

namespace db {
class Dataset;
}

namespace assets {

// The rules of the asset list tab, without widgets: every asset of BENSATONIO in a list the
// user sorts by a column title, searches, and ticks for the tag labels. The ticks live in
// BENSATONIO.SELECAO, so every workstation shares them. Owns its list; the connections and
// the prompter must outlive it.
class ListagemController : public QObject {
    Q_OBJECT
public:
    ListagemController(data::TSGBD& sgbd, data::Prompter& prompter, QObject* parent = nullptr);
    ~ListagemController() override;

    db::Dataset& lista() { return *m_lista; }
    // The list is read while its tab is shown and closed otherwise.
    void open();
    void close();

    // Turns the row's tick over, writing only that asset's SELECAO and reading back only
    // that row. An asset deleted meanwhile: "Registro não Encontrado!" and the list is read again.
    void tick(int row);
    // Title click: sorts by the field, the direction turning over on every click.
    void sortBy(const QString& field);
    // "Procurar por...": asks for the start of a value of the field and moves to the first
    // row (in the order shown) whose text starts with it, ignoring case. The row moved to,
    // or -1 when nothing moved.
    int search(const QString& field);
    // "Desmarcar Todos": after the question, clears every tick with one statement.
    void desmarcarTodos();

    static QString searchCaption() { return QStringLiteral("Ir Para"); }
    static QString searchPrompt(const QString& field) { return QStringLiteral("Procurar por: ") + field.toLower(); }
    static QString clearQuestion() { return QStringLiteral("Desmarcar todos os bens selecionados?"); }

private:
    data::TSGBD& m_sgbd;
    data::Prompter& m_prompter;
    std::unique_ptr<db::Dataset> m_lista;
};

} // namespace assets
