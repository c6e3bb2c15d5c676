#include "ImageFixture.h"
#include "support/MainWindowFixture.h"
#include "support/Typing.h"

#include <assets/TCad_Bensat.h>
#include <images/TBancoImagens.h>

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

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
    static void press(QWidget* form, const char* name)
    {
        auto* b = form->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }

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

} // namespace
