/*
 * Lays out the settings form and moves values between its widgets and the settings store.
 * FormActivate has the store load its values, and show_settings copies them into the widgets;
 * saving goes the other way, through take_settings and then the store's own save. The structure
 * returned by controls() is the meeting point, so an editable setting needs a line in both
 * show_settings and take_settings. The constructor fills in no values, so FormActivate has to run
 * before the form is opened.
 */
#include "synchronizer/ui/settings_form.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <exception>

#include "synchronizer/ui/form_helpers.h"

namespace quilmora::ui {
namespace {

constexpr int kLeftColumn = 168;
constexpr int kRightColumn = 512;
constexpr int kEditHeight = 21;
// The right edge is 168 + 505 = 673, shared by senhaBD (512 + 161) and edtApelidoEmp (343 + 330).
constexpr int kLongEditWidth = 505;

// `right` is where the edit begins, not where the label ends: the label stops 5 pixels before it.
// For the left column at 168 it spans 3 to 163.
QLabel* label_ending_at(QWidget* form, const QString& text, int right, int top) {
    auto* label = new QLabel(text, form);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(right - 165, top, 160, kEditHeight);
    return label;
}

QLineEdit* edit(QWidget* form, const char* name, int left, int top, int width) {
    auto* e = new QLineEdit(form);
    e->setObjectName(name);
    e->setGeometry(left, top, width, kEditHeight);
    return e;
}

// A whole-number edit: digits only, as many as a whole number holds.
QLineEdit* number_edit(QWidget* form, const char* name, int left, int top, int width) {
    QLineEdit* e = edit(form, name, left, top, width);
    // Nine digits reach at most 999999999, which fits an int, while ten could pass 2147483647 and
    // make number_of return 0. Empty text is accepted. The validator limits typing only; setText
    // is not checked against it. The edit owns it and deletes it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), e));
    return e;
}

QLineEdit* password_edit(QWidget* form, const char* name, int left, int top, int width) {
    QLineEdit* e = edit(form, name, left, top, width);
    // Only the display is masked: text() still returns what was typed, and take_settings reads
    // that.
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QCheckBox* check_box(QWidget* form, const char* name, const QString& text, int left, int top) {
    auto* box = new QCheckBox(text, form);
    box->setObjectName(name);
    box->setGeometry(left, top, 150, 17);
    return box;
}

// fromStdString and toStdString both use UTF-8, so accented letters survive the way into the edit
// and back.
QString text_of(const std::string& value) { return QString::fromStdString(value); }
std::string value_of(const QLineEdit* e) { return e->text().toStdString(); }
// Writes plain digits without group separators, 1200 as "1200", so the text reads back through
// number_of.
QString number_text(int value) { return QString::number(value); }
// toInt returns 0 for text that is not a number, so a cleared interval edit reaches the store as
// 0.
int number_of(const QLineEdit* e) { return e->text().toInt(); }

}  // namespace

// The form keeps a reference, so the store has to outlive its use. The header gives the widget
// pointers no initial value: the constructor has to set each of them before show_settings or
// take_settings runs.
TfrmConfig::TfrmConfig(settings::SettingsStore& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setObjectName("frmConfig");
    setWindowTitle(QString::fromUtf8("Configuração de dados para  integração"));
    set_up_form(this, 721, 412);

    auto* btnsair = make_speed_button(this, "btnsair", {}, QStyle::SP_ArrowBack, {16, 16, 30, 30});
    btnsair->setToolTip("Voltar");
    auto* btnSalvar = make_speed_button(this, "btnSalvar", {}, QStyle::SP_DialogSaveButton, {56, 16, 30, 30});
    btnSalvar->setToolTip("Salvar");
    auto* btnCancelar = make_speed_button(this, "btnCancelar", {}, QStyle::SP_DialogCancelButton, {96, 16, 30, 30});
    btnCancelar->setToolTip("Cancelar");
    connect(btnsair, &QToolButton::clicked, this, &TfrmConfig::btnsairClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmConfig::btnSalvarClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmConfig::btnCancelarClick);

    // The edits in a column at the left; the second column of the intervals
    // and of the database and company rows at 512.
    label_ending_at(this, "Banco de dados:", kLeftColumn, 60);
    pathBDArdva_ = edit(this, "pathBDArdva", kLeftColumn, 60, kLongEditWidth);
    label_ending_at(this, "Usuario BD:", kLeftColumn, 84);
    usuarioBD_ = edit(this, "usuarioBD", kLeftColumn, 84, 150);
    label_ending_at(this, "Senha BD:", kRightColumn, 84);
    senhaBD_ = password_edit(this, "senhaBD", kRightColumn, 84, 161);
    label_ending_at(this, "ID Empresa:", kLeftColumn, 108);
    idEmpresa_ = edit(this, "idEmpresa", kLeftColumn, 108, 150);
    chkCodEmpArdeva_ = check_box(this, "chkCodEmpArdeva", "Codigo da empresa Ardeva", 343, 110);
    // This caption is longer than those of the other check boxes, which keep a width of 150. The
    // box ends at 343 + 165 = 508, just short of the edit at 512.
    chkCodEmpArdeva_->setFixedWidth(165);
    edtcodempardeva_ = number_edit(this, "edtcodempardeva", kRightColumn, 108, 80);
    label_ending_at(this, "ID Local:", kLeftColumn, 132);
    idLocal_ = edit(this, "idLocal", kLeftColumn, 132, 150);
    edtApelidoEmp_ = edit(this, "edtApelidoEmp", 343, 132, 330);
    label_ending_at(this, "Usuario:", kLeftColumn, 156);
    usuario_ = edit(this, "usuario", kLeftColumn, 156, 150);
    label_ending_at(this, "Senha:", kLeftColumn, 180);
    senha_ = password_edit(this, "senha", kLeftColumn, 180, 150);
    label_ending_at(this, "URL Base:", kLeftColumn, 204);
    urlBase_ = edit(this, "urlBase", kLeftColumn, 204, kLongEditWidth);
    urlBase2_ = edit(this, "urlBase2", kLeftColumn, 228, kLongEditWidth);
    urlBase3_ = edit(this, "urlBase3", kLeftColumn, 252, kLongEditWidth);
    urlBase4_ = edit(this, "urlBase4", kLeftColumn, 276, kLongEditWidth);

    label_ending_at(this, QString::fromUtf8("Get promoção ( seg. 300 ):"), kLeftColumn, 306);
    timerProm_ = number_edit(this, "timerProm", kLeftColumn, 306, 80);
    label_ending_at(this, "Get reenvio ( seg. 600 ):", kRightColumn, 306);
    timerReenvio_ = number_edit(this, "timerReenvio", kRightColumn, 306, 80);
    label_ending_at(this, "Post vendas ( seg. 90 ):", kLeftColumn, 332);
    timerVenda_ = number_edit(this, "timerVenda", kLeftColumn, 332, 80);
    label_ending_at(this, "Post fechamento ( seg. 660 ): ", kRightColumn, 332);
    timerFecha_ = number_edit(this, "timerFecha", kRightColumn, 332, 80);

    label_ending_at(this, "Ultimo Fechamento:", kLeftColumn, 361);
    edtDataUltFecha_ = new QDateEdit(this);
    edtDataUltFecha_->setObjectName("edtDataUltFecha");
    edtDataUltFecha_->setDisplayFormat("dd/MM/yyyy");
    edtDataUltFecha_->setReadOnly(true);
    edtDataUltFecha_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtDataUltFecha_->setGeometry(kLeftColumn, 361, 100, kEditHeight);
    chkGetPromo_ = check_box(this, "chkGetPromo", QString::fromUtf8("Ler promoções"), 343, 368);
    chkPostVenda_ = check_box(this, "chkPostVenda", "Enviar vendas", 496, 368);
}

void TfrmConfig::FormActivate() {
    // Load first, then show: the other way round, the edits would hold the values from before the
    // load. An exception from the load is not caught here and goes to the caller.
    settings_.LoadConfig();
    show_settings();
}

void TfrmConfig::btnSalvarClick() {
    // The store takes the edits before it writes, so it holds the user's values even when the
    // write throws. They stay there until the next load, on "Cancelar" or when the form is opened
    // again.
    take_settings();
    try {
        settings_.btnSalvarClick();
    } catch (const std::exception& e) {
        show_error(this, QString::fromStdString(e.what()));
        // Leaves before accept, which would end the exec() the main window is waiting in.
        return;
    }
    accept();
}

// Closes just as a successful save does, and the main window does not look at the result of
// exec(). Unsaved edits remain in the widgets only until the next FormActivate overwrites them.
void TfrmConfig::btnsairClick() { accept(); }

void TfrmConfig::btnCancelarClick() { FormActivate(); }

void TfrmConfig::show_settings() {
    const settings::Settings& s = settings_.controls();
    pathBDArdva_->setText(text_of(s.pathBDArdva));
    usuarioBD_->setText(text_of(s.usuarioBD));
    senhaBD_->setText(text_of(s.senhaBD));
    idEmpresa_->setText(text_of(s.idEmpresa));
    chkCodEmpArdeva_->setChecked(s.chkCodEmpArdeva);
    edtcodempardeva_->setText(text_of(s.edtcodempardeva));
    idLocal_->setText(text_of(s.idLocal));
    edtApelidoEmp_->setText(text_of(s.edtApelidoEmp));
    usuario_->setText(text_of(s.usuario));
    senha_->setText(text_of(s.senha));
    urlBase_->setText(text_of(s.urlBase));
    urlBase2_->setText(text_of(s.urlBase2));
    urlBase3_->setText(text_of(s.urlBase3));
    urlBase4_->setText(text_of(s.urlBase4));
    timerProm_->setText(number_text(s.timerProm));
    timerReenvio_->setText(number_text(s.timerReenvio));
    timerVenda_->setText(number_text(s.timerVenda));
    timerFecha_->setText(number_text(s.timerFecha));
    // Numbers that form no real day, such as 0/0/0, make an invalid QDate; setDate ignores it and
    // the edit keeps the day it showed before.
    edtDataUltFecha_->setDate(QDate(s.edtDataUltFecha.year, s.edtDataUltFecha.month, s.edtDataUltFecha.day));
    chkGetPromo_->setChecked(s.chkGetPromo);
    chkPostVenda_->setChecked(s.chkPostVenda);
}

// The last closing date is read-only here: the store keeps the one it has.
void TfrmConfig::take_settings() {
    // It has to be a reference: the assignments below change the store's own values, and with a
    // copy the save would not see them.
    settings::Settings& s = settings_.controls();
    s.pathBDArdva = value_of(pathBDArdva_);
    s.usuarioBD = value_of(usuarioBD_);
    s.senhaBD = value_of(senhaBD_);
    s.idEmpresa = value_of(idEmpresa_);
    s.chkCodEmpArdeva = chkCodEmpArdeva_->isChecked();
    // Kept as text although its edit takes digits only, so leading zeros survive: "007" stays
    // "007". The intervals go through an int, where "0090" becomes 90.
    s.edtcodempardeva = value_of(edtcodempardeva_);
    s.idLocal = value_of(idLocal_);
    s.edtApelidoEmp = value_of(edtApelidoEmp_);
    s.usuario = value_of(usuario_);
    s.senha = value_of(senha_);
    s.urlBase = value_of(urlBase_);
    s.urlBase2 = value_of(urlBase2_);
    s.urlBase3 = value_of(urlBase3_);
    s.urlBase4 = value_of(urlBase4_);
    s.timerProm = number_of(timerProm_);
    s.timerReenvio = number_of(timerReenvio_);
    s.timerVenda = number_of(timerVenda_);
    s.timerFecha = number_of(timerFecha_);
    s.chkGetPromo = chkGetPromo_->isChecked();
    s.chkPostVenda = chkPostVenda_->isChecked();
}

}  // namespace quilmora::ui
