#pragma once
// The activity list: what every job did and with what outcome, newest last,
// kept in memory. A view (the main window's grid, or the console) is told of
// each entry as it is added, and the activity journal keeps it in a file.

#include <functional>
#include <string>
#include <vector>

#include "common/clock.h"

namespace quilmora::activity {

class ActivityJournal;

// The operation of an entry recording an error that ended a job.
inline constexpr const char* kErroNaOperacao = "Erro na operação";

struct ActivityEntry {
    std::string Operacao;  // at most 40 characters
    common::Date Data;
    common::TimeOfDay Hora;
    std::string Mensagem;  // at most 100 characters
};

class ActivityList {
public:
    static constexpr std::size_t kOperationLength = 40;
    static constexpr std::size_t kMessageLength = 100;
    // The list is emptied by the entry that finds it holding more than this.
    static constexpr std::size_t kMostEntries = 100;

    explicit ActivityList(const common::Clock& clock) : clock_(clock) {}

    // Opening an open list changes nothing.
    void open() { open_ = true; }
    bool is_open() const { return open_; }

    // Adds an entry with today's date and the time of day. Both texts are cut
    // after the characters Windows-1252 cannot hold are replaced by "?". An
    // entry added while the list is closed is dropped.
    void addList(const std::string& OperIn, const std::string& MensagemIn);

    const std::vector<ActivityEntry>& entries() const { return entries_; }

    using Listener = std::function<void(const ActivityEntry&)>;
    void set_listener(Listener listener) { listener_ = std::move(listener); }

    // Every entry added from now on also goes to `journal` (which must outlive
    // the list), with its texts whole. A journal file that cannot be written
    // is recorded as an entry of its own after the entry that found it out.
    void set_journal(ActivityJournal* journal) { journal_ = journal; }

private:
    const common::Clock& clock_;
    bool open_ = false;
    std::vector<ActivityEntry> entries_;
    Listener listener_;
    ActivityJournal* journal_ = nullptr;
};

}  // namespace quilmora::activity
