// Lists the game fills from a document are bounded: its arrays have 100 places filled from 1,
// and a hand-edited file with a hundred thousand entries must cost neither seconds nor memory.
// The loader asks before it takes each entry; past the limit the entry is not read, stays in
// the file (the document is rewritten whole), and one log line says so.
//
//     ListBound rewards(xml.path, "rewards");
//     for (const pugi::xml_node& child : xmlNodeList) {
//         if (!Named(child, "Reward")) continue;
//         if (!rewards.Admit()) break;
//         ...
//     }
#pragma once

#include <string>

namespace fw {

class ListBound {
  public:
    // The entries of one list a document may give the game.
    static constexpr int kMaxEntries = 99;

    // file and entries name the list in the log line: "Data/LevelReward.xml", "rewards".
    ListBound(std::string file, std::string entries, int limit = kMaxEntries);

    // True for the first `limit` calls; the first call past them logs.
    bool Admit();
    int Taken() const { return taken_; }
    int Limit() const { return limit_; }

  private:
    std::string file_;
    std::string entries_;
    int limit_;
    int taken_ = 0;
    bool logged_ = false;
};

}  // namespace fw
