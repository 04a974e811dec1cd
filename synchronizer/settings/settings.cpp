/*
 * Moves the settings between the INI file and the in-memory controls by walking one table, whose
 * entries tie a key name to a form and a pointer to a Settings member. The form picks the
 * conversion in read_key and written_text; passwords go through read_password and stored_form
 * instead, with loaded_passwords_ holding their stored text between a load and a save. LoadConfig
 * has to run before btnSalvarClick, which writes every key and would otherwise put the defaults
 * over the file's values. Each write starts from a fresh read of the file, so other lines changed
 * on disk since the load are kept.
 */
#include "synchronizer/settings/settings.h"

#include <climits>
#include <map>
#include <stdexcept>
#include <variant>

#include "common/errors.h"
#include "common/files.h"
#include "synchronizer/settings/ini_file.h"
#include "synchronizer/settings/protected_text.h"

namespace quilmora::settings {
namespace {

// The file is Windows-1252 text, or UTF-8 after a byte-order mark; the
// program works in UTF-8, and a rewrite keeps the file's form.
IniFile read_ini(const std::string& path) { return IniFile::from_bytes(common::read_file(path).value_or("")); }

// Writes through a temporary file and a rename, so the settings file is never
// left half written.
void write_ini(const std::string& path, const IniFile& ini) {
    std::string reason;
    if (!common::replace_file(path, ini.to_bytes(), &reason)) {
        throw SettingsError("Não foi possível gravar o arquivo de configuração " + path +
                            (reason.empty() ? "" : ": " + reason));
    }
}

std::string digits_of(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits;
}

// A whole-number edit keeps the digits of the value; 0 (also no digits at all)
// gives the interval's default.
int interval_of(const std::string& text, int fallback) {
    // Before each step value is at most INT_MAX, so one more digit cannot overflow a long long;
    // the early return caps "99999999999" at INT_MAX. Signs and points are dropped with the other
    // characters: "-5" gives 5 and "1.5" gives 15.
    long long value = 0;
    for (char c : digits_of(text)) {
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return value == 0 ? fallback : static_cast<int>(value);
}

const char* check_text(bool checked) { return checked ? "SIM" : "NAO"; }

template <class T>
using Member = T Settings::*;

// These helpers bind each form to the one member type it works with, so a table line that pairs a
// form with a member of another type does not compile.
SettingKey text(const char* name, Member<std::string> member) { return {name, SettingForm::Text, member}; }
SettingKey digits(const char* name, Member<std::string> member) { return {name, SettingForm::Digits, member}; }
SettingKey interval(const char* name, Member<int> member) { return {name, SettingForm::Interval, member}; }
SettingKey checked_by_sim(const char* name, Member<bool> member) { return {name, SettingForm::CheckedBySim, member}; }
SettingKey unchecked_by_nao(const char* name, Member<bool> member) {
    return {name, SettingForm::UncheckedByNao, member};
}
SettingKey date(const char* name, Member<common::Date> member) { return {name, SettingForm::Date, member}; }
SettingKey password(const char* name, Member<std::string> member, Member<bool> sealedElsewhere,
                    Member<std::string> keyProblem) {
    return {name, SettingForm::Password, member, sealedElsewhere, keyProblem};
}

// A password that cannot be opened here: read as empty, kept as stored.
bool unopened(SealState state) { return state == SealState::SealedElsewhere || state == SealState::KeyUnusable; }

// The flags of `key` in `s` from what its stored form stands for.
void set_flags(const SettingKey& key, const OpenedText& opened, Settings& s) {
    // Only password() fills these two pointers; for a key of another form they are null and must
    // not be followed. Both flags are overwritten each time, so a password that opens clears what
    // an earlier one left.
    s.*key.sealedElsewhere = opened.state == SealState::SealedElsewhere;
    s.*key.keyProblem = opened.key_problem;
}

template <class T>
T& member_of(const SettingKey& key, Settings& s) {
    // std::get throws when T is not the type the key holds, so the T in each case of read_key and
    // written_text has to match the helper that builds that form.
    return s.*std::get<Member<T>>(key.member);
}
template <class T>
const T& member_of(const SettingKey& key, const Settings& s) {
    return s.*std::get<Member<T>>(key.member);
}

// Sets the member of `key` from the file's text; not for passwords.
void read_key(const SettingKey& key, const std::string& text, Settings& s) {
    // Supplies each member's own fallback: an interval of "0" becomes 300 for timerProm but 90 for
    // timerVenda.
    static const Settings defaults;
    switch (key.form) {
        case SettingForm::Text:
            member_of<std::string>(key, s) = text;
            break;
        case SettingForm::Digits:
            member_of<std::string>(key, s) = digits_of(text);
            break;
        case SettingForm::Interval:
            member_of<int>(key, s) = interval_of(text, member_of<int>(key, defaults));
            break;
        // A missing key arrives as an empty text, which unchecks this form and checks
        // UncheckedByNao, in line with the members' defaults.
        case SettingForm::CheckedBySim:
            member_of<bool>(key, s) = text == "SIM";
            break;
        case SettingForm::UncheckedByNao:
            member_of<bool>(key, s) = text != "NAO";
            break;
        case SettingForm::Date:
            member_of<common::Date>(key, s) =
                common::parse_short_date(text).value_or(member_of<common::Date>(key, defaults));
            break;
        case SettingForm::Password:
            break;
    }
}

// The text a save writes for the member of `key`; not for passwords.
std::string written_text(const SettingKey& key, const Settings& s) {
    switch (key.form) {
        case SettingForm::Text:
            return member_of<std::string>(key, s);
        case SettingForm::Digits:
            // Filtered again on the way out, since the control is a plain string that may hold
            // anything: "12-A" is written as "12".
            return digits_of(member_of<std::string>(key, s));
        case SettingForm::Interval:
            return std::to_string(member_of<int>(key, s));
        case SettingForm::CheckedBySim:
        case SettingForm::UncheckedByNao:
            return check_text(member_of<bool>(key, s));
        case SettingForm::Date:
            return common::short_date(member_of<common::Date>(key, s));
        case SettingForm::Password:
            break;
    }
    return {};
}

// Finds the entry by comparing member pointers; get_if gives null for entries of other types,
// which are passed over. The throw can only mean that the table has no line for the member.
const SettingKey& key_of(Member<common::Date> member) {
    for (const SettingKey& key : settings_keys()) {
        const auto* date_member = std::get_if<Member<common::Date>>(&key.member);
        if (date_member && *date_member == member) return key;
    }
    throw std::logic_error("no settings key for the member");
}

}  // namespace

const std::vector<SettingKey>& settings_keys() {
    // Built at the first call and kept for the rest of the program, so references to its entries,
    // such as the one key_of returns, stay valid. A new setting needs its line here to be loaded
    // and saved.
    static const std::vector<SettingKey> keys{
        text("PATH ARDEVA", &Settings::pathBDArdva),
        text("IDEMRPESA", &Settings::idEmpresa),
        text("IDLOCAL", &Settings::idLocal),
        text("USUARIO", &Settings::usuario),
        password("SENHA", &Settings::senha, &Settings::senhaDeOutroComputador, &Settings::problemaChaveSenha),
        text("URLBASE", &Settings::urlBase),
        text("URLBASE2", &Settings::urlBase2),
        text("URLBASE3", &Settings::urlBase3),
        text("URLBASE4", &Settings::urlBase4),
        checked_by_sim("chkCodEmpArdeva", &Settings::chkCodEmpArdeva),
        unchecked_by_nao("chkPostVenda", &Settings::chkPostVenda),
        unchecked_by_nao("chkGetPromo", &Settings::chkGetPromo),
        digits("edtcodempardeva", &Settings::edtcodempardeva),
        text("edtApelidoEmp", &Settings::edtApelidoEmp),
        interval("timerProm", &Settings::timerProm),
        interval("timerReenvio", &Settings::timerReenvio),
        interval("timerFecha", &Settings::timerFecha),
        interval("timerVenda", &Settings::timerVenda),
        date("DataUltFecha", &Settings::edtDataUltFecha),
        text("USUARIOBD", &Settings::usuarioBD),
        password("SENHABD", &Settings::senhaBD, &Settings::senhaBDDeOutroComputador, &Settings::problemaChaveSenhaBD),
    };
    return keys;
}

SettingsStore::SettingsStore(const std::string& programFolder)
    : folder_(programFolder), path_(programFolder + kSettingsFileName) {}

SettingsStore::StoredPassword SettingsStore::read_password(const std::string& stored) const {
    return {stored, unprotect_text(stored, folder_)};
}

void SettingsStore::LoadConfig() {
    const IniFile ini = read_ini(path_);
    Settings s;
    // Values gather in a local Settings and replace controls_ only after the last key, so the
    // controls never hold a half-read file.
    for (const SettingKey& key : settings_keys()) {
        const std::string text = ini.get(kSettingsSection, key.name).value_or("");
        if (key.form != SettingForm::Password) {
            read_key(key, text, s);
            continue;
        }
        // Binds to the entry inside the map: the stored text has to outlive this call, because
        // stored_form compares against it at the next save.
        const StoredPassword& loaded = loaded_passwords_[key.name] = read_password(text);
        member_of<std::string>(key, s) = loaded.opened.plain;
        set_flags(key, loaded.opened, s);
    }
    controls_ = s;
}

// Chooses the text to write for one password. For example, a Sealed entry that opened as "abc"
// gives its old text back while the control holds "abc", a new seal once it holds "abd", and an
// empty text once it is cleared.
std::string SettingsStore::stored_form(const StoredPassword& loaded, const std::string& current) const {
    // A password of another computer, or under a key file that cannot be
    // used, reads as empty: a save of the other settings keeps it (it opens
    // again should the folder go back, or the key be mended) until one is
    // typed.
    if (current.empty()) return unopened(loaded.opened.state) ? loaded.stored : std::string();
    // An unchanged protected password is written back as it was read, so a
    // save that changes nothing leaves the file as it was; one of an older
    // form is sealed anew.
    if (loaded.opened.state == SealState::Sealed && loaded.opened.plain == current) return loaded.stored;
    // Reached by a newly typed password, by one that stood plain in the file and by one of an
    // older form.
    return protect_text(current, folder_);
}

void SettingsStore::btnSalvarClick() {
    const Settings& s = controls_;
    std::map<std::string, std::string> passwords;  // the stored forms, by key name
    try {
        // Every password is sealed before the file is read or written, so a failure here leaves
        // the file and loaded_passwords_ texts as they were.
        for (const SettingKey& key : settings_keys()) {
            if (key.form == SettingForm::Password) {
                passwords[key.name] = stored_form(loaded_passwords_[key.name], member_of<std::string>(key, s));
            }
        }
    } catch (const std::exception& e) {
        throw SettingsError(std::string("Não foi possível proteger a senha: ") + e.what());
    }

    IniFile ini = read_ini(path_);
    for (const SettingKey& key : settings_keys()) {
        ini.set(kSettingsSection, key.name,
                key.form == SettingForm::Password ? passwords[key.name] : written_text(key, s));
    }
    write_ini(path_, ini);

    // Reached only when the write succeeded, as write_ini throws otherwise. Opening the texts just
    // written makes a typed password count as Sealed, so the next save can reuse its text, and the
    // flags of the password it replaced are cleared.
    for (const auto& [name, stored] : passwords) loaded_passwords_[name] = read_password(stored);
    for (const SettingKey& key : settings_keys()) {
        if (key.form == SettingForm::Password) set_flags(key, loaded_passwords_[key.name].opened, controls_);
    }
}

// Works on the file alone: controls_ and loaded_passwords_ stay as they are. A password loaded
// earlier as plain is therefore simply sealed anew at the next save.
std::vector<std::string> SettingsStore::protege_senhas() {
    IniFile ini = read_ini(path_);
    std::vector<std::string> protegidas;
    for (const SettingKey& key : settings_keys()) {
        if (key.form != SettingForm::Password) continue;
        const std::string stored = ini.get(kSettingsSection, key.name).value_or("");
        const OpenedText opened = unprotect_text(stored, folder_);
        // An empty or missing password also comes back as Plain; the second test keeps it from
        // being sealed.
        const bool plain = opened.state == SealState::Plain && !stored.empty();
        if (!plain && opened.state != SealState::SealedOldForm) continue;
        try {
            ini.set(kSettingsSection, key.name, protect_text(opened.plain, folder_));
        } catch (const std::exception& e) {
            throw SettingsError(std::string("Não foi possível proteger a senha: ") + e.what());
        }
        protegidas.push_back(key.name);
    }
    // Writing waits until the loop is done, so when sealing the second password throws, the first
    // is not written either.
    if (!protegidas.empty()) write_ini(path_, ini);
    return protegidas;
}

std::string SettingsStore::protege_chave() const { return make_key_private(folder_); }

void SettingsStore::SalvaUltFecha(const std::string& DataIn) {
    const auto date = common::parse_short_date(DataIn);
    if (!date) throw common::ConversionError("'" + DataIn + "' não é uma data válida");
    // The new date goes into a copy, because written_text reads from a Settings and controls_ must
    // not move yet. Other unsaved edits in the copy are not written, as only this one key is set.
    Settings written = controls_;
    written.edtDataUltFecha = *date;
    const SettingKey& key = key_of(&Settings::edtDataUltFecha);
    IniFile ini = read_ini(path_);
    ini.set(kSettingsSection, key.name, written_text(key, written));
    write_ini(path_, ini);
    // Comes last so that an exception from write_ini skips it and memory keeps agreeing with the
    // file.
    controls_.edtDataUltFecha = *date;
}

}  // namespace quilmora::settings
