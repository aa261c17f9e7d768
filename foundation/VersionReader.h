// The start screen's version label and the version check. The check runs when the scene is
// created, on an object placed before every manager, so that after an update the five save
// migrations are done before any manager opens its document. The new version is recorded only
// once every migration succeeded, so one cut short runs again at the next start. A first start
// shows one short introduction (a tap at a corner and two lines; the whole guide is under the
// help button); an update opens the guide.
#pragma once

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class Text;

class VersionReader : public Component {
public:
    Ref<Text> t;                       // the version label (scene), else the text on this object
    SaveDocument xml;                  // the installed version, written as Version.xml
    bool IsNew = true;                 // no version file existed: first start
    bool OldVersion = true;            // the stored version differs from the installed one
    bool Migrated = false;             // this start ran the migrations and all succeeded
    Prefab TextScene;                  // "Prefabs/TextScene", the introduction
    Prefab Encyclopedia;               // "Prefabs/Encyclopedia", the guide

    void Awake() override;             // the check and, after an update, the migrations
    void Start() override;             // the label and the panels

    void DoStart();                    // the guide after an update

    static void Describe(Fields<VersionReader>& f);

private:
    std::string label_;                // the installed version's label
};

}  // namespace fw
