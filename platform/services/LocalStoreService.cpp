/*
 * Records reached achievements in an SQLite file and shows them on a page in the scene.
 * ReachAchievement checks the key against the configured list before inserting it; FillPage walks
 * the same list and marks each entry by whether its key is in the set read from the database. The
 * configuration is read once, on first need, and supplies both the list and the two state labels.
 * Closing the page destroys its object, which lets ShowAchievementPage open a new one, filled from
 * the records at that time.
 */
#include "platform/services/LocalStoreService.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <sqlite3.h>
#include <pugixml.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

const char* const kConfiguration = "Config/Achievements";
const char* const kPageTemplate = "Prefabs/Store/AchievementPage";
const char* const kEntryTemplate = "Prefabs/Store/AchievementEntry";
const char* const kCanvas = "Canvas";
const char* const kListPath = "Panel/List";    // the grid area inside the page
const char* const kClosePath = "Panel/Close";  // its close button
const char* const kEntryName = "Name";
const char* const kEntryState = "State";
const char* const kEntryDescription = "Description";
const char* const kStoreFolder = "store";
const char* const kDatabaseFile = "local-store.sqlite";

constexpr int kColumns = 2;        // entries per row of the grid
constexpr float kRowGap = 6;       // canvas units between rows

constexpr Color kReachedName = Color::Highlight();
constexpr Color kReachedState = Color::Green();
constexpr Color kNotReachedName = Color::White();
constexpr Color kNotReachedState = {0.7f, 0.73f, 0.8f, 1};  // quiet, and still 4.5:1 on the entry

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS achievement ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  reached_at TEXT NOT NULL)";
// A key already there keeps its first row and time, and the statement still succeeds, so reporting
// an achievement twice is no error.
const char* const kInsert = "INSERT OR IGNORE INTO achievement (key, reached_at) VALUES (?1, ?2)";
const char* const kSelectOne = "SELECT 1 FROM achievement WHERE key = ?1";
const char* const kSelectAll = "SELECT key FROM achievement";

void SetText(Transform& entry, const char* child, const std::string& text, Color color) {
    Transform* t = entry.Find(child);
    // A template lacking one of the texts costs only that text: it is logged, and the entry's
    // other texts are still set.
    Text* label = t ? t->gameObject().GetComponent<Text>() : nullptr;
    if (!label) {
        Log::Write(std::string("store: ") + kEntryTemplate + " has no text \"" + child + "\"");
        return;
    }
    label->text = text;
    label->color = color;
}

}  // namespace

// path_ is declared before db_ in the class, so it is ready when db_ is built from it. Swapping
// the two members would pass on a string that is not yet constructed.
LocalStoreService::LocalStoreService(std::string dataDir)
    : path_(DatabasePathFor(dataDir)), db_(path_, "store", {kCreateTable}) {}

LocalStoreService::~LocalStoreService() = default;

std::string LocalStoreService::DatabasePathFor(const std::string& dataDir) {
    return dataDir + "/" + kStoreFolder + "/" + kDatabaseFile;
}

// ---- Achievement service

Async<bool> LocalStoreService::ReachAchievement(const std::string& key) {
    Async<bool> answer;
    // Checked before the database is used, so an unknown key leaves no row and does not cause the
    // file to be opened.
    if (!Knows(key)) {
        Log::Write("store: achievement \"" + key + "\" is not configured; not recorded");
        answer.Complete(false);
        return answer;
    }
    if (!Open()) {
        answer.Complete(false);
        return answer;
    }
    SqliteStatement insert(db_.Handle(), kInsert);
    const std::string now = Engine::Current().DateClock().Now().ToString();
    const bool done =
        insert.Ready() && insert.Bind(1, key) && insert.Bind(2, now) && insert.Run();
    if (!done)
        Log::Write("store: " + path_ + ": achievement \"" + key + "\" not recorded: " + insert.Error());
    answer.Complete(done);
    return answer;
}

void LocalStoreService::ShowAchievementPage() {
    if (page_) return;
    GameObject* canvas = Find(kCanvas);
    if (!canvas) {
        Log::Write(std::string("store: no \"") + kCanvas + "\" in the scene to show the achievement page on");
        return;
    }
    const Prefab pageTemplate = Resources::LoadTemplate(kPageTemplate);
    GameObject* page = pageTemplate ? Instantiate(pageTemplate, canvas->transform()) : nullptr;
    if (!page) {
        Log::Write(std::string("store: the achievement page ") + kPageTemplate + " is missing");
        return;
    }
    // Set before filling, so a page whose list or entry template is missing still counts as open
    // and is not opened twice.
    page_ = page;
    FillPage(*page);
}

bool LocalStoreService::IsReached(const std::string& key) {
    // False covers two cases: the key is not on record, or the record cannot be read.
    if (!Open()) return false;
    SqliteStatement select(db_.Handle(), kSelectOne);
    if (!select.Ready() || !select.Bind(1, key)) {
        Log::Write("store: " + path_ + ": " + select.Error());
        return false;
    }
    return select.Step() == SQLITE_ROW;
}

std::set<std::string> LocalStoreService::ReachedKeys() {
    std::set<std::string> keys;
    // An unusable database gives an empty set, so the page still opens and shows every achievement
    // as not reached.
    if (!Open()) return keys;
    SqliteStatement select(db_.Handle(), kSelectAll);
    if (!select.Ready()) {
        Log::Write("store: " + path_ + ": " + select.Error());
        return keys;
    }
    while (select.Step() == SQLITE_ROW) keys.insert(select.ColumnText(0));
    return keys;
}

const std::vector<LocalStoreService::AchievementInfo>& LocalStoreService::Configured() {
    // LoadConfiguration gives configured_ a value even when the file is missing, so the
    // dereference below holds. The list is not rebuilt later, so the returned reference stays good
    // as long as the service.
    if (!configured_) LoadConfiguration();
    return *configured_;
}

// ---- Helpers

bool LocalStoreService::Open() {
    // A database that cannot be opened or read is left as it is: deleting it would lose the
    // store's record of every achievement. The failure is logged once, naming the file.
    return db_.Handle() != nullptr;
}

// Compares keys exactly, including case. The first call may be the one that loads the
// configuration.
bool LocalStoreService::Knows(const std::string& key) {
    for (const AchievementInfo& a : Configured())
        if (a.key == key) return true;
    return false;
}

void LocalStoreService::LoadConfiguration() {
    // Puts an empty list in place before anything can fail. With a missing or malformed file it
    // stays empty but present, so the failure is logged once, the file is not tried again and
    // every key is unknown.
    configured_.emplace();
    const std::optional<std::string> text = Resources::LoadText(kConfiguration);
    pugi::xml_document doc;
    if (!text || !doc.load_buffer(text->data(), text->size())) {
        Log::Write(std::string("store: ") + kConfiguration +
                   " is missing or malformed; no achievement is configured");
        return;
    }
    // pugixml gives a null node for a missing root and an empty string for a missing attribute, so
    // such a file yields no entries and blank labels.
    const pugi::xml_node root = doc.child("Achievements");
    reachedText_ = root.attribute("reached").as_string();
    notReachedText_ = root.attribute("notReached").as_string();
    for (const pugi::xml_node a : root.children("Achievement")) {
        AchievementInfo info{a.attribute("key").as_string(), a.attribute("name").as_string(),
                             a.attribute("description").as_string()};
        if (info.key.empty()) {
            Log::Write(std::string("store: ") + kConfiguration + ": an achievement without a key is skipped");
            continue;
        }
        configured_->push_back(std::move(info));
    }
}

void LocalStoreService::FillPage(GameObject& page) {
    // The close button is wired before the list is looked for, so a page that cannot be filled can
    // still be closed.
    if (Transform* close = page.transform().Find(kClosePath)) {
        if (Button* button = close->gameObject().GetComponent<Button>()) {
            // The listener holds a Ref, not the plain pointer, so it can test whether the page
            // still exists before destroying it. It uses nothing of the service.
            Ref<GameObject> self = &page;
            button->AddListener([self] {
                if (self) Destroy(self.Get());
            });
        }
    }
    Transform* list = page.transform().Find(kListPath);
    const RectTransform* area = list ? list->gameObject().GetComponent<RectTransform>() : nullptr;
    const Prefab entryTemplate = Resources::LoadTemplate(kEntryTemplate);
    if (!area || !entryTemplate) {
        Log::Write(std::string("store: the achievement page needs ") + kListPath +
                   " with a RectTransform and " + kEntryTemplate);
        return;
    }

    // Read once for the whole page, so each entry needs a set lookup and not a query of its own.
    const std::set<std::string> reached = ReachedKeys();
    const float pitchX = area->size.x / kColumns;
    int index = 0;
    for (const AchievementInfo& a : Configured()) {
        GameObject* entry = Instantiate(entryTemplate, *list);
        if (!entry) return;
        const RectTransform* cell = entry->GetComponent<RectTransform>();
        // A template 94 units high gives a pitch of 100 with the gap. Without a RectTransform only
        // the gap is left as the pitch.
        const float pitchY = (cell ? cell->size.y : 0) + kRowGap;
        // Entries run left to right, then down: index 3 is column 1 of row 1.
        const int column = index % kColumns, row = index / kColumns;
        entry->name = a.key;
        // Positions count from the middle of the list, with y upwards, and the half step centres
        // an entry in its cell. In a list of 600 by 400 with a row pitch of 100, the columns lie
        // at x -150 and 150, and the first two rows at y 150 and 50.
        entry->transform().localPosition.x = -area->size.x / 2 + pitchX * (column + 0.5f);
        entry->transform().localPosition.y = area->size.y / 2 - pitchY * (row + 0.5f);

        const bool done = reached.contains(a.key);
        SetText(entry->transform(), kEntryName, a.name, done ? kReachedName : kNotReachedName);
        // Both labels come from LoadConfiguration, which the loop's call of Configured() has
        // already run by now.
        SetText(entry->transform(), kEntryState, done ? reachedText_ : notReachedText_,
                done ? kReachedState : kNotReachedState);
        SetText(entry->transform(), kEntryDescription, a.description, Color::White());
        ++index;
    }
}

}  // namespace fw
