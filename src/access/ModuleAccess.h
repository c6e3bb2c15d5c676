#pragma once

#include <records/Rights.h>

#include <QString>
#include <functional>
#include <QStringList>
#include <tuple>
#include <vector>

namespace data {
class TSGBD;
struct Session;
} // namespace data

namespace acesso {

// Where a command sits in the main menu, as PROGRAMASP records it.
struct MenuPosition {
    int menu = 0;
    int entry = 0;
    int submenu = -1;
    friend bool operator==(const MenuPosition&, const MenuPosition&) = default;
};

// A user's right as the menu reads it: the program and where its entry sits.
struct MenuRight {
    QString program;
    MenuPosition position;
    friend bool operator==(const MenuRight&, const MenuRight&) = default;
};

// One entry of the menu as "Mapear Menu" records it; reportAs names it when it fails (a
// sub-menu entry is reported by its parent's caption).
struct MappedEntry {
    QString caption;
    MenuPosition position;
    QString reportAs;
};

// What the module check decides: the rights, and whether the command may go on (programs
// of kind "D" ask for the user's finger first).
struct AccessCheck {
    records::Rights rights;
    bool proceed = true;
};

// The module's permission model: programs registered on first use, and the user's rights
// on each, read from his own row every time (nothing depends on a shared cursor).
class ModuleAccess {
public:
    ModuleAccess(data::TSGBD& sgbd, const data::Session& session) : m_sgbd(sgbd), m_session(session) {}

    // The program name a menu caption stands for: without its "&", trimmed, 46 characters.
    static QString programName(const QString& caption);

    // VerificaAcesso: registers the program when it is new (kind "F", "T", ...) and returns
    // the user's rights on it (user 1: all; no row: none).
    AccessCheck check(const QString& caption, MenuPosition position, const QString& kind);
    // The finger check for programs of kind "D": true when the finger is the logged-in user's.
    void setFingerprintStep(std::function<bool()> step) { m_fingerprintStep = std::move(step); }
    // The rights again, without registering (a window coming back to the front).
    records::Rights rights(const QString& caption);

    // configuraperfil: the user's rights with the menu positions their programs stand for
    // (all for user 1 is the caller's business); "P" rows are not menu commands.
    std::vector<MenuRight> menuRights();

    // "Mapear Menu": the program table made again from the menu's entries (top-level entries
    // of kind "F", sub-menu entries without a kind); the rows marked "P" (not menu commands)
    // stay. Returns the reportAs names of the entries that could not be registered.
    QStringList mapMenu(const std::vector<MappedEntry>& entries);

private:
    data::TSGBD& m_sgbd;
    const data::Session& m_session;
    std::function<bool()> m_fingerprintStep;
};

} // namespace acesso
