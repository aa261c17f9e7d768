/*
 * Turns a panel and its preview on or off together and switches a list of other objects the
 * opposite way; both button actions go through Show, and Describe registers them by name beside
 * the fields.
 */
#include "foundation/SettingsPanel.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/GameObject.h"

namespace fw {

// ---- Button actions

void SettingsPanel::DoOpen() { Show(true); }

void SettingsPanel::DoClose() { Show(false); }

void SettingsPanel::Describe(Fields<SettingsPanel>& f) {
    f.Field("Panel", &SettingsPanel::Panel)
        .Field("Preview", &SettingsPanel::Preview)
        .Reference(
            "Hide",
            [](SettingsPanel& p, std::string_view t, const ResolveContext& ctx) {
                // Cleared first, so reading the field again replaces the list instead of adding to
                // it.
                p.Hide.clear();
                for (std::string_view one : SplitList(t)) p.Hide.emplace_back(ResolveReference(one, ctx));
            },
            [](const SettingsPanel& p) {
                std::string out;
                // The comma goes in only once out holds text: entries a and b give "a,b", an empty
                // list gives "".
                for (const Ref<GameObject>& o : p.Hide)
                    out += (out.empty() ? "" : ",") + FieldCodec<Ref<GameObject>>::Format(o);
                return out;
            })
        .Method("DoOpen", &SettingsPanel::DoOpen)
        .Method("DoClose", &SettingsPanel::DoClose);
}

// ---- Helpers

void SettingsPanel::Show(bool open) {
    if (Panel) Panel->SetActive(open);
    if (Preview) Preview->SetActive(open);
    // No earlier state is kept: closing activates each listed object, whatever it was before
    // opening. Empty references are skipped.
    for (const Ref<GameObject>& o : Hide)
        if (o) o->SetActive(!open);
}

}  // namespace fw
