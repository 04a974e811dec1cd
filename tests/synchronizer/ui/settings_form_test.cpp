/*
 * Drives the settings dialog through its own widgets over an ini file in a temporary folder. The
 * fixture writes the file first and then activates the form, so the edits start from known values.
 * From there values go from an edit through "Salvar" into the file, or are thrown away by
 * "Cancelar" and "Voltar". The tests judge the result on the file's text, on a second store that
 * loads it, or on what the edits show afterwards.
 */
#include "synchronizer/ui/settings_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "common/encoding.h"
#include "tests/support/temp_folder.h"
#include "tests/support/widget_test_support.h"

namespace quilmora::ui {
namespace {

using testing_support::control;
using testing_support::read_file;

class SettingsFormTest : public ::testing::Test {
protected:
    // The file must be written before FormActivate, which takes the values into the edits. Two
    // entries serve particular tests: the timerVenda of 0 has to show as 90, and OUTRA has to
    // survive a save although it is none of the form's settings.
    SettingsFormTest() {
        testing_support::write_settings(folder.path(), {{"URLBASE", "http://primeira/"},
                                                        {"timerVenda", "0"},
                                                        {"SENHA", "segredo"},
                                                        {"OUTRA", "chave de outro programa"}});
        form.FormActivate();
        form.show();
    }
    std::filesystem::path ini() const { return folder.path() / "configAPI.ini"; }
    QLineEdit& edit(const char* name) { return control<QLineEdit>(form, name); }
    void click(const char* name) { control<QToolButton>(form, name).click(); }

    // The order of these members matters: Qt needs its application before a widget is built, the
    // store needs the folder's path, and the form is built on the store. Destruction runs the
    // other way, so the form goes first.
    QApplication& qt = testing_support::qt_application();
    testing_support::TempFolder folder;
    settings::SettingsStore settings{folder.with_separator()};
    TfrmConfig form{settings};
};

TEST_F(SettingsFormTest, CaptionSizeAndControlsAtTheirPlaces) {
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Configuração de dados para  integração"));
    EXPECT_EQ(form.size(), QSize(721, 412));
    const struct {
        const char* name;
        QRect place;
        QString hint;
    } buttons[] = {{"btnsair", {16, 16, 30, 30}, "Voltar"},
                   {"btnSalvar", {56, 16, 30, 30}, "Salvar"},
                   {"btnCancelar", {96, 16, 30, 30}, "Cancelar"}};
    for (const auto& b : buttons) {
        const QToolButton& button = control<QToolButton>(form, b.name);
        EXPECT_EQ(button.geometry(), b.place) << b.name;
        EXPECT_EQ(button.toolTip(), b.hint) << b.name;
        EXPECT_FALSE(button.icon().isNull()) << b.name;
    }
    // Edits in a column at 168, the database path and the base URLs 505 wide;
    // the intervals in two columns at 168 and 512.
    for (const char* name : {"pathBDArdva", "urlBase", "urlBase2", "urlBase3", "urlBase4"}) {
        EXPECT_EQ(edit(name).x(), 168) << name;
        EXPECT_EQ(edit(name).width(), 505) << name;
    }
    for (const char* name : {"idEmpresa", "idLocal", "usuario", "senha", "usuarioBD", "timerProm", "timerVenda"}) {
        EXPECT_EQ(edit(name).x(), 168) << name;
    }
    EXPECT_EQ(edit("timerReenvio").x(), 512);
    EXPECT_EQ(edit("timerFecha").x(), 512);
    // Only the relation is checked here: the edit starts right of idLocal's last pixel and shares
    // its top line.
    EXPECT_GT(edit("edtApelidoEmp").x(), edit("idLocal").geometry().right());
    EXPECT_EQ(edit("edtApelidoEmp").y(), edit("idLocal").y());

    QStringList labels;
    for (const QLabel* label : form.findChildren<QLabel*>()) labels << label->text();
    // The list compares whole strings, so the blanks inside the brackets and the one after "660 ):
    // " are part of what is expected.
    for (const char* text : {"Banco de dados:", "ID Empresa:", "ID Local:", "Usuario:", "Senha:", "URL Base:",
                             "Get promoção ( seg. 300 ):", "Get reenvio ( seg. 600 ):",
                             "Post fechamento ( seg. 660 ): ", "Post vendas ( seg. 90 ):", "Ultimo Fechamento:"}) {
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    }

    const QDateEdit& last_closing = control<QDateEdit>(form, "edtDataUltFecha");
    EXPECT_EQ(last_closing.pos(), QPoint(168, 361));
    EXPECT_TRUE(last_closing.isReadOnly());
    EXPECT_EQ(last_closing.text(), "01/11/2020");
    const struct {
        const char* name;
        QString text;
        QPoint place;
        bool checked;
    } boxes[] = {{"chkGetPromo", QString::fromUtf8("Ler promoções"), {343, 368}, true},
                 {"chkPostVenda", "Enviar vendas", {496, 368}, true},
                 {"chkCodEmpArdeva", "Codigo da empresa Ardeva", {343, 110}, false}};
    for (const auto& b : boxes) {
        const QCheckBox& box = control<QCheckBox>(form, b.name);
        EXPECT_EQ(box.text(), b.text) << b.name;
        EXPECT_EQ(box.pos(), b.place) << b.name;
        EXPECT_EQ(box.isChecked(), b.checked) << b.name;
    }
    // The file's 0 shows as the default; the file keeps its 0 until "Salvar".
    EXPECT_EQ(edit("timerVenda").text(), "90");
}

TEST_F(SettingsFormTest, PasswordsAreMasked) {
    // The constructor gives no database password. With an empty edit the shown and the real text
    // would be equal and the last check below would fail, so a text is put in first.
    edit("senhaBD").setText("banco");
    for (const char* name : {"senha", "senhaBD"}) {
        QLineEdit& password = edit(name);
        EXPECT_EQ(password.echoMode(), QLineEdit::Password) << name;
        // One mask character stands for each character of the password: "banco" shows as five of
        // them.
        EXPECT_EQ(password.displayText().size(), password.text().size()) << name;
        EXPECT_NE(password.displayText(), password.text()) << name;
    }
}

TEST_F(SettingsFormTest, WholeNumberEditsTakeDigitsOnly) {
    for (const char* name : {"timerProm", "timerReenvio", "timerFecha", "timerVenda", "edtcodempardeva"}) {
        QLineEdit& e = edit(name);
        e.clear();
        // Key events are needed, because setText puts a text in without asking a validator. Of the
        // seven keys typed only 4, 5 and 6 may arrive; the letter, the signs and the blank are
        // dropped.
        QTest::keyClicks(&e, "4a5-,6 ");
        EXPECT_EQ(e.text(), "456") << name;
    }
}

TEST_F(SettingsFormTest, SalvarWritesEveryKeyAndCloses) {
    edit("urlBase").setText("http://nova/");
    edit("timerVenda").setText("45");
    edit("senha").setText("nova senha");
    edit("edtApelidoEmp").setText("Loja São João");
    control<QCheckBox>(form, "chkGetPromo").setChecked(false);
    click("btnSalvar");
    EXPECT_TRUE(form.isHidden());
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // The file is in code page 1252 while the literals here are UTF-8, so without the conversion
    // "São João" would not be found.
    const std::string file = common::cp1252_to_utf8(read_file(ini()));
    // The line end belongs to each expected text: "timerVenda=45" alone would also match a value
    // of 450.
    for (const char* line : {"URLBASE=http://nova/\r\n", "timerVenda=45\r\n", "chkGetPromo=NAO\r\n",
                             "chkPostVenda=SIM\r\n", "chkCodEmpArdeva=NAO\r\n", "DataUltFecha=01/11/2020\r\n",
                             "edtApelidoEmp=Loja São João\r\n", "OUTRA=chave de outro programa\r\n"}) {
        EXPECT_NE(file.find(line), std::string::npos) << line;
    }
    // The password must not stand in the file as typed, yet loading has to give it back. A second
    // store does the loading, so the value can only come from the file and not from what the
    // form's store still holds.
    EXPECT_EQ(file.find("nova senha"), std::string::npos);
    settings::SettingsStore again{folder.with_separator()};
    again.LoadConfig();
    EXPECT_EQ(again.controls().senha, "nova senha");
}

TEST_F(SettingsFormTest, CancelarTakesTheFileAgainAndVoltarClosesWithoutWriting) {
    const std::string before = read_file(ini());
    edit("urlBase").setText("http://nao-salva/");
    click("btnCancelar");
    // "Cancelar" reloads the edits but leaves the form open; "Voltar" below closes it.
    EXPECT_FALSE(form.isHidden());
    EXPECT_EQ(edit("urlBase").text(), "http://primeira/");

    edit("urlBase").setText("http://nao-salva/");
    click("btnsair");
    EXPECT_TRUE(form.isHidden());
    // The whole content is compared, so even a rewrite with the same values in another layout
    // would be noticed.
    EXPECT_EQ(read_file(ini()), before);
    form.FormActivate();  // as the form opens the next time
    EXPECT_EQ(edit("urlBase").text(), "http://primeira/");
}

TEST_F(SettingsFormTest, ASaveThatFailsShowsTheErrorAndKeepsTheFormWithTheUsersValues) {
    const std::string before = read_file(ini());
    std::filesystem::create_directory(folder.path() / "configAPI.ini.tmp");  // in the way of the new file
    edit("urlBase").setText("http://nova/");
    QString shown;
    // This has to be set up before the click: the click returns only once the message box is
    // closed.
    testing_support::close_next_message_box(shown);
    click("btnSalvar");
    EXPECT_TRUE(shown.contains("configAPI.ini")) << shown.toStdString();
    // After a failed save the form stays open with the new URL in the edit, so the user can try
    // again, and the old file is unchanged.
    EXPECT_FALSE(form.isHidden());
    EXPECT_EQ(edit("urlBase").text(), "http://nova/");
    EXPECT_EQ(read_file(ini()), before);
}

}  // namespace
}  // namespace quilmora::ui
