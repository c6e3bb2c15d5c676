#include "TPrincipal.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace acesso {

TPrincipal::TPrincipal(QWidget* parent)
    : QMainWindow(parent), m_mdi(new QMdiArea), m_top(new QLabel), m_status(new QLabel), m_user(new QLabel)
{
    setObjectName(QStringLiteral("TPrincipal"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_top->setObjectName(QStringLiteral("LabelTopo"));
    QFont f = m_top->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    m_top->setFont(f);
    m_top->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_top);
    m_mdi->setObjectName(QStringLiteral("AreaMdi"));
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QAction* quit = file->addAction(QStringLiteral("Sai&r"));
    quit->setObjectName(QStringLiteral("Sair"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(QStringLiteral("A&juda"));
    QAction* about = help->addAction(QStringLiteral("&Sobre..."));
    about->setObjectName(QStringLiteral("Sobre"));
    connect(about, &QAction::triggered, this, [this] {
        if (m_aboutHandler)
            m_aboutHandler();
    });

    m_status->setObjectName(QStringLiteral("LabelStatus"));
    m_user->setObjectName(QStringLiteral("LabelUsuario"));
    statusBar()->addWidget(m_user);
    statusBar()->addPermanentWidget(m_status);
    setCompanyShortName(QString());
}

void TPrincipal::setCompanyShortName(const QString& apelido)
{
    m_top->setText(QStringLiteral("Sistema de Bensatônio ") + apelido);
    setWindowTitle(QStringLiteral("Sistema de Controle de Bensatônio - ") + apelido);
}

void TPrincipal::setUserText(const QString& text)
{
    m_user->setText(text);
}

void TPrincipal::setLegalNotice(const QString& text)
{
    m_status->setText(text);
}

void TPrincipal::closeEvent(QCloseEvent* e)
{
    if (!m_closeHandler) {
        e->accept();
        return;
    }
    // A failing exit write leaves the window open; the error reaches the application handler.
    bool close = false;
    try {
        close = m_closeHandler();
    } catch (...) {
        e->ignore();
        throw;
    }
    close ? e->accept() : e->ignore();
}

} // namespace acesso
