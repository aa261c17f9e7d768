#include "foundation/SaveNotice.h"

#include "foundation/SaveStore.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Notice.h"

namespace fw {

// ---- Each frame

// Every frame, not only the first: a panel opened later may open a document and refuse it.
void SaveNotice::Update() {
    const std::vector<std::string> copies = SaveStore::Current().TakeNotices();
    if (copies.empty()) return;
    std::string names;
    for (const std::string& copy : copies) names += (names.empty() ? "" : "\n") + copy;
    LastShown = Message + "\n" + names;
    ShowNotice(LastShown, Seconds);
}

void SaveNotice::Describe(Fields<SaveNotice>& f) {
    f.Field("Message", &SaveNotice::Message).Field("Seconds", &SaveNotice::Seconds).Derived("LastShown", &SaveNotice::LastShown);
}

}  // namespace fw
