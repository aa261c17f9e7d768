#include "platform/services/LocalStoreService.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <sqlite3.h>
#include <pugixml.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/FileKind.h"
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
constexpr int kBusyMillis = 1000;  // another connection of this process may hold the file briefly

constexpr Color kReachedName = Color::Highlight();
constexpr Color kReachedState = Color::Green();
constexpr Color kNotReachedName = Color::White();
constexpr Color kNotReachedState = {0.55f, 0.58f, 0.66f, 1};

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS achievement ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  reached_at TEXT NOT NULL)";
const char* const kInsert = "INSERT OR IGNORE INTO achievement (key, reached_at) VALUES (?1, ?2)";
const char* const kSelectOne = "SELECT 1 FROM achievement WHERE key = ?1";
const char* const kSelectAll = "SELECT key FROM achievement";

// A prepared statement that is finalised however the function leaves.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        status_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ready() const { return status_ == SQLITE_OK && stmt_ != nullptr; }
    bool Bind(int index, const std::string& text) {
        return sqlite3_bind_text(stmt_, index, text.c_str(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    int Step() { return status_ = sqlite3_step(stmt_); }
    std::string ColumnText(int column) const {
        const unsigned char* text = sqlite3_column_text(stmt_, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    std::string Error() const { return sqlite3_errmsg(db_); }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int status_ = SQLITE_OK;
};

void SetText(Transform& entry, const char* child, const std::string& text, Color color) {
    Transform* t = entry.Find(child);
    Text* label = t ? t->gameObject().GetComponent<Text>() : nullptr;
    if (!label) {
        Log::Write(std::string("store: ") + kEntryTemplate + " has no text \"" + child + "\"");
        return;
    }
    label->text = text;
    label->color = color;
}

}  // namespace

LocalStoreService::LocalStoreService(std::string dataDir) : path_(DatabasePathFor(dataDir)) {}

LocalStoreService::~LocalStoreService() {
    sqlite3_close(db_);
}

std::string LocalStoreService::DatabasePathFor(const std::string& dataDir) {
    return dataDir + "/" + kStoreFolder + "/" + kDatabaseFile;
}

// ---- Achievement service

Async<bool> LocalStoreService::ReachAchievement(const std::string& key) {
    Async<bool> answer;
    if (!Knows(key)) {
        Log::Write("store: achievement \"" + key + "\" is not configured; not recorded");
        answer.Complete(false);
        return answer;
    }
    if (!Open()) {
        answer.Complete(false);
        return answer;
    }
    Statement insert(db_, kInsert);
    const std::string now = Engine::Current().DateClock().Now().ToString();
    const bool done =
        insert.Ready() && insert.Bind(1, key) && insert.Bind(2, now) && insert.Step() == SQLITE_DONE;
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
    page_ = page;
    FillPage(*page);
}

bool LocalStoreService::IsReached(const std::string& key) {
    if (!Open()) return false;
    Statement select(db_, kSelectOne);
    if (!select.Ready() || !select.Bind(1, key)) {
        Log::Write("store: " + path_ + ": " + select.Error());
        return false;
    }
    return select.Step() == SQLITE_ROW;
}

std::set<std::string> LocalStoreService::ReachedKeys() {
    std::set<std::string> keys;
    if (!Open()) return keys;
    Statement select(db_, kSelectAll);
    if (!select.Ready()) {
        Log::Write("store: " + path_ + ": " + select.Error());
        return keys;
    }
    while (select.Step() == SQLITE_ROW) keys.insert(select.ColumnText(0));
    return keys;
}

const std::vector<LocalStoreService::AchievementInfo>& LocalStoreService::Configured() {
    if (!configured_) LoadConfiguration();
    return *configured_;
}

// ---- Helpers

bool LocalStoreService::Open() {
    if (db_) return true;
    if (openFailed_) return false;
    // A database that cannot be opened or read is left as it is: deleting it would lose the
    // store's record of every achievement.
    auto fail = [this](const std::string& why) {
        Log::Write("store: " + path_ + ": " + why + "; achievements are not recorded");
        sqlite3_close(db_);
        db_ = nullptr;
        openFailed_ = true;
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    if (ec) return fail("folder not created: " + ec.message());
    // SQLite would open a FIFO or device and fail only later with a vaguer error.
    if (KindOf(path_) == FileKind::Other) return fail("not a regular file");
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return fail(db_ ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_busy_timeout(db_, kBusyMillis);
    Statement create(db_, kCreateTable);
    if (!create.Ready() || create.Step() != SQLITE_DONE) return fail(create.Error());
    return true;
}

bool LocalStoreService::Knows(const std::string& key) {
    for (const AchievementInfo& a : Configured())
        if (a.key == key) return true;
    return false;
}

void LocalStoreService::LoadConfiguration() {
    configured_.emplace();
    const std::optional<std::string> text = Resources::LoadText(kConfiguration);
    pugi::xml_document doc;
    if (!text || !doc.load_buffer(text->data(), text->size())) {
        Log::Write(std::string("store: ") + kConfiguration +
                   " is missing or malformed; no achievement is configured");
        return;
    }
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
    if (Transform* close = page.transform().Find(kClosePath)) {
        if (Button* button = close->gameObject().GetComponent<Button>()) {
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

    const std::set<std::string> reached = ReachedKeys();
    const float pitchX = area->size.x / kColumns;
    int index = 0;
    for (const AchievementInfo& a : Configured()) {
        GameObject* entry = Instantiate(entryTemplate, *list);
        if (!entry) return;
        const RectTransform* cell = entry->GetComponent<RectTransform>();
        const float pitchY = (cell ? cell->size.y : 0) + kRowGap;
        const int column = index % kColumns, row = index / kColumns;
        entry->name = a.key;
        entry->transform().localPosition.x = -area->size.x / 2 + pitchX * (column + 0.5f);
        entry->transform().localPosition.y = area->size.y / 2 - pitchY * (row + 0.5f);

        const bool done = reached.contains(a.key);
        SetText(entry->transform(), kEntryName, a.name, done ? kReachedName : kNotReachedName);
        SetText(entry->transform(), kEntryState, done ? reachedText_ : notReachedText_,
                done ? kReachedState : kNotReachedState);
        SetText(entry->transform(), kEntryDescription, a.description, Color::White());
        ++index;
    }
}

}  // namespace fw
