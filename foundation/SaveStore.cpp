#include "foundation/SaveStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/ListBound.h"
#include "platform/engine/Log.h"
#include "platform/engine/XmlDepth.h"
#include "platform/text/NumberText.h"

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
    // A save killed before its rename leaves its temp file; the documents are whole either way.
    // Swept for every document now, not only for those this session happens to open.
    RemoveStaleTemps(*files_, dataDir_ + "/Data", "");
}

std::string SaveStore::PathOf(const std::string& name) const {
    return dataDir_ + "/Data/" + name + ".xml";
}

SaveDocument SaveStore::Open(const std::string& name) {
    SaveDocument doc;
    doc.name = name;
    doc.path = PathOf(name);
    const std::string folder = FolderOf(doc.path);
    RemoveStaleTemps(*files_, folder, BaseOf(doc.path));

    std::string text;
    const FileStatus read = files_->ReadAll(doc.path, text);
    if (read) {
        if (auto bad = Parse(doc.xml, text)) {
            doc.error = doc.path + ": " + *bad;
            Log::Write(doc.error + kKeptAsItIs);
            refused_.insert(name);
            return doc;
        }
        doc.readable = true;
        return doc;
    }
    // Anything but "not there" means a file we cannot see into: replacing it with the default
    // could destroy a player's progress.
    if (read.err != ENOENT) {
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
    if (!reason.empty()) {
        Log::Write(file + ": not saved: " + reason);
        return false;
    }
    return WriteWhole(*files_, document.path, Serialise(document.xml));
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

void SaveStore::Refuse(SaveDocument& document, std::string_view element, std::string_view reason) {
    const std::string file = FileOf(document);
    const std::string where = file + ": element " + std::string(element);
    // Owners pass a SaveFormatError's text, which already starts with file and element.
    if (reason.starts_with(where + ": ")) reason.remove_prefix(where.size() + 2);
    document.error = where + ": " + std::string(reason);
    document.readable = false;
    Log::Write(document.error + kKeptAsItIs);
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
