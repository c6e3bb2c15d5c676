#pragma once

#include <QDialog>

class QPushButton;
class QVBoxLayout;

namespace reports {

// The frame every filter dialog shares: its criteria groups on top, and at the bottom
// "&Tela" (tag 0: preview), "&Impressora" (tag 1: print) and "&Fechar". Both report buttons
// go to one handler, which reads the pressed button's tag. Parented to the window that
// opened it, which owns it; errors of a run reach the application's handler and leave the
// dialog open.
class TFiltro : public QDialog {
    Q_OBJECT
public:
    explicit TFiltro(QWidget* parent = nullptr);

protected:
    // A control under the name the system gives it (tests find it by that name).
    template <typename W>
    static W* named(W* w, const char* name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }
    // Where a derived dialog adds its criteria groups.
    QVBoxLayout* criteria() const { return m_criteria; }
    // Runs the report with the criteria shown: tag 1 prints, 0 previews.
    virtual void runReport(int tag) = 0;

private:
    void reportButtonPressed();

    QVBoxLayout* m_criteria;
};

} // namespace reports
