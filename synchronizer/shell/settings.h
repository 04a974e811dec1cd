#pragma once
// The synchronizer's settings: the file configAPI.ini in the program's folder
// and the in-memory values every job reads (the settings form's controls).

#include <stdexcept>
#include <string>
#include <vector>

#include "common/dates.h"
#include "synchronizer/shell/protected_text.h"

namespace shell {

inline constexpr const char* kSettingsFileName = "configAPI.ini";
inline constexpr const char* kSettingsSection = "CONF";

inline constexpr int kDefaultTimerProm = 300;
inline constexpr int kDefaultTimerReenvio = 600;
inline constexpr int kDefaultTimerFecha = 660;
inline constexpr int kDefaultTimerVenda = 90;
inline constexpr zel::Date kDefaultDataUltFecha{2020, 11, 1};

struct Settings {
    std::string pathBDArdva;
    std::string idEmpresa;
    std::string idLocal;
    std::string usuario;
    std::string senha;
    std::string urlBase;
    std::string urlBase2;
    std::string urlBase3;
    std::string urlBase4;
    int timerProm = kDefaultTimerProm;
    int timerReenvio = kDefaultTimerReenvio;
    int timerFecha = kDefaultTimerFecha;
    int timerVenda = kDefaultTimerVenda;
    bool chkCodEmpArdeva = false;
    std::string edtcodempardeva;  // digits only, like its whole-number edit
    std::string edtApelidoEmp;
    bool chkGetPromo = true;
    bool chkPostVenda = true;
    zel::Date edtDataUltFecha = kDefaultDataUltFecha;
    std::string usuarioBD;
    std::string senhaBD;
    // The password in the file was protected on another computer (a program
    // folder copied to a new one): it cannot be opened here, reads as empty
    // and must be typed again; nothing may be sent with it.
    bool senhaDeOutroComputador = false;
    bool senhaBDDeOutroComputador = false;
};

// The settings file cannot be written; the in-memory settings are unchanged.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SettingsStore {
public:
    // `programFolder` ends with the path separator.
    explicit SettingsStore(const std::string& programFolder);

    // Reads every key into the controls: a missing file or key gives the
    // defaults, an interval of 0 its default (in memory only), a password in
    // no protected form is taken as the plain password, and one protected on
    // another computer reads as empty with its flag set.
    void LoadConfig();

    // Writes every key from the controls, passwords protected, replacing keys
    // in place and keeping every other line of the file. A password protected
    // on another computer and left empty is kept as it is in the file, until
    // one is typed. Throws SettingsError.
    void btnSalvarClick();

    // Protects, in place, the passwords of the file that are plain (as an
    // installer writes them) or protected in an older form; no other key is
    // touched and the file is written only when one of them changed. Returns
    // the keys protected. Throws SettingsError.
    std::vector<std::string> protege_senhas();

    // Moves the last closing date to `DataIn` ("DD/MM/AAAA") and writes that
    // key alone. Throws zel::ConversionError for a text that is not a date and
    // SettingsError when the file cannot be written (the date then stays).
    void SalvaUltFecha(const std::string& DataIn);

    Settings& controls() { return controls_; }
    const Settings& controls() const { return controls_; }
    const std::string& file_path() const { return path_; }

private:
    // A password as read from the file: its stored text and what it stands for.
    struct StoredPassword {
        std::string stored;
        OpenedText opened;
    };

    StoredPassword read_password(const std::string& stored) const;
    std::string stored_form(const StoredPassword& loaded, const std::string& current) const;

    std::string folder_;
    std::string path_;
    Settings controls_;
    StoredPassword loaded_senha_;
    StoredPassword loaded_senhabd_;
};

}  // namespace shell
