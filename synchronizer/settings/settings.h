#pragma once
// The synchronizer's settings: the file configAPI.ini in the program's folder
// and the in-memory values every job reads (the settings form's controls).

#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "common/dates.h"
#include "synchronizer/settings/protected_text.h"

namespace quilmora::settings {

inline constexpr const char* kSettingsFileName = "configAPI.ini";
inline constexpr const char* kSettingsSection = "CONF";

inline constexpr int kDefaultTimerProm = 300;
inline constexpr int kDefaultTimerReenvio = 600;
inline constexpr int kDefaultTimerFecha = 660;
inline constexpr int kDefaultTimerVenda = 90;
// The last closing date of a settings file that holds none.
inline constexpr common::Date kDefaultDataUltFecha{2020, 11, 1};
// The last closing date that stands for "no closing sent yet": the first post
// the service accepts moves it to that post's day, so the daily closings start
// from there.
inline constexpr common::Date kFirstPostSetsDataUltFecha{2020, 1, 1};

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
    common::Date edtDataUltFecha = kDefaultDataUltFecha;
    std::string usuarioBD;
    std::string senhaBD;
    // The password in the file was protected on another computer (a program
    // folder copied to a new one): it cannot be opened here, reads as empty
    // and must be typed again; nothing may be sent with it.
    bool senhaDeOutroComputador = false;
    bool senhaBDDeOutroComputador = false;
    // The password is sealed under the key file, which cannot be used as it
    // is: what is wrong with it ("configAPI.key está vazia"). As one of
    // another computer, it reads as empty, is kept, and nothing may be sent
    // with it. Empty otherwise.
    std::string problemaChaveSenha;
    std::string problemaChaveSenhaBD;
};

// How the text of a key in the file stands for its member of Settings, and
// how a save writes the member. A key that is missing reads as an empty text.
enum class SettingForm {
    Text,            // the text as it is
    Digits,          // the digits of the text, as its whole-number edit keeps them
    Interval,        // seconds: the digits; 0 (also no digits) gives the member's
                     // default, in memory only
    CheckedBySim,    // checked only by "SIM"; written "SIM" or "NAO"
    UncheckedByNao,  // unchecked only by "NAO"; written "SIM" or "NAO"
    Date,            // "DD/MM/AAAA"; a text that is no date gives the member's default
    Password,        // in a protected form (protected_text.h); see SettingsStore
};

// One key of the section [CONF]. The flags compare case-sensitively; the
// defaults are the members' values in a default Settings.
struct SettingKey {
    const char* name;  // spelled as the file has it
    SettingForm form;
    std::variant<std::string Settings::*, int Settings::*, bool Settings::*, common::Date Settings::*> member;
    // Password only: set when the file's password was protected on another
    // computer, and when the key file it is sealed under cannot be used.
    bool Settings::*sealedElsewhere = nullptr;
    std::string Settings::*keyProblem = nullptr;
};

// Every key of the settings file, in the order a save appends the missing
// ones. Loading and saving both walk this table.
const std::vector<SettingKey>& settings_keys();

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
    // another computer reads as empty with its flag set (one whose key file
    // cannot be used, with the key's problem).
    void LoadConfig();

    // Writes every key from the controls, passwords protected, replacing keys
    // in place and keeping every other line of the file. A password protected
    // on another computer (or under a key file that cannot be used) and left
    // empty is kept as it is in the file, until one is typed. Throws
    // SettingsError.
    void btnSalvarClick();

    // Protects, in place, the passwords of the file that are plain (as an
    // installer writes them) or protected in an older form; no other key is
    // touched and the file is written only when one of them changed. Returns
    // the keys protected. Throws SettingsError.
    std::vector<std::string> protege_senhas();

    // Makes the passwords' key file private again when its group or others
    // may read it (protected_text.h, make_key_private); the sentence that says
    // so, to be recorded, or nothing when nothing was changed.
    std::string protege_chave() const;

    // Moves the last closing date to `DataIn` ("DD/MM/AAAA") and writes that
    // key alone. Throws common::ConversionError for a text that is not a date and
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
    // The passwords as last read or written, by key name.
    std::map<std::string, StoredPassword> loaded_passwords_;
};

}  // namespace quilmora::settings
