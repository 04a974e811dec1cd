/*
 * Both writers go through write_line, which turns a failed write into a GuardianError, while the
 * look for an answer reports only by its return value.
 */
#include "guardian/guardian_files.h"

#include "common/encoding.h"
#include "common/files.h"

namespace quilmora::guardian {
namespace {

// One line of text followed by CR LF, replacing the file.
void write_line(const std::string& folder, const std::string& name, const std::string& line) {
    if (!common::write_file(folder + name, common::utf8_to_cp1252(line) + "\r\n"))
        throw GuardianError("Não foi possível gravar o arquivo " + folder + name);
}

}  // namespace

void write_ping_request(const std::string& folder) { write_line(folder, kPingRequestFile, kPingRequestLine); }

bool take_ping_answer(const std::string& folder) {
    const std::string answer = folder + kPingAnswerFile;
    if (!common::file_exists(answer)) return false;
    // Deleting the answer keeps it from being taken for the reply to the next request; the content
    // is never read.
    common::remove_file(answer);
    return true;
}

std::string restart_note_name(const common::DateTime& when) {
    // A restart on 10 March 2023 at 09:05:07 gives "Restart_em_10032023_090507.txt".
    return "Restart_em_" + common::Formata_Data(when, "DDMMAAAA", common::DatePatterns::Guardian) + "_" +
           common::Formata_Data(when, "HHMMSS", common::DatePatterns::Guardian) + ".txt";
}

void write_restart_note(const std::string& folder, const common::DateTime& when) {
    // Name and text come from the same `when`, so they agree: "Restart em 10/03/2023 - 09:05:07".
    write_line(folder, restart_note_name(when),
               "Restart em " + common::Formata_Data(when, "DD/MM/AAAA", common::DatePatterns::Guardian) + " - " +
                   common::Formata_Data(when, "HH:MM:SS", common::DatePatterns::Guardian));
}

}  // namespace quilmora::guardian
