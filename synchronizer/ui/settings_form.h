#pragma once
// TfrmConfig, the settings form: the values of configAPI.ini in edits and
// check boxes. The settings store holds the values the jobs read; the form
// shows them, hands the user's changes to the store on "Salvar" and takes the
// file's values again on "Cancelar" and each time it opens.

#include <QDialog>

#include "synchronizer/settings/settings.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;

namespace quilmora::ui {

class TfrmConfig final : public QDialog {
    Q_OBJECT

public:
    explicit TfrmConfig(settings::SettingsStore& settings, QWidget* parent = nullptr);

    // The file's values into the store and the form; the form always opens
    // with them.
    void FormActivate();

    // "Salvar": the form's values into the store, which writes every key; the
    // form closes. A file that cannot be written is shown in a message box
    // and the form stays open with the user's values.
    void btnSalvarClick();
    // "Voltar": closes the form without writing.
    void btnsairClick();
    // "Cancelar": the file's values again; the form stays open.
    void btnCancelarClick();

private:
    void show_settings();
    void take_settings();

    settings::SettingsStore& settings_;
    QLineEdit* pathBDArdva_;
    QLineEdit* usuarioBD_;
    QLineEdit* senhaBD_;
    QLineEdit* idEmpresa_;
    QCheckBox* chkCodEmpArdeva_;
    QLineEdit* edtcodempardeva_;
    QLineEdit* idLocal_;
    QLineEdit* edtApelidoEmp_;
    QLineEdit* usuario_;
    QLineEdit* senha_;
    QLineEdit* urlBase_;
    QLineEdit* urlBase2_;
    QLineEdit* urlBase3_;
    QLineEdit* urlBase4_;
    QLineEdit* timerProm_;
    QLineEdit* timerReenvio_;
    QLineEdit* timerVenda_;
    QLineEdit* timerFecha_;
    QDateEdit* edtDataUltFecha_;
    QCheckBox* chkGetPromo_;
    QCheckBox* chkPostVenda_;
};

}  // namespace quilmora::ui
