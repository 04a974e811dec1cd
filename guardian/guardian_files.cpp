#include "guardian/guardian_files.h"

#include "common/encoding.h"
#include "common/files.h"

namespace guardian {
namespace {

// One line of text followed by CR LF, replacing the file.
void write_line(const std::string& folder, const std::string& name, const std::string& line) {
    if (!zel::write_file(folder + name, zel::utf8_to_cp1252(line) + "\r\n")) throw GuardianError("Não foi possível gravar o arquivo " + folder + name);
}

}  // namespace

void write_ping_request(const std::string& folder) { write_line(folder, kPingRequestFile, kPingRequestLine); }

bool take_ping_answer(const std::string& folder) {
    const std::string answer = folder + kPingAnswerFile;
    if (!zel::file_exists(answer)) return false;
    zel::remove_file(answer);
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
