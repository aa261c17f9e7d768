// One leaderboard row: its texts in hierarchy order are the place, the nickname, and the
// value label with the value rounded to a whole number on a second line.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fw {

template <class T>
class Fields;

class RankModel : public Component {
public:
    float FirstRowY = 906;  // the first place's row, from the list's centre
    float RowHeight = 94;   // each place lower by this
    Ref<GameObject> Mark;   // the verified mark, shown on rows whose run a verifier replayed
    Ref<GameObject> Watch;  // "观看": downloads that run and plays it
    std::string UserId;     // the row's player, whose replay Watch fetches

    void Ini(int Rank, const std::string& Nickname, const std::string& Type, double Value);

    // "积分", "通关时间", "击杀神族" or "战力" by board; any other Type as it is.
    static std::string ValueLabel(const std::string& type);
    // The row's run was verified: its mark and its watch button show.
    void ShowVerified(const std::string& userId);
    void DoWatch();  // the watch button: the panel fetches and opens the replay

    static void Describe(Fields<RankModel>& f);
};

}  // namespace fw
