/*
 * Each activity entry is cut to size and stamped, shown in the in-memory list, passed to the
 * listener if one is set, then handed unshortened to the journal if there is one.
 */
#include "synchronizer/shell/activity_list.h"

#include "common/encoding.h"
#include "synchronizer/shell/activity_journal.h"

namespace shell {

void ActivityList::addList(const std::string& OperIn, const std::string& MensagemIn) {
    if (!open_) return;
    // The check runs before the insertion, so the list can reach kMostEntries + 1 entries; the
    // next call empties it and leaves one.
    if (entries_.size() > kMostEntries) entries_.clear();
    const zel::DateTime now = clock_.now();
    entries_.push_back(ActivityEntry{zel::utf8_left(zel::cp1252_substitute(OperIn), kOperationLength), now.date,
                                     now.time,
                                     zel::utf8_left(zel::cp1252_substitute(MensagemIn), kMessageLength)});
    if (listener_) listener_(entries_.back());
    if (journal_ == nullptr) return;
    if (const auto failure = journal_->append(now, OperIn, MensagemIn)) {
        addList(ActivityJournal::kErroAoGravar, *failure);
    }
}

}  // namespace shell
