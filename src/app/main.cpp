// Start-up of the asset-control program: wiring only.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bensatonio"));
    QApplication::setApplicationVersion(QStringLiteral(BENSAT_VERSION));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Sistema de Controle Bensatonial"));
    auto* label = new QLabel(QStringLiteral("Bensat-%1").arg(QStringLiteral(BENSAT_VERSION)), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
