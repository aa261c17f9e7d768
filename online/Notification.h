// Shows the notice kept at the cloud backend (data object of class "Notification", the build's
// notice id) in the text on its own object. Its field "Content" must be text; a backslash and
// n in it is a line break. When it cannot be fetched, or is not text, the text keeps what the
// scene gave it, and an answer that comes after the scene changed touches nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Task.h"
#include "platform/services/CloudService.h"

namespace fw {

template <class T>
class Fields;
class Text;

class Notification : public Component {
public:
    Ref<Text> T;

    void Start() override;
    void GetNotification();

    // The text to show of a fetched notice object; none when "Content" is missing or not text.
    static std::optional<std::string> ContentOf(const DataObject& notice);

    static constexpr const char* kClass = "Notification";
    static void Describe(Fields<Notification>& f);

private:
    static Task<void> Fetch(Ref<Text> where);
};

}  // namespace fw
