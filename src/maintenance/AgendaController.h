#pragma once

#include "AgendaList.h"

#include <records/RecordFormController.h>

#include <memory>

namespace maintenance {

// The rules of the agenda's entry page, without widgets: one entry at a time ("Cadastro")
// with its participants, follow-up notes, assets and the occurrences of the asset row in
// focus; the defaults of new rows, the status rule, the code checks, the commit and re-read
// after every change, and when a change calls for the e-mail notice. The buttons move over
// the rows of the day list the window shows, which the controller keeps.
// The connection module, prompter, session and clock are borrowed and must outlive it; the
// datasets are its own and die with it.
class AgendaController : public records::RecordFormController {
    Q_OBJECT
public:
    AgendaController(data::TSGBD& sgbd, data::Prompter& prompter, const data::Session& session, const data::Clock& clock,
                     std::function<records::Rights()> rights);
    ~AgendaController() override;

    db::Dataset& cadastro() const { return *m_cadastro; }
    db::Dataset& participantes() const { return *m_participantes; }
    db::Dataset& historia() const { return *m_historia; }
    db::Dataset& bens() const { return *m_bens; }
    db::Dataset& ocorrencias() const { return *m_ocorrencias; }

    // Pick lists: active professionals, sectors, assets, users of the main database, classes.
    db::Dataset& tecnicos() const { return *m_tecnicos; }
    db::Dataset& setores() const { return *m_setores; }
    db::Dataset& bensLista() const { return *m_bensLista; }
    db::Dataset& usuarios() const { return *m_usuarios; }
    db::Dataset& classes() const { return *m_classes; }
    // Reads the professional, user and sector lists again (the window came to the front).
    void refreshPickLists();

    // The list of "Diário" the buttons move over.
    AgendaList& list() { return m_list; }
    const std::vector<AgendaRow>& rows() const { return m_rows; }
    void setRows(std::vector<AgendaRow> rows);
    int listRow() const { return m_listRow; }

    // Shows an entry (none when there is no such number) with its detail rows.
    void openEntry(int indice);
    int shownEntry() const;
    // 1 first, 2 prior, 3 next, 4 last row of the day list, then its entry.
    void navigate(int tag) override;

    // "Ir Para": the entry of a typed number; a number that is none, or letters, say
    // "Registro não Encontrado!" and the entry shown before stays.
    void irPara();

    // Whether the open entry is closed (cancelled or concluded): its changes call for the notice.
    bool entryClosed() const;

    // What the grids may do: the rights like the record buttons, and only on a stored entry.
    bool detailsWritable() const;

signals:
    // A change was saved that the e-mail notice follows (after the commit).
    void noticeDue();
    // Another entry (or none) is shown.
    void entryChanged();

private:
    AgendaController(std::unique_ptr<db::Dataset> cadastro, data::TSGBD& sgbd, data::Prompter& prompter, const data::Session& session,
                     const data::Clock& clock, std::function<records::Rights()> rights);
    void openDetails();
    void afterDetailChange(db::Dataset& ds, bool alwaysNotice);
    void newEntryDefaults(db::Dataset& ds);
    void statusAssigned();
    void detailDefaults(db::Dataset& ds);
    void followAssetRow();

    std::unique_ptr<db::Dataset> m_cadastro;
    std::unique_ptr<db::Dataset> m_participantes, m_historia, m_bens, m_ocorrencias;
    std::unique_ptr<db::Dataset> m_tecnicos, m_setores, m_bensLista, m_usuarios, m_classes;
    AgendaList m_list;
    std::vector<AgendaRow> m_rows;
    int m_listRow = -1;
    int m_entry = 0;      // the entry the details were read for
    QVariant m_assetShown; // the asset whose occurrences are shown
};

} // namespace maintenance
