/*
 * Tests the data-aware controls against a real database made by TestDb. It covers date parsing
 * with two-digit years and a masked line edit, check box, date box, memo, fixed combo and picture,
 * each bound to a Dataset field. Each control gets a gate callback that puts the dataset into Edit
 * and answers whether changing is allowed. Values reach the record through edit signals and
 * focus-out events. post() writes them, and firstRow reads them back through the same transaction.
 */
#include "support/TestDb.h"

#include <db/Statement.h>
#include <ui/DbControls.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DbDateEdit, TypedDatesWithTwoOrFourDigitYears)
{
    struct Case {
        const char* typed;
        QDate date;
    };
    // The pivot year is 2026. In these cases 24 and 35 fall in the 2000s, while 36 becomes 1936, a
    // leap year, so 29 February is valid. Six or eight bare digits read as day, month, year. An
    // impossible day, letters or a missing year give a null QDate.
    const Case cases[] = {
        {"01/02/2024", QDate(2024, 2, 1)}, {"1/2/24", QDate(2024, 2, 1)},   {"29/02/36", QDate(1936, 2, 29)},
        {"31/12/35", QDate(2035, 12, 31)}, {"010224", QDate(2024, 2, 1)},   {"01022024", QDate(2024, 2, 1)},
        {"31/02/2024", QDate()},           {"abc", QDate()},                {"1/2", QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::DbDateEdit::parse(QString::fromUtf8(c.typed), 2026), c.date) << c.typed;
}

TEST(DbControls, MaskedEditStoresOnlyTheDigitsAndCheckBoxStoresSOrN)
{
    testsupport::TestDb t;
    db::Connection c = t.create(QStringLiteral("ctl"));
    testsupport::execScript(c, QStringLiteral("CREATE TABLE FILIAL (FILIAL INTEGER NOT NULL PRIMARY KEY, CNPJ CHAR(18), ATIVO CHAR(1), DATA DATE);"
                                              "INSERT INTO FILIAL VALUES (1, '47612385000101', 'N', NULL)"));
    db::Transaction tr(c);
    db::Dataset ds(tr);
    ds.setSelectSql(QStringLiteral("select * from FILIAL"));
    ds.setModifySql(QStringLiteral("update FILIAL set CNPJ = :CNPJ, ATIVO = :ATIVO, DATA = :DATA where FILIAL = :OLD_FILIAL"));
    ds.open();
    bool allowed = true;
    // The gate both enters Edit and reports permission; with allowed false it leaves the dataset
    // in Browse.
    ui::DbLineEdit cnpj(ds, QStringLiteral("CNPJ"), [&] { if (allowed) ds.edit(); return allowed; });
    // With flag 0 the field stores only digits, but the control shows the stored digits with the
    // mask's literals, as the next check shows.
    cnpj.setEditMask(QStringLiteral("00.000.000/0000-00;0;_"));
    EXPECT_EQ(cnpj.text(), QStringLiteral("47.612.385/0001-01"));
    ui::DbCheckBox ativo(QStringLiteral("Ativo"), ds, QStringLiteral("ATIVO"), [&] { if (allowed) ds.edit(); return allowed; });
    EXPECT_FALSE(ativo.isChecked());
    ui::DbDateEdit date(ds, QStringLiteral("DATA"), [&] { if (allowed) ds.edit(); return allowed; });

    // The click enters Edit through the gate, so the later controls write into the same pending
    // record.
    ativo.click();
    EXPECT_EQ(ds.state(), db::DatasetState::Edit);
    cnpj.setFocus();
    cnpj.selectAll();
    cnpj.setText(QStringLiteral("11.222.333/0001-81"));
    // setText does not emit textEdited, so the test emits it the way typing would.
    emit cnpj.textEdited(cnpj.text());
    date.setText(QStringLiteral("05/06/24"));
    emit date.textEdited(date.text());
    cnpj.clearFocus();
    // The same FocusOut event goes to both text controls before post(), so text they keep until
    // leaving reaches the record.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&cnpj, &out);
    QApplication::sendEvent(&date, &out);
    ds.post();
    // CNPJ comes back as digits only, the checked box as 'S', and '05/06/24' as 5 June 2024.
    EXPECT_EQ(testsupport::firstRow(tr, QStringLiteral("SELECT CNPJ, ATIVO, DATA FROM FILIAL")),
              (QVariantList{QStringLiteral("11222333000181"), QStringLiteral("S"), QDate(2024, 6, 5)}));

    // Without the right to change, a click does not change the record.
    allowed = false;
    // The box shows the posted 'S'; with the gate refusing, the click neither toggles it nor
    // leaves Browse.
    ativo.click();
    EXPECT_TRUE(ativo.isChecked());
    EXPECT_EQ(ds.state(), db::DatasetState::Browse);
}

TEST(DbControls, MemoFixedComboAndPicture)
{
    testsupport::TestDb t;
    db::Connection c = t.create(QStringLiteral("ctl2"));
    testsupport::execScript(c, QStringLiteral("CREATE TABLE BEM (ID INTEGER NOT NULL PRIMARY KEY, OBS BLOB SUB_TYPE 1, ESTADO VARCHAR(20), FOTO BLOB SUB_TYPE 0);"
                                              "INSERT INTO BEM (ID, ESTADO) VALUES (1, 'Regular')"));
    db::Transaction tr(c);
    db::Dataset ds(tr);
    ds.setSelectSql(QStringLiteral("select * from BEM"));
    ds.setModifySql(QStringLiteral("update BEM set OBS = :OBS, ESTADO = :ESTADO, FOTO = :FOTO where ID = :OLD_ID"));
    ds.open();
    auto gate = [&] { ds.edit(); return true; };
    ui::DbMemo obs(ds, QStringLiteral("OBS"), gate);
    ui::DbComboFixed estado(ds, QStringLiteral("ESTADO"), {{QStringLiteral("Novo"), {}}, {QStringLiteral("Regular"), {}}, {QStringLiteral("Ruim"), {}}}, gate);
    ui::DbImage foto(ds, QStringLiteral("FOTO"), gate);
    EXPECT_EQ(estado.currentText(), QStringLiteral("Regular"));

    QTemporaryDir dir;
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString png = dir.filePath(QStringLiteral("f.png"));
    ASSERT_TRUE(img.save(png));
    // A file that does not exist fails to load, while the saved 20x10 PNG loads into the field.
    EXPECT_FALSE(foto.loadFile(dir.filePath(QStringLiteral("nao.png"))));
    EXPECT_TRUE(foto.loadFile(png));
    // setCurrentIndex does not emit activated, so it is emitted as a user's choice would; index 2
    // is "Ruim".
    estado.setCurrentIndex(2);
    emit estado.activated(2);
    obs.setFocus();
    // One key event carries a newline and accented text, so the memo must pass both into the text
    // blob unchanged.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("Linha um\nção"));
    QApplication::sendEvent(&obs, &key);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&obs, &out);
    ds.post();
    const QVariantList r = testsupport::firstRow(tr, QStringLiteral("SELECT OBS, ESTADO, FOTO FROM BEM"));
    EXPECT_EQ(r.value(0).toString(), QStringLiteral("Linha um\nção"));
    EXPECT_EQ(r.value(1).toString(), QStringLiteral("Ruim"));
    QImage back;
    // The picture blob must hold image bytes that decode back to the original 20x10 size.
    EXPECT_TRUE(back.loadFromData(r.value(2).toByteArray()));
    EXPECT_EQ(back.size(), QSize(20, 10));
}
