#include "ImageFixture.h"
#include "support/MainWindowFixture.h"
#include "support/Typing.h"

#include <assets/TCad_Bensat.h>
#include <data/IniFile.h>
#include <images/TBancoImagens.h>

#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace imagetest;

namespace {

// The asset window as a user reaches it, its "Imagens" tab over the demo databases.
class BankWindowTest : public testsupport::MainWindowFixture {
protected:
    BankWindowTest() { images::setChooser(&chooser); }
    ~BankWindowTest() override { images::setChooser(nullptr); }

    std::pair<QVariant, QVariant> shownAsset(assets::TCad_Bensat* form)
    {
        db::Dataset& ds = form->bensat().dataset();
        return {ds.field(QStringLiteral("PRODUTO")).value(), ds.field(QStringLiteral("GRUPOGENERICO")).value()};
    }
    QStringList stored(const QString& tipo)
    {
        db::Connection other = t.attach(suite, QStringLiteral("imagens"));
        db::Transaction tr(other);
        db::Statement st(tr, QStringLiteral("SELECT NOME FROM IMAGENS WHERE TIPO = :T ORDER BY NUMERO"));
        st.setParam(QStringLiteral("T"), tipo);
        st.open();
        QStringList names;
        while (st.fetch())
            names << st.asString(0).trimmed();
        return names;
    }
    static void press(QWidget* form, const char* name) { pressButton(form, name); }

    ScriptedChooser chooser;
    QTemporaryDir work;
};

TEST_F(BankWindowTest, AssetPicturesFromFileAndClipboardWithTheModelsOnes)
{
    command(QStringLiteral("&Bensatonio"));
    auto* form = front<assets::TCad_Bensat>();
    ASSERT_NE(form, nullptr);
    const auto [produto, modelo] = shownAsset(form);
    ASSERT_FALSE(produto.isNull());
    const QString assetKey = images::BancoImagens::assetKey(produto.toDouble());

    auto* pages = form->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    QWidget* tela = form->findChild<QWidget*>(QStringLiteral("TelaImagens"));
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(pages->tabText(pages->indexOf(tela)), QStringLiteral("Imagens"));
    pages->setCurrentWidget(tela);
    images::BancoImagens& bank = form->imagens().banco();
    ASSERT_TRUE(bank.dataset().isActive());
    EXPECT_EQ(bank.owner(), assetKey);

    // "Incluir Imagem", the name typed on the grid, then the file.
    const QString file = work.filePath(QStringLiteral("placa.jpg"));
    writeFile(file, encoded(picture(64, 48), "JPEG"));
    press(tela, "IncluirImagem");
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("LabelEstado"))->text(), QStringLiteral("Incluindo..."));
    auto* grid = tela->findChild<QTableView*>(QStringLiteral("GridImagens"));
    ASSERT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(QApplication::focusWidget(), grid);
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("placa de patrimonio"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    chooser.files = {file};
    press(tela, "Arquivo");
    EXPECT_EQ(stored(assetKey), QStringList{QStringLiteral("PLACA DE PATRIMONIO")});
    EXPECT_FALSE(tela->findChild<QLabel*>(QStringLiteral("Imagem"))->pixmap().isNull());

    // Nothing on the clipboard: nothing happens; a picture there becomes the item's.
    QApplication::clipboard()->setText(QStringLiteral("texto"));
    press(tela, "CopiarMem");
    EXPECT_TRUE(prompter.texts().isEmpty());
    press(tela, "IncluirImagem");
    QTest::keyClick(grid, Qt::Key_F2);
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("colada"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::clipboard()->setImage(picture(20, 10));
    press(tela, "CopiarMem");
    EXPECT_EQ(stored(assetKey), (QStringList{QStringLiteral("PLACA DE PATRIMONIO"), QStringLiteral("COLADA")}));
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("LabelEstado"))->text(), QStringLiteral("Navegando..."));

    // A model's picture shows on its assets.
    if (!modelo.isNull()) {
        const QString modelKey = images::BancoImagens::modelKey(modelo.toInt());
        pages->setCurrentIndex(0);
        {
            db::Connection other = t.attach(suite, QStringLiteral("imagens"));
            db::Transaction tr(other);
            db::Statement st(tr, QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME) VALUES (:T, 'DO MODELO')"));
            st.setParam(QStringLiteral("T"), modelKey);
            st.execute();
            tr.commit();
        }
        pages->setCurrentWidget(tela);
        EXPECT_EQ(bank.dataset().recordCount(), 3);
    }
}

TEST_F(BankWindowTest, AssetPicturesFromTheScannerAndTheCamera)
{
    command(QStringLiteral("&Bensatonio"));
    auto* form = front<assets::TCad_Bensat>();
    ASSERT_NE(form, nullptr);
    const QString assetKey = images::BancoImagens::assetKey(shownAsset(form).first.toDouble());
    auto* pages = form->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    QWidget* tela = form->findChild<QWidget*>(QStringLiteral("TelaImagens"));
    pages->setCurrentWidget(tela);
    auto* grid = tela->findChild<QTableView*>(QStringLiteral("GridImagens"));
    auto* scanner = tela->findChild<QPushButton*>(QStringLiteral("Scanner"));

    press(tela, "IncluirImagem");
    QTest::keyClick(grid, Qt::Key_F2);
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("nota"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    {
        // A jam stores nothing and gives the button back.
        SaneTestBackend jammed(1, QStringLiteral("SANE_STATUS_JAMMED"));
        press(tela, "Scanner");
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Erro no scanner: Document feeder jammed")});
        EXPECT_TRUE(scanner->isEnabled());
        EXPECT_TRUE(stored(assetKey).isEmpty());
    }
    {
        SaneTestBackend one(1);
        press(tela, "Scanner");
        EXPECT_EQ(stored(assetKey), QStringList{QStringLiteral("NOTA")});
    }

    FakeCamera* camera = nullptr;
    images::setCameraMaker([&camera] {
        auto c = std::make_unique<FakeCamera>();
        camera = c.get();
        return c;
    });
    {
        data::IniFile ini(QDir(sgbd->exeDir()).filePath(QStringLiteral("config.ini")));
        ini.setValue(QStringLiteral("WEBCAM"), QStringLiteral("Device"), QStringLiteral("Cam A"));
    }
    // The photo window is modal: the frame and the capture happen once it shows.
    QTimer::singleShot(0, [&camera] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        ASSERT_NE(camera, nullptr);
        camera->send(picture(32, 24));
        auto* capture = w->findChild<QPushButton*>(QStringLiteral("btnCapturar"));
        QTest::keyClick(capture, Qt::Key_Space);
        if (w->isVisible())
            w->reject();
    });
    press(tela, "Fotografar");
    images::setCameraMaker(nullptr);
    EXPECT_EQ(stored(assetKey), (QStringList{QStringLiteral("NOTA"), QStringLiteral("FOTO")}));
    EXPECT_EQ(form->imagens().banco().dataset().field(QStringLiteral("NOME")).asString().trimmed(), QStringLiteral("FOTO"));
}

} // namespace
