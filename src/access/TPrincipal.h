#pragma once

#include <QMainWindow>
#include <functional>

class QLabel;
class QMdiArea;

namespace acesso {

// The main window: holds the module windows as MDI children. Its menus grow with the
// modules; closing it goes through the exit sequence given by the application.
class TPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TPrincipal(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdi; }
    // Decides whether the window may close (the exit question and the logout writes).
    void setCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }
    void setAboutHandler(std::function<void()> handler) { m_aboutHandler = std::move(handler); }
    // The company's short name in the caption and the top label.
    void setCompanyShortName(const QString& apelido);
    // The maker's legal notice with the version, in the status bar.
    void setLegalNotice(const QString& text);
    // The user in session ("code - name"), at the left of the status bar.
    void setUserText(const QString& text);
    bool shortcutBarShown() const { return m_shortcutBarShown; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QMdiArea* m_mdi;
    QLabel* m_top;
    QLabel* m_status;
    QLabel* m_user;
    std::function<bool()> m_closeHandler;
    std::function<void()> m_aboutHandler;
    bool m_shortcutBarShown = true;
};

} // namespace acesso
