#include "foundation/VersionReader.h"

#include <cerrno>

#include "foundation/SaveMigration.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FileKind.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kDocument = "Version";
const char* const kRoot = "Version";
const char* const kElement = "Version";
const char* const kAttribute = "Version";
const char* const kIntroTemplate = "Prefabs/TextScene";
const char* const kGuideTemplate = "Prefabs/Encyclopedia";
const char* const kCanvasObject = "Canvas";
const char* const kLabelPrefix = "版本 ";

void Open(const Prefab& panel, const char* path) {
    GameObject* canvas = Find(kCanvasObject);
    if (!panel || !canvas) {
        Log::Write(std::string("VersionReader: no ") + path + " or no " + kCanvasObject);
        return;
    }
    Instantiate(panel, canvas->transform());
}
}  // namespace

// ---- Creation

void VersionReader::Awake() {
    if (!TextScene) TextScene = Resources::LoadTemplate(kIntroTemplate);
    if (!Encyclopedia) Encyclopedia = Resources::LoadTemplate(kGuideTemplate);
    IsNew = true;
    OldVersion = true;
    Migrated = false;
    SaveStore& store = SaveStore::Current();

    xml = store.OpenTable(std::string("Data/") + kDocument);
    for (pugi::xml_node v : xml.xml.child(kRoot).children(kElement)) label_ = v.attribute(kAttribute).value();
    if (!xml.readable || label_.empty()) {
        Log::Write("VersionReader: Data/Version names no version; no check, no migration");
        IsNew = false;
        OldVersion = false;
        return;
    }

    const std::string path = store.PathOf(kDocument);
    // A FIFO, a folder or a device in its place is not a file the game wrote: it says nothing
    // about the saves, so nothing is migrated, and it is kept as every unusable save file is.
    if (KindOf(path) == FileKind::Other) {
        Log::Write(path + ": not a regular file; kept as it is, no version check, no migration");
        IsNew = false;
        OldVersion = false;
        return;
    }
    std::string text;
    const FileStatus read = store.Files().ReadAll(path, text);
    if (read) {
        IsNew = false;
        pugi::xml_document stored;
        // An unreadable version file holds no progress: it counts as another version and is
        // replaced once the migrations are through.
        if (stored.load_buffer(text.data(), text.size(), pugi::parse_full))
            for (pugi::xml_node v : stored.child(kRoot).children(kElement))
                if (label_ == v.attribute(kAttribute).value()) OldVersion = false;
    } else if (read.err != ENOENT) {
        IsNew = false;
        Log::Write(path + ": " + read.error + "; read as another version");
    }

    xml.name = kDocument;
    xml.path = path;
    if (IsNew) {
        store.Save(xml);
        return;
    }
    if (!OldVersion) return;
    Log::Write("VersionReader: updating the saves to version " + label_);
    Migrated = MigrateSaves(store);
    if (Migrated)
        store.Save(xml);
    else
        Log::Write("VersionReader: a migration did not finish; it runs again at the next start");
}

// ---- First frame

void VersionReader::Start() {
    if (!t) t = GetComponent<Text>();
    if (t && !label_.empty()) t->text = kLabelPrefix + label_;
    if (IsNew) {
        // One short screen before the first tap; the whole guide waits under 帮助.
        Open(TextScene, kIntroTemplate);
    } else if (OldVersion) {
        // The menu has no start screen of its own to press through: the guide opens at once.
        DoStart();
    }
}

// ---- Buttons

void VersionReader::DoStart() {
    if (OldVersion && !IsNew) Open(Encyclopedia, kGuideTemplate);
}

void VersionReader::Describe(Fields<VersionReader>& f) {
    f.Field("t", &VersionReader::t)
        .Derived("IsNew", &VersionReader::IsNew)
        .Derived("OldVersion", &VersionReader::OldVersion)
        .Derived("Migrated", &VersionReader::Migrated)
        .Field("TextScene", &VersionReader::TextScene)
        .Field("Encyclopedia", &VersionReader::Encyclopedia)
        .Method("DoStart", &VersionReader::DoStart);
}

}  // namespace fw
