// The save documents: Data/<Name>.xml in the persistent data directory, created from the
// resource Data/<Name> on first open, rewritten whole and atomically on every change.
// A document that cannot be read is never overwritten: the store keeps it byte for byte as a dated
// copy beside it and the document starts again from its default, so new progress is kept too.
// A change of several documents completes exactly once across a crash: SaveStore::Transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "foundation/FileOps.h"
#include "platform/time/DateTime.h"

namespace fw {

// One opened document and what the store knows about it.
struct SaveDocument {
    std::string name;          // "BasicStat"; for tables the resource path
    std::string path;          // the file it came from ("" for tables)
    pugi::xml_document xml;    // the whole tree, including what the owner does not read
    bool readable = false;     // parsed, and no owner found its contents unusable
    std::string error;         // why not readable
    bool created = false;      // made from the default by this Open: nothing of the player's in it
    int asideCount = 0;        // how often the store had set this document aside when it was opened
    // Set by the owner: reads this document and all it derives from it again. A transaction
    // that did not reach the disk calls it, so the owner's memory agrees with the file again;
    // a document without one is refused until the next scene instead.
    std::function<void()> reload;

    // The root element of that name, or an empty node (and readable = false) when it is missing.
    // The document cannot reach its store, so refusing later saves is the owner's call: Refuse.
    pugi::xml_node Root(const char* rootName);
    // The root's element children in document order, taken once by the owner and reused: at
    // most kMaxChildren of them, whatever the file holds (the rest stay in it, unread, logged).
    // Each list an owner fills from them has its own, smaller bound: ListBound.
    static constexpr int kMaxChildren = 1000;
    std::vector<pugi::xml_node> Children(const char* rootName);
};

// Thrown by the attribute readers below; what() names the file, the element and the attribute.
class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveStore {
public:
    using ResourceText = std::function<std::optional<std::string>(std::string_view path)>;

    // Removes the temp files every dead writer left in the data folder.
    SaveStore(std::string dataDir, ResourceText resources, std::shared_ptr<FileOps> files = nullptr);

    // The deepest element nesting a document may have (the root counts as 1). Saves use two or
    // three; a deeper file is unreadable like a malformed one, so it is kept and never written.
    static constexpr int kMaxNesting = 32;

    // The store of the running engine: its persistent data path and resources. Refusals are
    // forgotten when a new scene loads.
    static SaveStore& Current();

    SaveDocument Open(const std::string& name);
    bool Save(SaveDocument& document);            // false (old file kept, logged) when refused or failed
    SaveDocument OpenTable(std::string_view resourcePath);

    // An owner found a value it needs unusable: log "file: element: reason", keep the file byte
    // for byte as "<Name>.xml.refused-<yyyyMMdd-HHmmss>" beside it and return true: the owner
    // opens the document again, which starts it from its default. A document that cannot be
    // set aside (or that is its default already) is refused instead: false, and every later
    // Save of it fails until the next scene. The copy refused is never saved again either way.
    bool Refuse(SaveDocument& document, std::string_view element, std::string_view reason);
    // The document is fine but the owner cannot write it truthfully this scene (a table of the
    // game's own is broken): logged, the file stays in place, and every Save fails until the
    // next scene.
    void RefuseWrites(SaveDocument& document, std::string_view reason);
    bool IsRefused(const std::string& name) const;
    void ForgetRefusals();
    // The copies set aside since the last call, for telling the player once.
    std::vector<std::string> TakeNotices();

    // Several documents that change for one act (a payment and its grant, a used code and its
    // reward). While one is open, Save only holds each document's new text (and Open sees it);
    // Commit writes them all to a journal first, then to their files, then drops the journal, so
    // a crash at any step is completed when the store next opens. Transactions nest: an inner
    // one joins the outer, which alone writes.
    class Transaction {
    public:
        explicit Transaction(SaveStore& store);
        ~Transaction();  // not committed: nothing held is written, and those documents are refused
        // true when every held document is written, or journaled and completed later; false
        // (logged) when nothing of it reached the disk: the held documents are refused for the
        // scene, since their owners hold a change that did not happen.
        bool Commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        SaveStore& store_;
        bool open_ = true;
    };
    static constexpr const char* kJournalFile = "SaveJournal.pending";  // in the Data folder
    std::string JournalPath() const;
    // Dated copies use local time; the running engine's clock, the system's otherwise.
    void UseClock(std::function<DateTime()> now) { now_ = std::move(now); }

    // The file steps under every later Open and Save: tests hand in one that fails a chosen step.
    void UseFiles(std::shared_ptr<FileOps> files) { files_ = std::move(files); }
    FileOps& Files() { return *files_; }

    std::string PathOf(const std::string& name) const;  // dataDir + "/Data/" + name + ".xml"
    const std::string& DataDir() const { return dataDir_; }

private:
    struct Held {
        std::string name;
        std::string bytes;
        std::function<void()> reload;
    };
    std::string dataDir_;
    ResourceText resources_;
    std::shared_ptr<FileOps> files_;
    std::function<DateTime()> now_;
    std::set<std::string> refused_;
    std::map<std::string, int> asideCount_;
    std::vector<std::string> notices_;
    std::vector<Held> held_;           // the open transaction's documents, one entry each
    int depth_ = 0;                    // open transactions, nested
    bool abandoned_ = false;           // an inner transaction gave up: the outer one writes nothing
    std::set<std::string> journaled_;  // documents of a journal not yet completed
    bool SetAside(SaveDocument& document, const std::string& reason);
    bool CompleteJournal();
    void Hold(const SaveDocument& document, std::string bytes);
    void Begin();
    bool End(bool commit);
    long sceneGeneration_ = -1;
    void SyncWithScene(long generation);
};

// Strict attribute readers for owners: an absent, empty or non-numeric value throws
// SaveFormatError naming document, element and attribute.
int ReadInt(const SaveDocument& doc, const pugi::xml_node& element, const char* attribute);
std::int64_t ReadInt64(const SaveDocument& doc, const pugi::xml_node& element, const char* attribute);
float ReadFloat(const SaveDocument& doc, const pugi::xml_node& element, const char* attribute);
std::string ReadText(const pugi::xml_node& element, const char* attribute);  // absent reads ""
// A whole file other than a save document (a replay), written as saves are: temp file, sync,
// rename. False with the reason logged; the old file is then whole.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The writers every owner uses, the attribute added when absent. Floats go through
// NumberText::SavedFloat, so whatever an owner holds in memory, its document reads back.
void WriteInt(pugi::xml_node element, const char* attribute, std::int64_t value);
void WriteFloat(pugi::xml_node element, const char* attribute, float value);
void WriteText(pugi::xml_node element, const char* attribute, std::string_view value);

}  // namespace fw
