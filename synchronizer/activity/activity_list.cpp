/*
 * Keeps recent entries in memory, shortened for display, and passes each on to the listener first
 * and then, uncut, to the journal.
 */
#include "synchronizer/activity/activity_list.h"

#include "common/encoding.h"
#include "synchronizer/activity/activity_journal.h"

namespace quilmora::activity {

void ActivityList::addList(const std::string& OperIn, const std::string& MensagemIn) {
    if (!open_) return;
    if (entries_.size() > kMostEntries) entries_.clear();
    const common::DateTime now = clock_.now();
    entries_.push_back(ActivityEntry{common::utf8_left(common::cp1252_substitute(OperIn), kOperationLength), now.date,
                                     now.time,
                                     common::utf8_left(common::cp1252_substitute(MensagemIn), kMessageLength)});
    if (listener_) listener_(entries_.back());
    if (journal_ == nullptr) return;
    // The failure entry comes back through this method; the journal stays silent on a repeated
    // failure of the same file, which ends the recursion.
    if (const auto failure = journal_->append(now, OperIn, MensagemIn)) {
        addList(ActivityJournal::kErroAoGravar, *failure);
    }
}

}  // namespace quilmora::activity
