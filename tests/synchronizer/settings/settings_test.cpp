/*
 * Drives the settings store through the bytes of its file in a temporary folder: a test writes the
 * file, loads it into the in-memory controls, changes those, saves, and compares the file or loads
 * it again. The controls and the file are two separate states, and much of what is checked is
 * which of them a call reads or changes. A full save takes its values from the controls, while
 * saving the last closing date and protecting passwords in place rewrite just their own lines.
 * Passwords go through the sealing code on the way, so what is searched for in the file is a
 * sealed form and not the typed text.
 */
#include "synchronizer/settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/errors.h"
#include "synchronizer/settings/protected_text.h"
#include "tests/support/temp_folder.h"

namespace quilmora::settings {
namespace {

using testing_support::read_file;
using testing_support::settings_text;
using testing_support::SettingsLines;
using testing_support::TempFolder;
using testing_support::write_file;

// googletest builds a new fixture object for each test, so each test starts with its own folder
// and no settings file in it.
class SettingsTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder.path() / kSettingsFileName; }
    // Writes the file as the store's Windows machines do: Windows-1252, CR LF.
    void write_conf(const std::string& utf8Lines) const { write_file(file(), common::utf8_to_cp1252(utf8Lines)); }
    // The qualified name is needed: unqualified, the call would find this one-argument member and
    // not compile.
    void write_settings(const SettingsLines& keys) const { testing_support::write_settings(folder.path(), keys); }
    // Gives a new store filled from the disk, so what a test then reads cannot be left over in the
    // memory of the store that saved it.
    SettingsStore load() const {
        SettingsStore store(folder.with_separator());
        store.LoadConfig();
        return store;
    }

    TempFolder folder;
};

TEST_F(SettingsTest, FreshFolderGivesTheDefaults) {
    const SettingsStore store = load();
    const Settings& s = store.controls();
    for (const std::string* text :
         {&s.pathBDArdva, &s.idEmpresa, &s.idLocal, &s.usuario, &s.senha, &s.urlBase, &s.urlBase2, &s.urlBase3,
          &s.urlBase4, &s.edtcodempardeva, &s.edtApelidoEmp, &s.usuarioBD, &s.senhaBD}) {
        EXPECT_EQ(*text, "");
    }
    EXPECT_EQ(s.timerProm, 300);
    EXPECT_EQ(s.timerReenvio, 600);
    EXPECT_EQ(s.timerVenda, 90);
    EXPECT_EQ(s.timerFecha, 660);
    EXPECT_TRUE(s.chkGetPromo);
    EXPECT_TRUE(s.chkPostVenda);
    EXPECT_FALSE(s.chkCodEmpArdeva);
    // The day comes first: the default is 1 November 2020.
    EXPECT_EQ(common::short_date(s.edtDataUltFecha), "01/11/2020");
    // Loading leaves the disk alone; the file first appears with a save.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// The two job boxes are unchecked by the exact text NAO and by nothing else here, while the
// company box is checked by the exact text SIM alone. So "sim" leaves the job boxes checked and
// the company box unchecked, just as a missing key does.
TEST_F(SettingsTest, CheckBoxesReadAsymmetricallyAndCaseSensitively) {
    const struct {
        const char* value;  // nullptr: key missing
        bool job_box;
        bool company_box;
    } cases[] = {
        {nullptr, true, false}, {"", true, false},     {"SIM", true, true},  {"sim", true, false},
        {"Sim", true, false},   {"NAO", false, false}, {"nao", true, false}, {"x", true, false},
    };
    for (const auto& c : cases) {
        const std::string line = c.value ? std::string(c.value) : "";
        if (c.value) {
            write_settings({{"chkGetPromo", line}, {"chkPostVenda", line}, {"chkCodEmpArdeva", line}});
        } else {
            // Replaces the file of the case before, whose values would otherwise be read again as
            // if the key were present.
            write_settings({});
        }
        // Taken as a copy, because controls() refers into the temporary store that load() returns,
        // and that store is gone at the end of this statement.
        const Settings s = load().controls();
        const std::string label = c.value ? c.value : "(missing)";
        EXPECT_EQ(s.chkGetPromo, c.job_box) << label;
        EXPECT_EQ(s.chkPostVenda, c.job_box) << label;
        EXPECT_EQ(s.chkCodEmpArdeva, c.company_box) << label;
    }
}

TEST_F(SettingsTest, IntervalsDefaultInMemoryOnlyAndKeepTheirDigits) {
    // One value for each path: "0" falls back to the default 90, "45" is taken as it is, "4a5"
    // loses its letter and becomes 45, and "abc" has no digit left, so it falls back to 660.
    write_settings({{"timerVenda", "0"}, {"timerProm", "45"}, {"timerReenvio", "4a5"}, {"timerFecha", "abc"}});
    SettingsStore store = load();
    EXPECT_EQ(store.controls().timerVenda, 90);
    EXPECT_EQ(store.controls().timerProm, 45);
    EXPECT_EQ(store.controls().timerReenvio, 45);
    EXPECT_EQ(store.controls().timerFecha, 660);
    // The default was put in memory only; the file still holds the 0 it was given until the save
    // below writes 90.
    EXPECT_NE(read_file(file()).find("timerVenda=0\r\n"), std::string::npos);

    store.btnSalvarClick();
    EXPECT_NE(read_file(file()).find("timerVenda=90\r\n"), std::string::npos);
}

TEST_F(SettingsTest, SaveWritesEveryKeyKeepsForeignLinesAndNeverAPlainPassword) {
    // The lower-case "idlocal" must be found as the known key whatever its case, and the comment,
    // the other section and ChaveDoERP are lines the store does not know.
    write_conf(
        "; written by the installer\r\n[OUTRO]\r\nx=1\r\n[CONF]\r\nidlocal=7\r\nChaveDoERP=valor\r\n"
        "SENHA=segredo-antigo\r\n");
    SettingsStore store = load();
    EXPECT_EQ(store.controls().idLocal, "7");
    EXPECT_EQ(store.controls().senha, "segredo-antigo");  // a plain password is still read

    // A reference into the store, so the assignments below are what the save writes.
    Settings& s = store.controls();
    s.pathBDArdva = "127.0.0.1:/dados/ardeva.fdb";
    s.idEmpresa = "5";
    s.usuario = "loja";
    s.senha = "S3nh@ forte";
    s.senhaBD = "masterkey-da-loja";
    s.usuarioBD = "SYNC";
    s.urlBase = "https://api.exemplo/";
    s.chkCodEmpArdeva = true;
    s.chkGetPromo = false;
    s.edtcodempardeva = "12";
    s.edtApelidoEmp = "Padaria São João";
    s.edtDataUltFecha = {2020, 11, 14};
    store.btnSalvarClick();

    const std::string saved = common::cp1252_to_utf8(read_file(file()));
    for (const char* key : {"PATH ARDEVA=",
                            "IDEMRPESA=",
                            "USUARIO=",
                            "SENHA=",
                            "URLBASE=",
                            "URLBASE2=",
                            "URLBASE3=",
                            "URLBASE4=",
                            "chkCodEmpArdeva=SIM",
                            "chkPostVenda=SIM",
                            "chkGetPromo=NAO",
                            "edtcodempardeva=12",
                            "edtApelidoEmp=Padaria São João",
                            "timerProm=300",
                            "timerReenvio=600",
                            "timerFecha=660",
                            "timerVenda=90",
                            "DataUltFecha=14/11/2020",
                            "USUARIOBD=SYNC",
                            "SENHABD="}) {
        // The line break in front ties the key to the start of a line, so the same text inside
        // another line does not count. IDLOCAL is not in the list because this file spells it in
        // lower case; the check of the opening lines below covers it.
        EXPECT_NE(saved.find(std::string("\r\n") + key), std::string::npos) << key;
    }
    // Neither the password that was in the file nor the two typed since may remain readable in it.
    EXPECT_EQ(saved.find("segredo-antigo"), std::string::npos);
    EXPECT_EQ(saved.find("S3nh@ forte"), std::string::npos);
    EXPECT_EQ(saved.find("masterkey-da-loja"), std::string::npos);
    // Foreign lines stay where they were; a known key keeps its spelling in place.
    EXPECT_EQ(
        saved.rfind("; written by the installer\r\n[OUTRO]\r\nx=1\r\n[CONF]\r\nidlocal=7\r\nChaveDoERP=valor\r\n", 0),
        0u);

    // Loaded from the file again, the passwords must come back as typed, which shows that the
    // seals written can be opened and are not merely unreadable.
    const Settings reloaded = load().controls();
    EXPECT_EQ(reloaded.senha, "S3nh@ forte");
    EXPECT_EQ(reloaded.senhaBD, "masterkey-da-loja");
    EXPECT_EQ(reloaded.edtApelidoEmp, "Padaria São João");
    EXPECT_EQ(reloaded.pathBDArdva, "127.0.0.1:/dados/ardeva.fdb");
    EXPECT_FALSE(reloaded.chkGetPromo);
    EXPECT_TRUE(reloaded.chkCodEmpArdeva);
}

// A save into a folder without the file writes every key, in this order,
// in Windows-1252 with CR LF; the passwords left empty stay empty.
TEST_F(SettingsTest, ASaveIntoAFreshFolderWritesEveryKeyInItsOrder) {
    SettingsStore store(folder.with_separator());
    store.LoadConfig();
    Settings& s = store.controls();
    s.pathBDArdva = "127.0.0.1:/dados/ardeva.fdb";
    s.idEmpresa = "5";
    s.idLocal = "1";
    s.usuario = "loja";
    s.urlBase = "http://primeira/";
    s.urlBase3 = "http://terceira/";
    s.chkCodEmpArdeva = true;
    s.chkPostVenda = false;
    // Only the digits of this code are saved: "1a2" goes out as 12 in the text expected below.
    s.edtcodempardeva = "1a2";
    s.edtApelidoEmp = "São João";
    s.timerProm = 45;
    s.timerVenda = 30;
    s.edtDataUltFecha = {2020, 11, 14};
    s.usuarioBD = "SYNC";
    store.btnSalvarClick();
    // Compared as raw bytes, without converting to UTF-8 first, so that the order, the line ends
    // and the encoding are all held: \xE3 is the single Windows-1252 byte for "ã".
    EXPECT_EQ(read_file(file()),
              "[CONF]\r\nPATH ARDEVA=127.0.0.1:/dados/ardeva.fdb\r\nIDEMRPESA=5\r\nIDLOCAL=1\r\nUSUARIO=loja\r\n"
              "SENHA=\r\nURLBASE=http://primeira/\r\nURLBASE2=\r\nURLBASE3=http://terceira/\r\nURLBASE4=\r\n"
              "chkCodEmpArdeva=SIM\r\nchkPostVenda=NAO\r\nchkGetPromo=SIM\r\nedtcodempardeva=12\r\n"
              "edtApelidoEmp=S\xE3o Jo\xE3o\r\ntimerProm=45\r\ntimerReenvio=600\r\ntimerFecha=660\r\ntimerVenda=30\r\n"
              "DataUltFecha=14/11/2020\r\nUSUARIOBD=SYNC\r\nSENHABD=\r\n");
}

// Each key of the table, alone in the file, reaches its own member and no
// other: saved again, only its own line differs from a save of the defaults.
TEST_F(SettingsTest, EachKeyReachesItsOwnMemberAlone) {
    // Saves the given settings into a folder of its own. With no earlier file there, the lines
    // come out in the table's order, so two results can be compared index by index.
    const auto saved_lines = [](const Settings& s) {
        const TempFolder elsewhere;
        SettingsStore store(elsewhere.with_separator());
        store.controls() = s;
        store.btnSalvarClick();
        const std::string bytes = read_file(elsewhere.path() / kSettingsFileName);
        std::vector<std::string> lines;
        // Splits at each CR LF and drops whatever follows the last one. For "[CONF]\r\nA=1\r\n",
        // the first line ends at 6, the next starts at 8 and ends at 11, and the search from 13
        // finds nothing and stops.
        for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
            lines.push_back(bytes.substr(at, end - at));
        }
        return lines;
    };
    const std::vector<std::string> defaults = saved_lines(Settings{});
    ASSERT_EQ(defaults.size(), settings_keys().size() + 1);  // and the section's line
    for (const SettingKey& key : settings_keys()) {
        SCOPED_TRACE(key.name);
        // Each form gets a value unlike its default, or a key that reached no member would go
        // unnoticed: SIM for a box unchecked by default, NAO for one checked by default, another
        // date, and 7 for texts and intervals.
        const char* value = key.form == SettingForm::CheckedBySim     ? "SIM"
                            : key.form == SettingForm::UncheckedByNao ? "NAO"
                            : key.form == SettingForm::Date           ? "14/11/2020"
                                                                      : "7";
        write_settings({{key.name, value}});
        const std::vector<std::string> lines = saved_lines(load().controls());
        // Stops the test before the loop below could index past the end of the defaults.
        ASSERT_EQ(lines.size(), defaults.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The "=" is part of the prefix so that URLBASE does not also match the lines of
            // URLBASE2 to URLBASE4.
            if (lines[i].rfind(std::string(key.name) + "=", 0) == 0) {
                EXPECT_NE(lines[i], defaults[i]);
            } else {
                EXPECT_EQ(lines[i], defaults[i]);
            }
        }
    }
}

TEST_F(SettingsTest, AnUnchangedFileRoundTripsByteForByte) {
    SettingsStore first(folder.with_separator());
    first.LoadConfig();
    first.controls().edtApelidoEmp = "São João";
    first.controls().senha = "ção";
    first.btnSalvarClick();
    // Another program's key added by hand in the middle of the section.
    std::string bytes = read_file(file());
    // The lone byte \xE7 is "ç" in Windows-1252 but not valid UTF-8, so it survives only if the
    // file is taken in its own encoding.
    bytes.insert(bytes.find("edtApelidoEmp"), "Outro=\xE7\r\n");
    write_file(file(), bytes);
    ASSERT_NE(bytes.find("S\xE3o Jo\xE3o\r\n"), std::string::npos);  // Windows-1252, CR LF

    SettingsStore again = load();
    EXPECT_EQ(again.controls().edtApelidoEmp, "São João");
    again.btnSalvarClick();
    // The SENHA line is compared too, so a password left unchanged has to go out as the same
    // sealed text it was read from.
    EXPECT_EQ(read_file(file()), bytes);
}

// A folder copied to a new computer brings passwords this one cannot open.
// Taken as typed, the sealed text itself used to go out as the password; now
// it reads as empty with its flag set, survives a save of the other settings,
// and goes once a password is typed.
TEST_F(SettingsTest, APasswordProtectedOnAnotherComputerReadsAsEmptyAndIsKeptUntilTypedAgain) {
    const TempFolder other_computer;
    std::string damaged = protect_text("x", folder.with_separator());
    // Swaps one character near the end: an A becomes B, anything else becomes A. The text
    // therefore always changes while its prefix stays, and it is still recognised as sealed but
    // can no longer be opened.
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
    std::vector<std::string> cases = {
        damaged,
        "DPAPI1:AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAA",  // Windows' form, of another computer
        "AESGCM1:not base64",
    };
#ifndef _WIN32
    // Windows protects with the system's key of the computer, whatever the
    // folder; on Linux another folder's key file is another computer's.
    cases.push_back(protect_text("senha", other_computer.with_separator()));
#endif
    for (const std::string& sealed : cases) {
        SCOPED_TRACE(sealed);
        write_settings({{"SENHA", sealed}, {"SENHABD", sealed}, {"IDLOCAL", "1"}});
        SettingsStore store = load();
        EXPECT_EQ(store.controls().senha, "");
        EXPECT_EQ(store.controls().senhaBD, "");
        EXPECT_TRUE(store.controls().senhaDeOutroComputador);
        EXPECT_TRUE(store.controls().senhaBDDeOutroComputador);

        // Changes a setting that has nothing to do with passwords; both sealed texts must come
        // through this save unaltered, and the flag must stay set.
        store.controls().idLocal = "2";
        store.btnSalvarClick();
        const std::string saved = common::cp1252_to_utf8(read_file(file()));
        EXPECT_NE(saved.find("\r\nSENHA=" + sealed + "\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\r\nSENHABD=" + sealed + "\r\n"), std::string::npos) << saved;
        EXPECT_TRUE(store.controls().senhaDeOutroComputador);

        // Types just one of the two passwords, which shows that each has its own flag: SENHA is
        // sealed anew and its flag cleared, SENHABD keeps the foreign text and its flag.
        store.controls().senha = "digitada";
        store.btnSalvarClick();
        EXPECT_FALSE(store.controls().senhaDeOutroComputador);
        EXPECT_TRUE(store.controls().senhaBDDeOutroComputador);
        // The flags are worked out from the file at each load, so a new store must reach the same
        // answer as the one that saved.
        const Settings reloaded = load().controls();
        EXPECT_EQ(reloaded.senha, "digitada");
        EXPECT_FALSE(reloaded.senhaDeOutroComputador);
        EXPECT_TRUE(reloaded.senhaBDDeOutroComputador);
    }
}

TEST_F(SettingsTest, ProtegeSenhasProtectsPlainPasswordsInPlaceAndTouchesNothingElse) {
    // Written as raw bytes and not through write_conf, which expects UTF-8 and would be handed a
    // lone \xE7.
    write_file(file(), "; instalador\r\n[CONF]\r\nSENHA=segredo\r\nIDLOCAL=1\r\nSENHABD=masterkey\r\nOutra=\xE7\r\n");
    SettingsStore store(folder.with_separator());
    // Called without LoadConfig: the passwords are taken from the file itself, and the keys that
    // were sealed are returned in order.
    EXPECT_EQ(store.protege_senhas(), (std::vector<std::string>{"SENHA", "SENHABD"}));
    const std::string saved = read_file(file());
    EXPECT_EQ(saved.find("segredo"), std::string::npos);
    EXPECT_EQ(saved.find("masterkey"), std::string::npos);
#ifdef _WIN32
    // The prefix of a new seal depends on the platform; the checks below look for it right after
    // each password's key.
    const std::string form = kDpapiForm;
#else
    const std::string form = kKeyFileForm;
#endif
    EXPECT_EQ(saved.rfind("; instalador\r\n[CONF]\r\nSENHA=" + form, 0), 0u) << saved;
    EXPECT_NE(saved.find("\r\nIDLOCAL=1\r\nSENHABD=" + form), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nOutra=\xE7\r\n"), std::string::npos) << saved;
    const Settings s = load().controls();
    EXPECT_EQ(s.senha, "segredo");
    EXPECT_EQ(s.senhaBD, "masterkey");

    // Nothing left to protect: the file is not written again.
    EXPECT_TRUE(store.protege_senhas().empty());
    EXPECT_EQ(read_file(file()), saved);
    // Neither is a file without passwords, nor a folder without a file.
    write_settings({{"IDLOCAL", "1"}});
    EXPECT_TRUE(store.protege_senhas().empty());
    std::filesystem::remove(file());
    EXPECT_TRUE(store.protege_senhas().empty());
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// Notepad writes a byte-order mark when it saves as UTF-8; read as
// Windows-1252, the mark glued to "[CONF]" hid the whole section.
TEST_F(SettingsTest, AFileSavedAsUtf8WithAByteOrderMarkIsReadAsUtf8AndKeepsItsForm) {
    const std::string bom = "\xEF\xBB\xBF";
    // "Ł" and "ź" do not exist in Windows-1252, so this line, which the store does not know, stays
    // whole only if the file is both read and written as UTF-8.
    write_file(file(), bom +
                           "[CONF]\r\nPATH ARDEVA=C:\\Dados\\ardeva.fdb\r\nURLBASE=https://api.exemplo/\r\n"
                           "edtApelidoEmp=Padaria São João\r\nOutra=Łódź\r\nDataUltFecha=01/12/2020\r\n");
    SettingsStore store = load();
    EXPECT_EQ(store.controls().pathBDArdva, "C:\\Dados\\ardeva.fdb");
    EXPECT_EQ(store.controls().urlBase, "https://api.exemplo/");
    EXPECT_EQ(store.controls().edtApelidoEmp, "Padaria São João");

    store.SalvaUltFecha("14/12/2020");
    // Everything but the date must be the same, the byte-order mark included.
    EXPECT_EQ(read_file(file()), bom +
                                     "[CONF]\r\nPATH ARDEVA=C:\\Dados\\ardeva.fdb\r\nURLBASE=https://api.exemplo/\r\n"
                                     "edtApelidoEmp=Padaria São João\r\nOutra=Łódź\r\nDataUltFecha=14/12/2020\r\n");
    store.controls().edtApelidoEmp = "Café Ωmega";
    store.controls().senha = "ção";
    store.btnSalvarClick();
    const std::string saved = read_file(file());
    // A full save must also keep the mark, at the very start and directly before the section's
    // line.
    EXPECT_EQ(saved.rfind(bom + "[CONF]\r\n", 0), 0u);
    EXPECT_NE(saved.find("\r\nedtApelidoEmp=Café Ωmega\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nOutra=Łódź\r\n"), std::string::npos) << saved;
    const Settings reloaded = load().controls();
    EXPECT_EQ(reloaded.edtApelidoEmp, "Café Ωmega");
    EXPECT_EQ(reloaded.senha, "ção");
}

TEST_F(SettingsTest, SalvaUltFechaTouchesOneKeyOnly) {
    write_settings({{"IDLOCAL", "3"}, {"DataUltFecha", "01/11/2020"}, {"timerVenda", "0"}});
    SettingsStore store = load();
    // The date is saved into the lines of the file and not from the controls: this unsaved text
    // must not reach the disk, and timerVenda must stay 0 there although memory holds its default.
    store.controls().idLocal = "changed in the form, not saved";
    store.SalvaUltFecha("14/11/2020");
    EXPECT_EQ(read_file(file()),
              settings_text({{"IDLOCAL", "3"}, {"DataUltFecha", "14/11/2020"}, {"timerVenda", "0"}}));
    // The new date also goes into memory, so a later full save does not bring the old one back.
    EXPECT_EQ(store.controls().edtDataUltFecha, (common::Date{2020, 11, 14}));
    // A date that does not exist in the calendar is refused with an exception.
    EXPECT_THROW(store.SalvaUltFecha("31/02/2020"), common::ConversionError);
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenFailsClearlyAndKeepsMemory) {
    // A folder in the file's place cannot be replaced, whoever runs the test.
    std::filesystem::create_directory(file());
    // Loading must not throw when a folder stands in the file's place; the controls then hold the
    // defaults.
    SettingsStore store = load();
    store.controls().idLocal = "9";
    EXPECT_THROW(store.btnSalvarClick(), SettingsError);
    EXPECT_THROW(store.SalvaUltFecha("14/11/2020"), SettingsError);
    EXPECT_EQ(store.controls().idLocal, "9");
    // The date in memory changes only once the file has been written, so after the failure it is
    // still the default and not 14/11/2020.
    EXPECT_EQ(common::short_date(store.controls().edtDataUltFecha), "01/11/2020");
    // A failed save must leave no temporary file beside the settings.
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
}

}  // namespace
}  // namespace quilmora::settings
