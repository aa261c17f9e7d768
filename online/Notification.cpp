/*
 * Fetches one notice object from the cloud and writes its text into the Text beside the component.
 * Start must find that text first, because GetNotification passes the Ref, not the component, to
 * the coroutine.
 */
#include "online/Notification.h"

#include "online/OnlineSetup.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Widgets.h"
#include "platform/engine/Log.h"
#include "platform/services/Services.h"
#include "platform/ui/Widgets.h"

namespace fw {

void Notification::Start() {
    T = GetComponent<Text>();
    GetNotification();
}

void Notification::GetNotification() {
    InitCloud();
    Spawn(Fetch(T));
}

std::optional<std::string> Notification::ContentOf(const DataObject& notice) {
    const auto content = notice.fields.find("Content");
    // The type is tested before get, which would throw on a JSON value that is not a string.
    if (content == notice.fields.end() || !content->is_string()) return std::nullopt;
    std::string text = content->get<std::string>();
    // Turns each backslash and n into one line break. The step past the inserted character resumes
    // the search right after it, so four characters such as a\nb become three.
    for (std::size_t at = 0; (at = text.find("\\n", at)) != std::string::npos;) text.replace(at, 2, "\n"), ++at;
    return text;
}

Task<void> Notification::Fetch(Ref<Text> where) {
    const ServiceResult<DataObject> notice = co_await Services::Cloud().GetObject(kClass, BuildSettings().noticeId);
    if (!notice.Ok()) {
        Log::Write("Notification: the notice was not fetched: " + notice.Error().message);
        co_return;
    }
    const std::optional<std::string> content = ContentOf(notice.Value());
    if (!content) {
        Log::Write("Notification: the notice has no text Content; the text stays");
        co_return;
    }
    if (Text* t = where.Get()) t->text = *content;  // absent when the scene changed meanwhile
}

void Notification::Describe(Fields<Notification>& f) {
    f.Field("T", &Notification::T).Method("GetNotification", &Notification::GetNotification);
}

}  // namespace fw
