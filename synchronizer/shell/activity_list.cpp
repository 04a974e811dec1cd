#include "synchronizer/shell/activity_list.h"

#include "common/encoding.h"

namespace shell {

void ActivityList::addList(const std::string& OperIn, const std::string& MensagemIn) {
    if (!open_) return;
    if (entries_.size() > kMostEntries) entries_.clear();
    const zel::DateTime now = clock_.now();
    entries_.push_back(ActivityEntry{zel::utf8_left(zel::cp1252_substitute(OperIn), kOperationLength), now.date,
                                     now.time,
                                     zel::utf8_left(zel::cp1252_substitute(MensagemIn), kMessageLength)});
    if (listener_) listener_(entries_.back());
}

}  // namespace shell
