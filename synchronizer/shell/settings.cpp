#include "synchronizer/shell/settings.h"

#include <climits>

#include "common/errors.h"
#include "common/files.h"
#include "synchronizer/shell/ini_file.h"
#include "synchronizer/shell/protected_text.h"

namespace shell {
namespace {

// The file is Windows-1252 text, or UTF-8 after a byte-order mark; the
// program works in UTF-8, and a rewrite keeps the file's form.
IniFile read_ini(const std::string& path) { return IniFile::from_bytes(zel::read_file(path).value_or("")); }

// Writes through a temporary file and a rename, so the settings file is never
// left half written.
void write_ini(const std::string& path, const IniFile& ini) {
    std::string reason;
    if (!zel::replace_file(path, ini.to_bytes(), &reason)) {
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
    long long value = 0;
    for (char c : digits_of(text)) {
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return value == 0 ? fallback : static_cast<int>(value);
}

const char* check_text(bool checked) { return checked ? "SIM" : "NAO"; }

}  // namespace

SettingsStore::SettingsStore(const std::string& programFolder)
    : folder_(programFolder), path_(programFolder + kSettingsFileName) {}

SettingsStore::StoredPassword SettingsStore::read_password(const std::string& stored) const {
    return {stored, unprotect_text(stored, folder_)};
}

void SettingsStore::LoadConfig() {
    const IniFile ini = read_ini(path_);
    const auto read = [&](const char* key) { return ini.get(kSettingsSection, key).value_or(""); };
    const auto password = [&](const char* key) { return read_password(read(key)); };

    Settings s;
    s.pathBDArdva = read("PATH ARDEVA");
    s.idEmpresa = read("IDEMRPESA");
    s.idLocal = read("IDLOCAL");
    s.usuario = read("USUARIO");
    loaded_senha_ = password("SENHA");
    s.senha = loaded_senha_.opened.plain;
    s.senhaDeOutroComputador = loaded_senha_.opened.state == SealState::SealedElsewhere;
    s.urlBase = read("URLBASE");
    s.urlBase2 = read("URLBASE2");
    s.urlBase3 = read("URLBASE3");
    s.urlBase4 = read("URLBASE4");
    s.timerProm = interval_of(read("timerProm"), kDefaultTimerProm);
    s.timerReenvio = interval_of(read("timerReenvio"), kDefaultTimerReenvio);
    s.timerFecha = interval_of(read("timerFecha"), kDefaultTimerFecha);
    s.timerVenda = interval_of(read("timerVenda"), kDefaultTimerVenda);
    // The company-code box is checked only by "SIM"; the job boxes are
    // unchecked only by "NAO". Both comparisons are case-sensitive.
    s.chkCodEmpArdeva = read("chkCodEmpArdeva") == "SIM";
    s.edtcodempardeva = digits_of(read("edtcodempardeva"));
    s.edtApelidoEmp = read("edtApelidoEmp");
    s.chkGetPromo = read("chkGetPromo") != "NAO";
    s.chkPostVenda = read("chkPostVenda") != "NAO";
    s.edtDataUltFecha = zel::parse_short_date(read("DataUltFecha")).value_or(kDefaultDataUltFecha);
    s.usuarioBD = read("USUARIOBD");
    loaded_senhabd_ = password("SENHABD");
    s.senhaBD = loaded_senhabd_.opened.plain;
    s.senhaBDDeOutroComputador = loaded_senhabd_.opened.state == SealState::SealedElsewhere;
    controls_ = s;
}

std::string SettingsStore::stored_form(const StoredPassword& loaded, const std::string& current) const {
    // A password of another computer reads as empty: a save of the other
    // settings keeps it (it opens again should the folder go back) until
    // one is typed.
    if (current.empty()) return loaded.opened.state == SealState::SealedElsewhere ? loaded.stored : std::string();
    // An unchanged protected password is written back as it was read, so a
    // save that changes nothing leaves the file as it was; one of an older
    // form is sealed anew.
    if (loaded.opened.state == SealState::Sealed && loaded.opened.plain == current) return loaded.stored;
    return protect_text(current, folder_);
}

void SettingsStore::btnSalvarClick() {
    const Settings& s = controls_;
    std::string senha;
    std::string senhabd;
    try {
        senha = stored_form(loaded_senha_, s.senha);
        senhabd = stored_form(loaded_senhabd_, s.senhaBD);
    } catch (const std::exception& e) {
        throw SettingsError(std::string("Não foi possível proteger a senha: ") + e.what());
    }

    IniFile ini = read_ini(path_);
    const auto write = [&](const char* key, const std::string& value) { ini.set(kSettingsSection, key, value); };
    write("PATH ARDEVA", s.pathBDArdva);
    write("IDEMRPESA", s.idEmpresa);
    write("IDLOCAL", s.idLocal);
    write("USUARIO", s.usuario);
    write("SENHA", senha);
    write("URLBASE", s.urlBase);
    write("URLBASE2", s.urlBase2);
    write("URLBASE3", s.urlBase3);
    write("URLBASE4", s.urlBase4);
    write("chkCodEmpArdeva", check_text(s.chkCodEmpArdeva));
    write("chkPostVenda", check_text(s.chkPostVenda));
    write("chkGetPromo", check_text(s.chkGetPromo));
    write("edtcodempardeva", digits_of(s.edtcodempardeva));
    write("edtApelidoEmp", s.edtApelidoEmp);
    write("timerProm", std::to_string(s.timerProm));
    write("timerReenvio", std::to_string(s.timerReenvio));
    write("timerFecha", std::to_string(s.timerFecha));
    write("timerVenda", std::to_string(s.timerVenda));
    write("DataUltFecha", zel::short_date(s.edtDataUltFecha));
    write("USUARIOBD", s.usuarioBD);
    write("SENHABD", senhabd);
    write_ini(path_, ini);

    loaded_senha_ = read_password(senha);
    loaded_senhabd_ = read_password(senhabd);
    controls_.senhaDeOutroComputador = loaded_senha_.opened.state == SealState::SealedElsewhere;
    controls_.senhaBDDeOutroComputador = loaded_senhabd_.opened.state == SealState::SealedElsewhere;
}

std::vector<std::string> SettingsStore::protege_senhas() {
    IniFile ini = read_ini(path_);
    std::vector<std::string> protegidas;
    for (const char* key : {"SENHA", "SENHABD"}) {
        const std::string stored = ini.get(kSettingsSection, key).value_or("");
        const OpenedText opened = unprotect_text(stored, folder_);
        const bool plain = opened.state == SealState::Plain && !stored.empty();
        if (!plain && opened.state != SealState::SealedOldForm) continue;
        try {
            ini.set(kSettingsSection, key, protect_text(opened.plain, folder_));
        } catch (const std::exception& e) {
            throw SettingsError(std::string("Não foi possível proteger a senha: ") + e.what());
        }
        protegidas.push_back(key);
    }
    if (!protegidas.empty()) write_ini(path_, ini);
    return protegidas;
}

void SettingsStore::SalvaUltFecha(const std::string& DataIn) {
    const auto date = zel::parse_short_date(DataIn);
    if (!date) throw zel::ConversionError("'" + DataIn + "' não é uma data válida");
    IniFile ini = read_ini(path_);
    ini.set(kSettingsSection, "DataUltFecha", zel::short_date(*date));
    write_ini(path_, ini);
    controls_.edtDataUltFecha = *date;
}

}  // namespace shell
