/*
 * A report's filter dialog: criteria go in m_criteria above a row of Tela, Impressora and Fechar
 * buttons. The first two call runReport() with tag 0 or 1 through their property, and Fechar
 * rejects the dialog.
 */
#include "TFiltro.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {
constexpr const char* kTag = "tag";
}

TFiltro::TFiltro(QWidget* parent) : QDialog(parent), m_criteria(new QVBoxLayout)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_criteria);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Stops any of these buttons from becoming the default button that Enter presses while a
        // criterion has focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* screen = button(QStringLiteral("&Tela"), "Tela");
    screen->setProperty(kTag, 0);
    QPushButton* printer = button(QStringLiteral("&Impressora"), "Impressora");
    printer->setProperty(kTag, 1);
    QPushButton* close = button(QStringLiteral("&Fechar"), "Fechar");
    connect(screen, &QPushButton::clicked, this, &TFiltro::reportButtonPressed);
    connect(printer, &QPushButton::clicked, this, &TFiltro::reportButtonPressed);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);
}

void TFiltro::reportButtonPressed()
{
    // The sender's tag tells the two report buttons apart: 0 for Tela, 1 for Impressora.
    runReport(sender()->property(kTag).toInt());
}

} // namespace reports
