/*
 * Exercises the test pages on promotion tables filled from JSON text. A click on a button opens
 * the next level from the current row of the grid above: promotions, their detail, the condition
 * or benefit groups, and the articles of a group. The pages and the fixture share the same tables,
 * so a test can load the first one directly and watch the grids follow. The last test checks what
 * show_state puts into the fields.
 */
#include "synchronizer/ui/test_pages.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "synchronizer/json/json_to_dataset.h"
#include "tests/support/widget_test_support.h"

namespace quilmora::ui {
namespace {

using testing_support::control;

// Two promotions; the second has two condition groups.
const char* const kTwoPromotions = R"([
 {"id":101,"titulo":"Leve 3 pague 2","tipo":"Lleva_paga",
  "detalles":{"condiciones":{"grupos":[{"cantidad":3,"articulos":[{"nombre":"Arroz","codigoBarras":"7890001"}]}]},
              "beneficios":{"grupos":[{"cantidad":1,"articulos":[{"nombre":"Arroz","codigoBarras":"7890001"}]}]},
              "precio":0}},
 {"id":102,"titulo":"Café e leite","tipo":"Precio_fijo",
  "detalles":{"condiciones":{"grupos":[{"cantidad":2,"articulos":[{"nombre":"Café","codigoBarras":"7890002"}]},
                                       {"cantidad":1,"articulos":[{"nombre":"Leite","codigoBarras":"7890003"},
                                                                  {"nombre":"Leite desnatado","codigoBarras":"7890004"}]}]},
              "beneficios":{"grupos":[{"cantidad":1,"articulos":[{"nombre":"Açúcar","codigoBarras":"7890005"}]}]},
              "precio":10}}
])";

class TestPagesTest : public ::testing::Test {
protected:
    TestPagesTest() {
        host.resize(813, 620);
        pages->resize(813, 620);
        host.show();
    }
    // The pages are searched by object name, so these names must match the ones the widgets carry.
    QTableView& grid(const char* name) { return control<QTableView>(*pages, name); }
    void click(const char* name) { control<QPushButton>(*pages, name).click(); }
    // The user selects a row of a grid.
    void select(const char* name, int row) {
        // Moving the current index is what a click on a row does, and the buttons work from the
        // row that is current.
        QTableView& view = grid(name);
        view.setCurrentIndex(view.model()->index(row, 0));
    }
    QString cell(const char* name, int row, const char* field) {
        const QAbstractItemModel& model = *grid(name).model();
        // The column is found by its header text, so the tests do not depend on the order of the
        // fields. An unknown field gives a text that no expected value equals, which makes the
        // check fail with the field's name in its message.
        for (int c = 0; c < model.columnCount(); ++c) {
            if (model.headerData(c, Qt::Horizontal).toString() == field) return model.index(row, c).data().toString();
        }
        return "(no field " + QString(field) + ")";
    }
    int rows(const char* name) { return grid(name).model()->rowCount(); }
    QString memoItem() { return control<QPlainTextEdit>(*pages, "memoItem").toPlainText(); }

    // The tables are declared before the host and so outlive it. The pages are a child of the
    // host, which deletes them; the plain pointer must not be deleted here.
    QApplication& qt = testing_support::qt_application();
    promotions::JsonTables tables;
    QWidget host;
    TestPages* pages = new TestPages(tables, &host);
};

TEST_F(TestPagesTest, DetalheItemOpensTheLevelsOfTheRowsTheUserSelected) {
    json::JsonToDataset(tables.tblJson1, kTwoPromotions);
    ASSERT_EQ(rows("grid1"), 2);
    EXPECT_EQ(grid("grid1").currentIndex().row(), 0);  // the grid stands where the table stands

    // The second row is chosen because the first is current after loading: a button that ignored
    // the selection would open promotion 101.
    select("grid1", 1);
    click("Button2");
    EXPECT_EQ(rows("grid2"), 1);
    // Promotion 101 has a price of 0, so the 10 proves that the detail belongs to 102.
    EXPECT_EQ(cell("grid2", 0, "precio"), "10");
    // The field holds a single object, and the memo shows it in brackets as a list of one. The
    // articles further down are a list already and appear without added brackets.
    EXPECT_EQ(memoItem(), QString::fromStdString("[" + tables.tblJson1.text("detalles") + "]"));

    click("Button3");  // the condition groups of promotion 102
    ASSERT_EQ(rows("DBGrid1"), 2);
    select("DBGrid1", 1);
    click("Button8");  // the articles of the second group, which the storage does not write
    ASSERT_EQ(rows("DBGrid2"), 2);
    EXPECT_EQ(cell("DBGrid2", 1, "nombre"), "Leite desnatado");
    EXPECT_EQ(memoItem(), QString::fromStdString(tables.tblJson3.text("articulos")));

    // The benefit groups replace the condition groups in the same grid, so its rows go from 2 to
    // 1. The single row is used by the next click without a selection.
    click("Button4");  // the benefit groups
    ASSERT_EQ(rows("DBGrid1"), 1);
    click("Button8");
    ASSERT_EQ(rows("DBGrid2"), 1);
    EXPECT_EQ(cell("DBGrid2", 0, "nombre"), QString::fromUtf8("Açúcar"));
}

TEST_F(TestPagesTest, AnEmptyPromotionTableOpensAnEmptyDetail) {
    json::JsonToDataset(tables.tblJson1, "[]");
    click("Button2");
    // An empty list still has to open the detail table, with no rows in it.
    EXPECT_TRUE(tables.tblJson2.active());
    EXPECT_EQ(rows("grid2"), 0);
}

TEST_F(TestPagesTest, AFailingStepIsShownInAMessageBox) {
    // A condition side whose group "array" is an object.
    json::JsonToDataset(tables.tblJson1,
                              R"([{"id":1,"detalles":{"condiciones":{"grupos":{"cantidad":1}},"beneficios":{}}}])");
    // This step has to work without a message, since the box is only awaited from here on; the one
    // that is caught then comes from Button3.
    click("Button2");
    QString shown;
    testing_support::close_next_message_box(shown);
    click("Button3");
    EXPECT_FALSE(shown.isEmpty());
}

TEST_F(TestPagesTest, TheGuideShowsTheJobsSettingsAndTextsWithThePasswordMasked) {
    settings::Settings settings;
    settings.idEmpresa = "5";
    settings.idLocal = "1";
    settings.usuario = "loja";
    settings.senha = "segredo";
    scheduler::Diagnostics diagnostics;
    diagnostics.mmoRequest = "{\"numero\":\"1\"}";
    diagnostics.mmoResult = "HTTP/1.1 400 Bad Request";
    diagnostics.mmoErro = "400\r\n";
    pages->show_state(settings, diagnostics);
    EXPECT_EQ(control<QLineEdit>(*pages, "edtidEmpresa").text(), "5");
    // This edit shows idLocal. The two ids differ, 5 and 1, so mixing them up would be seen.
    EXPECT_EQ(control<QLineEdit>(*pages, "edtidCaja").text(), "1");
    const QLineEdit& senha = control<QLineEdit>(*pages, "edtSenha");
    // The echo mode changes only what is drawn; text() still gives the real password.
    EXPECT_EQ(senha.text(), "segredo");
    EXPECT_EQ(senha.echoMode(), QLineEdit::Password);
    EXPECT_TRUE(senha.isReadOnly());
    EXPECT_EQ(control<QPlainTextEdit>(*pages, "mmoRequest").toPlainText(), "{\"numero\":\"1\"}");
    EXPECT_EQ(control<QPlainTextEdit>(*pages, "mmoResult").toPlainText(), "HTTP/1.1 400 Bad Request");
    // The text edit turns the carriage return and line feed into one line break, which reads back
    // as a plain line feed.
    EXPECT_EQ(control<QPlainTextEdit>(*pages, "mmoErro").toPlainText(), "400\n");
    EXPECT_EQ(control<QPushButton>(*pages, "btnGetPromocoes").text(), QString::fromUtf8("getPromoções"));
}

}  // namespace
}  // namespace quilmora::ui
