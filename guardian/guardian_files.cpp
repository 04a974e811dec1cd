#include "guardian/guardian_files.h"

#include <filesystem>
#include <fstream>

#include "common/encoding.h"

namespace guardian {
namespace {

// Paths are UTF-8 inside the program; u8path keeps an accented folder name
// intact where the system's own file names are not UTF-8.
std::filesystem::path file_path(const std::string& folder, const std::string& name) {
    return std::filesystem::u8path(folder + name);
}

// One line of text followed by CR LF, replacing the file.
void write_line(const std::string& folder, const std::string& name, const std::string& line) {
    std::ofstream out(file_path(folder, name), std::ios::binary | std::ios::trunc);
    out << zel::utf8_to_cp1252(line) << "\r\n";
    out.flush();
    if (!out) throw GuardianError("Não foi possível gravar o arquivo " + folder + name);
}

}  // namespace

void write_ping_request(const std::string& folder) { write_line(folder, kPingRequestFile, kPingRequestLine); }

bool take_ping_answer(const std::string& folder) {
    const std::filesystem::path answer = file_path(folder, kPingAnswerFile);
    std::error_code ec;
    if (!std::filesystem::exists(answer, ec)) return false;
    std::filesystem::remove(answer, ec);
    return true;
}

std::string restart_note_name(const zel::DateTime& when) {
    return "Restart_em_" + zel::Formata_Data(when, "DDMMAAAA", zel::DatePatterns::Guardian) + "_" +
           zel::Formata_Data(when, "HHMMSS", zel::DatePatterns::Guardian) + ".txt";
}

void write_restart_note(const std::string& folder, const zel::DateTime& when) {
    write_line(folder, restart_note_name(when),
               "Restart em " + zel::Formata_Data(when, "DD/MM/AAAA", zel::DatePatterns::Guardian) + " - " +
                   zel::Formata_Data(when, "HH:MM:SS", zel::DatePatterns::Guardian));
}

}  // namespace guardian
