#include "foundation/SaveStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "foundation/ListBound.h"
#include "foundation/WellFormed.h"
#include "platform/engine/Log.h"
#include "platform/engine/XmlDepth.h"
#include "platform/text/NumberText.h"
#include "platform/time/Clock.h"

namespace fw {
namespace {

// Everything the file holds comes back on save: comments, the declaration, processing
// instructions. Whitespace-only text is dropped; the indentation rewrites it.
constexpr unsigned kParseOptions = pugi::parse_full;
// No declaration is invented for a document that came without one.
constexpr unsigned kFormat = pugi::format_indent | pugi::format_no_declaration;

const char* const kKeptAsItIs = "; the file is kept as it is and will not be written";

std::string FileOf(const SaveDocument& doc) {
    return doc.path.empty() ? doc.name : doc.path;
}

std::string Where(std::string_view text, std::ptrdiff_t offset) {
    const std::size_t end =
        std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)), text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "at offset " + std::to_string(offset) + " (line " + std::to_string(line) + ", column " +
           std::to_string(end - lineStart + 1) + ")";
}

// Loads text into xml; on failure leaves xml empty, so an owner reading anyway sees no half
// document, and returns what went wrong.
std::optional<std::string> Parse(pugi::xml_document& xml, std::string_view text) {
    xml.reset();
    // The tree reader takes duplicate attributes, stray bytes and foreign encodings without a
    // word, and a document read so would be written back the same way.
    if (auto bad = NotWellFormed(text)) return bad;
    const pugi::xml_parse_result result =
        xml.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (!result) {
        xml.reset();
        return std::string(result.description()) + " " + Where(text, result.offset);
    }
    if (const pugi::xml_node deep = FirstElementDeeperThan(xml, SaveStore::kMaxNesting)) {
        const std::string why = "element " + std::string(deep.name()) + " is nested deeper than " +
                                std::to_string(SaveStore::kMaxNesting) + " elements " +
                                Where(text, deep.offset_debug());
        xml.reset();
        return why;
    }
    return std::nullopt;
}

std::string Serialise(const pugi::xml_document& xml) {
    struct StringWriter : pugi::xml_writer {
        std::string out;
        void write(const void* data, std::size_t size) override {
            out.append(static_cast<const char*>(data), size);
        }
    };
    StringWriter indented;
    xml.save(indented, "  ", kFormat, pugi::encoding_utf8);
    // Indentation grows with the depth of every line: where it would more than double what the
    // document holds, the document is written without it, so no save is ever much larger than
    // what it read.
    constexpr std::size_t kSlack = 1024;
    if (indented.out.size() <= kSlack) return std::move(indented.out);
    StringWriter raw;
    xml.save(raw, "", kFormat | pugi::format_raw, pugi::encoding_utf8);
    return indented.out.size() > 2 * raw.out.size() + kSlack ? std::move(raw.out) : std::move(indented.out);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Errors start with the file they are about; lines that already name the file drop the repeat.
std::string_view WithoutFile(std::string_view message, const std::string& file) {
    if (message.starts_with(file) && message.substr(file.size()).starts_with(": "))
        message.remove_prefix(file.size() + 2);
    return message;
}

// Temp file, write, fsync, close, rename over the target, fsync the folder. Until the rename
// the target is untouched, so any failure before it leaves the old content whole.
bool WriteWhole(FileOps& files, const std::string& path, std::string_view bytes) {
    const std::string folder = FolderOf(path);
    int fd = -1;
    std::string temp;
    FileStatus created = files.CreateTemp(folder, BaseOf(path), fd, temp);
    // The folder is made when a document is first created; if that failed, or the folder went
    // since, make it now rather than fail every later save of the session.
    if (!created && created.err == ENOENT) {
        if (FileStatus made = files.CreateDirectories(folder); made)
            created = files.CreateTemp(folder, BaseOf(path), fd, temp);
        else
            created = made;
    }
    if (!created) {
        Log::Write(path + ": not saved: " + created.error);
        return false;
    }
    auto abandon = [&](const FileStatus& failed, bool stillOpen) {
        if (stillOpen) files.Close(fd, temp);
        std::string line = path + ": not saved: " + failed.error;
        if (FileStatus removed = files.Remove(temp); !removed) line += " (and " + removed.error + ")";
        Log::Write(line);
        return false;
    };
    if (FileStatus s = files.WriteAll(fd, bytes, temp); !s) return abandon(s, true);
    if (FileStatus s = files.SyncFile(fd, temp); !s) return abandon(s, true);
    if (FileStatus s = files.Close(fd, temp); !s) return abandon(s, false);
    if (FileStatus s = files.Rename(temp, path); !s) return abandon(s, false);
    if (FileStatus s = files.SyncDirectory(folder); !s) {
        // The new content is in place but a power loss could still bring the old one back.
        Log::Write(path + ": written, but not made durable: " + s.error);
        return false;
    }
    return true;
}

// A save killed between creating its temp file and the rename leaves the temp behind; the
// target is whole either way, so the leftover is only litter.
void RemoveStaleTemps(FileOps& files, const std::string& folder, const std::string& base) {
    for (const std::string& temp : files.StaleTemps(folder, base)) {
        if (FileStatus s = files.Remove(temp); s)
            Log::Write(temp + ": removed, left by a save that did not finish");
        else
            Log::Write(temp + ": left by a save that did not finish, not removed: " + s.error);
    }
}

const char* const kJournalRoot = "SaveJournal";
const char* const kJournalWrite = "Write";

// A journal entry names a document, never a path: the name must be one a document can have.
bool DocumentName(std::string_view name) {
    constexpr std::size_t kLongest = 64;
    if (name.empty() || name.size() > kLongest) return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// The journal holds each document's exact text as escaped character data; no line-end
// conversion on reading, so the bytes come back as they went in.
constexpr unsigned kJournalParse = pugi::parse_escapes;

std::string JournalText(const std::vector<std::pair<std::string, std::string>>& writes) {
    pugi::xml_document journal;
    pugi::xml_node root = journal.append_child(kJournalRoot);
    for (const auto& [name, bytes] : writes) {
        pugi::xml_node write = root.append_child(kJournalWrite);
        write.append_attribute("Name").set_value(name.c_str());
        write.append_child(pugi::node_pcdata).set_value(bytes.c_str());
    }
    struct StringWriter : pugi::xml_writer {
        std::string out;
        void write(const void* data, std::size_t size) override {
            out.append(static_cast<const char*>(data), size);
        }
    } writer;
    journal.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.out);
}

// The writes of a journal, or none when it is not one the store wrote.
std::optional<std::vector<std::pair<std::string, std::string>>> ReadJournal(std::string_view text) {
    if (NotWellFormed(text)) return std::nullopt;
    pugi::xml_document journal;
    if (!journal.load_buffer(text.data(), text.size(), kJournalParse, pugi::encoding_utf8)) return std::nullopt;
    const pugi::xml_node root = journal.child(kJournalRoot);
    if (!root) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> writes;
    for (const pugi::xml_node write : root.children()) {
        const std::string name = write.attribute("Name").value();
        const pugi::xml_node bytes = write.first_child();
        if (std::strcmp(write.name(), kJournalWrite) != 0 || !DocumentName(name) ||
            bytes.type() != pugi::node_pcdata || bytes.next_sibling())
            return std::nullopt;
        writes.emplace_back(name, bytes.value());
    }
    return writes;
}

std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + NumberText::Int(n);
}

// yyyyMMdd-HHmmss: sorts by time, and is a file name on every system.
std::string Stamp(const DateTime& t) {
    return NumberText::Int(t.Year()) + TwoDigits(t.Month()) + TwoDigits(t.Day()) + "-" + TwoDigits(t.Hour()) +
           TwoDigits(t.Minute()) + TwoDigits(t.Second());
}

template <class Number, class ParseFn>
Number ReadNumber(const SaveDocument& doc, const pugi::xml_node& element, const char* attribute,
                  ParseFn parse) {
    auto failure = [&](std::string_view why) {
        return SaveFormatError(FileOf(doc) + ": element " + (element ? element.name() : "(none)") +
                               ": attribute " + attribute + ": " + std::string(why));
    };
    const pugi::xml_attribute value = element.attribute(attribute);
    if (!value) throw failure("missing");
    try {
        return parse(value.value());
    } catch (const ParseError& e) {
        throw failure(e.what());
    }
}

}  // namespace

pugi::xml_node SaveDocument::Root(const char* rootName) {
    // Not xml.child(rootName): the declaration and processing instructions have names too.
    for (pugi::xml_node node : xml.children())
        if (node.type() == pugi::node_element && std::strcmp(node.name(), rootName) == 0) return node;
    if (readable || error.empty()) error = (path.empty() ? name : path) + ": no root element " + rootName;
    readable = false;
    return {};
}

std::vector<pugi::xml_node> SaveDocument::Children(const char* rootName) {
    std::vector<pugi::xml_node> children;
    ListBound bound(FileOf(*this), std::string("elements in ") + rootName, kMaxChildren);
    for (pugi::xml_node child : Root(rootName).children()) {
        if (child.type() != pugi::node_element) continue;
        if (!bound.Admit()) break;
        children.push_back(child);
    }
    return children;
}

SaveStore::SaveStore(std::string dataDir, ResourceText resources, std::shared_ptr<FileOps> files)
    : dataDir_(std::move(dataDir)),
      resources_(std::move(resources)),
      files_(files ? std::move(files) : std::make_shared<PosixFileOps>()) {
    // A change a crash interrupted is completed before any document is read, so no owner ever
    // sees half of it.
    if (files_->Exists(JournalPath())) {
        if (CompleteJournal())
            Log::Write(JournalPath() + ": completed a change that a crash had interrupted");
        else
            Log::Write(JournalPath() + ": a change a crash interrupted is not completed yet; its documents wait");
    }
    // A save killed before its rename leaves its temp file; the documents are whole either way.
    // Swept for every document now, not only for those this session happens to open.
    RemoveStaleTemps(*files_, dataDir_ + "/Data", "");
}

std::string SaveStore::PathOf(const std::string& name) const {
    return dataDir_ + "/Data/" + name + ".xml";
}

std::string SaveStore::JournalPath() const {
    return dataDir_ + "/Data/" + kJournalFile;
}

SaveDocument SaveStore::Open(const std::string& name) {
    SaveDocument doc;
    doc.name = name;
    doc.path = PathOf(name);
    doc.asideCount = asideCount_[name];
    const std::string folder = FolderOf(doc.path);
    RemoveStaleTemps(*files_, folder, BaseOf(doc.path));

    // Inside a transaction a document reads as it is going to be written.
    for (const Held& held : held_) {
        if (held.name != name) continue;
        if (auto bad = Parse(doc.xml, held.bytes)) {
            doc.error = doc.path + ": " + *bad;
            return doc;
        }
        doc.readable = true;
        return doc;
    }

    std::string text;
    const FileStatus read = files_->ReadAll(doc.path, text);
    if (read) {
        auto bad = Parse(doc.xml, text);
        if (!bad) {
            doc.readable = true;
            return doc;
        }
        const std::string why = doc.path + ": " + *bad;
        if (!SetAside(doc, why)) {
            doc.error = why;
            Log::Write(doc.error + kKeptAsItIs);
            refused_.insert(name);
            return doc;
        }
        doc.asideCount = asideCount_[name];
    } else if (read.err != ENOENT) {
        // Anything but "not there" means a file we cannot see into: replacing it with the default
        // could destroy a player's progress.
        doc.error = doc.path + ": " + read.error;
        Log::Write(doc.error + kKeptAsItIs);
        refused_.insert(name);
        return doc;
    }

    const std::string resource = "Data/" + name;
    const std::optional<std::string> initial = resources_ ? resources_(resource) : std::nullopt;
    if (!initial) {
        doc.error = doc.path + ": no file, and the resource " + resource + " is missing";
        Log::Write(doc.error);
        return doc;
    }
    if (auto bad = Parse(doc.xml, *initial)) {
        doc.error = doc.path + ": no file, and the resource " + resource + " does not parse: " + *bad;
        Log::Write(doc.error);
        return doc;
    }
    doc.readable = true;
    doc.created = true;
    // Written now so the file exists from the first run on; a failure here is retried by the
    // owner's next Save, and the document stays usable in memory.
    if (FileStatus made = files_->CreateDirectories(folder); !made)
        Log::Write(doc.path + ": not created: " + made.error);
    else
        WriteWhole(*files_, doc.path, Serialise(doc.xml));
    return doc;
}

bool SaveStore::Save(SaveDocument& document) {
    const std::string file = FileOf(document);
    std::string reason;
    if (document.path.empty())
        reason = "a table is never written";
    else if (!document.readable)
        reason = document.error.empty() ? "the document is not readable"
                                        : std::string(WithoutFile(document.error, file));
    else if (IsRefused(document.name))
        reason = "refused earlier; the file is kept as it is";
    else if (document.asideCount != asideCount_[document.name])
        reason = "this copy was read before the file was set aside";
    // A change that cannot write one of its documents must not write the others.
    if (!reason.empty()) {
        Log::Write(file + ": not saved: " + reason);
        if (depth_ > 0) abandoned_ = true;
        return false;
    }
    std::string bytes = Serialise(document.xml);
    // Never write what the next Open would refuse (a control character typed into a text, say).
    if (auto bad = NotWellFormed(bytes)) {
        Log::Write(file + ": not saved: the text written would be " + *bad);
        if (depth_ > 0) abandoned_ = true;
        return false;
    }
    if (depth_ > 0) {
        Hold(document, std::move(bytes));
        return true;
    }
    // A journal left by a change whose writes failed holds this document too: completed first,
    // or its older text would replace this one when the store next opens.
    if (journaled_.contains(document.name) && !CompleteJournal()) {
        Log::Write(file + ": not saved: an earlier change to it is journaled and not completed yet");
        return false;
    }
    return WriteWhole(*files_, document.path, bytes);
}

void SaveStore::Hold(const SaveDocument& document, std::string bytes) {
    for (Held& held : held_)
        if (held.name == document.name) {
            held.bytes = std::move(bytes);
            if (document.reload) held.reload = document.reload;
            return;
        }
    held_.push_back({document.name, std::move(bytes), document.reload});
}

SaveStore::Transaction::Transaction(SaveStore& store) : store_(store) {
    store_.Begin();
}

SaveStore::Transaction::~Transaction() {
    if (open_) store_.End(false);
}

bool SaveStore::Transaction::Commit() {
    if (!open_) return false;
    open_ = false;
    return store_.End(true);
}

void SaveStore::Begin() {
    if (depth_++ == 0) {
        held_.clear();
        abandoned_ = false;
    }
}

bool SaveStore::End(bool commit) {
    if (!commit) abandoned_ = true;
    if (--depth_ > 0) return !abandoned_;
    std::vector<Held> held = std::move(held_);
    held_.clear();
    std::string names;
    for (const Held& h : held) names += (names.empty() ? "" : ", ") + h.name;
    // The owners hold in memory what was not written: each reads its document again, and one
    // that cannot is refused until the next scene reads the files afresh.
    auto undo = [&](const std::string& why) {
        std::vector<std::function<void()>> reloads;
        for (Held& h : held) {
            if (h.reload)
                reloads.push_back(std::move(h.reload));
            else
                refused_.insert(h.name);
        }
        Log::Write("save store: " + names + ": not saved: " + why + "; the change did not happen");
        for (const auto& reload : reloads) reload();
        return false;
    };
    if (held.empty()) return !abandoned_;
    if (abandoned_) return undo("the change was abandoned");

    if (held.size() == 1) {
        const Held& only = held.front();
        if (journaled_.contains(only.name) && !CompleteJournal())
            return undo("an earlier change is journaled and not completed yet");
        // One rename is atomic on its own: no journal needed.
        if (!WriteWhole(*files_, PathOf(only.name), only.bytes)) return undo("the write failed");
        return true;
    }
    // One journal at a time: an older one still pending is completed first, or lost.
    if (!journaled_.empty() && !CompleteJournal())
        return undo("an earlier change is journaled and not completed yet");
    // What each file holds now, to put back if a write fails while this process still runs.
    std::vector<std::optional<std::string>> before;
    for (const Held& h : held) {
        std::string bytes;
        const FileStatus read = files_->ReadAll(PathOf(h.name), bytes);
        if (!read && read.err != ENOENT) return undo(read.error);
        before.push_back(read ? std::optional<std::string>(std::move(bytes)) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::string>> writes;
    for (const Held& h : held) writes.emplace_back(h.name, h.bytes);
    const std::string journal = JournalText(writes);
    if (ReadJournal(journal) != writes) return undo("the journal would not read back");
    if (!WriteWhole(*files_, JournalPath(), journal)) return undo("the journal could not be written");
    for (const Held& h : held) journaled_.insert(h.name);

    std::size_t written = 0;
    while (written < held.size() && WriteWhole(*files_, PathOf(held[written].name), held[written].bytes)) ++written;
    if (written < held.size()) {
        // The disk refused one: the files written so far get their old text back and the
        // journal goes, so the change did not happen. If that fails too, the journal stays
        // and the change completes when the store next opens.
        bool restored = true;
        for (std::size_t k = 0; k <= written && k < held.size(); ++k) {
            const std::string path = PathOf(held[k].name);
            if (before[k])
                restored = WriteWhole(*files_, path, *before[k]) && restored;
            else if (files_->Exists(path))
                restored = static_cast<bool>(files_->Remove(path)) && restored;
        }
        if (restored && files_->Remove(JournalPath())) {
            files_->SyncDirectory(FolderOf(JournalPath()));
            journaled_.clear();
            return undo("a write failed");
        }
        Log::Write("save store: " + names + ": journaled; the files are completed when the store next opens");
        return true;
    }
    if (!CompleteJournal())
        Log::Write("save store: " + names + ": written; the journal goes when the store next opens");
    return true;
}

bool SaveStore::CompleteJournal() {
    const std::string path = JournalPath();
    std::string text;
    if (const FileStatus read = files_->ReadAll(path, text); !read) {
        if (read.err != ENOENT) {
            Log::Write(path + ": " + read.error + "; kept for a later try");
            return false;
        }
        journaled_.clear();
        return true;
    }
    const auto writes = ReadJournal(text);
    if (!writes) {
        // Written whole by a rename, so only an outside hand leaves one that does not read.
        SaveDocument journal;
        journal.name = kJournalFile;
        journal.path = path;
        if (!SetAside(journal, path + ": not a journal the store wrote; nothing of it is applied")) return false;
        journaled_.clear();
        return true;
    }
    for (const auto& [name, bytes] : *writes)
        if (!WriteWhole(*files_, PathOf(name), bytes)) return false;
    if (FileStatus removed = files_->Remove(path); !removed) {
        Log::Write(path + ": completed but not removed: " + removed.error);
        return false;
    }
    if (FileStatus synced = files_->SyncDirectory(FolderOf(path)); !synced)
        Log::Write(path + ": removed, but not made durable: " + synced.error);
    journaled_.clear();
    return true;
}

bool SaveStore::SetAside(SaveDocument& document, const std::string& reason) {
    if (document.path.empty() || document.created) return false;
    const DateTime now = now_ ? now_() : SystemClock().Now();
    const std::string stem = document.path + ".refused-" + Stamp(now);
    std::string copy = stem;
    constexpr int kSameSecond = 100;
    for (int n = 2; files_->Exists(copy) && n < kSameSecond; ++n) copy = stem + "-" + NumberText::Int(n);
    if (files_->Exists(copy)) return false;
    // A rename keeps every byte; the document's own path is then free for its default.
    if (FileStatus moved = files_->Rename(document.path, copy); !moved) {
        Log::Write(document.path + ": could not be set aside: " + moved.error);
        return false;
    }
    if (FileStatus synced = files_->SyncDirectory(FolderOf(copy)); !synced)
        Log::Write(copy + ": not made durable: " + synced.error);
    ++asideCount_[document.name];
    notices_.push_back(BaseOf(copy));
    Log::Write(reason + "; kept byte for byte as " + copy + ", and the document starts again from its default");
    return true;
}

std::vector<std::string> SaveStore::TakeNotices() {
    return std::exchange(notices_, {});
}

SaveDocument SaveStore::OpenTable(std::string_view resourcePath) {
    SaveDocument doc;
    doc.name = std::string(resourcePath);
    const std::optional<std::string> text = resources_ ? resources_(resourcePath) : std::nullopt;
    if (!text) {
        doc.error = doc.name + ": resource is missing";
        Log::Write(doc.error);
        return doc;
    }
    if (auto bad = Parse(doc.xml, *text)) {
        doc.error = doc.name + ": " + *bad;
        Log::Write(doc.error);
        return doc;
    }
    doc.readable = true;
    return doc;
}

bool SaveStore::Refuse(SaveDocument& document, std::string_view element, std::string_view reason) {
    const std::string file = FileOf(document);
    const std::string where = file + ": element " + std::string(element);
    // Owners pass a SaveFormatError's text, which already starts with file and element.
    if (reason.starts_with(where + ": ")) reason.remove_prefix(where.size() + 2);
    document.error = where + ": " + std::string(reason);
    document.readable = false;
    // Another copy had the file set aside already: what is there now is the default.
    if (!document.path.empty() && document.asideCount != asideCount_[document.name]) return true;
    if (SetAside(document, document.error)) return true;
    Log::Write(document.error + kKeptAsItIs);
    refused_.insert(document.name);
    return false;
}

void SaveStore::RefuseWrites(SaveDocument& document, std::string_view reason) {
    Log::Write(FileOf(document) + ": " + std::string(reason) + kKeptAsItIs);
    refused_.insert(document.name);
}

bool SaveStore::IsRefused(const std::string& name) const {
    return refused_.contains(name);
}

void SaveStore::ForgetRefusals() {
    refused_.clear();
}

// Refusals last for one scene: the next scene's owners read the file afresh.
void SaveStore::SyncWithScene(long generation) {
    if (generation == sceneGeneration_) return;
    sceneGeneration_ = generation;
    ForgetRefusals();
}

int ReadInt(const SaveDocument& doc, const pugi::xml_node& element, const char* attribute) {
    return ReadNumber<int>(doc, element, attribute,
                           [](const char* text) { return NumberText::ParseInt(text); });
}

std::int64_t ReadInt64(const SaveDocument& doc, const pugi::xml_node& element, const char* attribute) {
    return ReadNumber<std::int64_t>(doc, element, attribute,
                                    [](const char* text) { return NumberText::ParseInt64(text); });
}

float ReadFloat(const SaveDocument& doc, const pugi::xml_node& element, const char* attribute) {
    return ReadNumber<float>(doc, element, attribute,
                             [](const char* text) { return NumberText::ParseFloat(text); });
}

std::string ReadText(const pugi::xml_node& element, const char* attribute) {
    return element.attribute(attribute).value();
}

void WriteText(pugi::xml_node element, const char* attribute, std::string_view value) {
    pugi::xml_attribute a = element.attribute(attribute);
    if (!a) a = element.append_attribute(attribute);
    a.set_value(std::string(value).c_str());
}

void WriteInt(pugi::xml_node element, const char* attribute, std::int64_t value) {
    WriteText(element, attribute, NumberText::Int(value));
}

void WriteFloat(pugi::xml_node element, const char* attribute, float value) {
    WriteText(element, attribute, NumberText::SavedFloat(value));
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    PosixFileOps files;
    return WriteWhole(files, path, bytes);
}

}  // namespace fw
